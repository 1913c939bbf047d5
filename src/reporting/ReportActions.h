#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class Dataset;
class ReportEngine;
class ReportsTab;
class Workspace;

// The handlers of the Reports tab's events panel, "Years of Service", the accrued-points and
// dependents panels, and the eleven print buttons. The tab builds the controls; this wires
// them.
class ReportActions : public QObject {
    Q_OBJECT
public:
    ReportActions(ReportsTab& tab, Workspace& workspace);
    ~ReportActions() override;

    // A whole number, optionally signed, as the points threshold takes it.
    static std::optional<int> wholeNumber(const QString& text);

private:
    void wire();

    // Events panel and "Years of Service".
    void eventsClick();
    void eventList(const QString& sql);
    // Accrued-points panel.
    void accruedPointsClick();
    void calculatePointsClick();
    // Dependents panel.
    void dependentsClick();
    void dependentList(const QString& proceeding, const QString& sql);
    // A print button: the button's query (its own SQL, or the form SQL when sql is empty), the
    // template file in the reports folder, the preview.
    void print(int queryNumber, const QString& sql, const QString& templateFile);
    ReportEngine& engine();

    ReportsTab& m_tab;
    Workspace& m_ws;
    std::unique_ptr<ReportEngine> m_engine;
};
