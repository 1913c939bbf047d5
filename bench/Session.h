#pragma once

#include "store/ChangeLog.h"
#include "store/Dataset.h"
#include "ui/Environment.h"
#include "ui/RecordNavigator.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class Vardeen;

// One running program, driven the way a clerk drives it: controls are found by their names and
// clicked or typed into; message boxes are counted and confirmations answered Yes.
class Session {
public:
    explicit Session(const QString& programFolder);
    ~Session();

    // Creates both windows (their creation handlers run) and logs in as the administrator.
    void startAndLogIn();

    // The main window's control with that objectName; throws when there is none.
    template <typename T> T* control(const QString& name) const {
        T* found = mainWindow()->findChild<T*>(name);
        if (!found)
            missing(name);
        return found;
    }
    QWidget* mainWindow() const;
    QString folder() const { return m_environment.locations.programFolder(); }

    void click(const QString& button);
    void setText(const QString& box, const QString& text);
    void setDate(const QString& box, const QString& text);
    // The user's choice of a tab, by its caption: the tab change with the loading step.
    void chooseTab(const QString& caption);
    void chooseItem(const QString& radioGroup, int index);
    void navigate(const QString& navigator, RecordNavigator::Button which);
    // A click on a grid's cell (row, column 0), as the grid shows it.
    void clickGridRow(const QString& grid, int row);
    // A menu command of the main window, by its action's name.
    void trigger(const QString& action);
    // Whether the main window's writes are recorded in the change log (they are after the
    // log-in); off, the same write runs without its log rows.
    void setRecording(bool on);
    // Closes the shown window of ours with that objectName, if any (the empty database shows
    // no employee, so no employee's change log opens).
    void closeWindow(const QString& name);
    // The file the next file choice answers with.
    void answerFileChoice(const QString& path);
    QString databasePath() const { return m_environment.databasePath(); }

    // "Export to CSV…" of a grid, written to path.
    void exportGrid(const QString& grid, const QString& path);
    // Reports the print buttons show are written as PDF files into this folder; the pages of
    // the last one written (0 when none), taken once.
    void setPdfFolder(const QString& folder);
    int takePdfPages();

    int messagesShown() const;
    int errorsShown() const;

private:
    [[noreturn]] static void missing(const QString& name);

    class Messages;
    class Files;
    class Reports;
    std::unique_ptr<Messages> m_messages;
    std::unique_ptr<Files> m_files;
    std::unique_ptr<Reports> m_reports;
    SystemClock m_clock;
    Environment m_environment;
    std::unique_ptr<Vardeen> m_program;
    std::optional<ChangeLog::Recorder> m_recorder;
};
