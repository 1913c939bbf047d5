#pragma once

#include "ui/TabPage.h"

class DataGrid;
class DateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The "Disipline" tab: the current employee's violations and point total, the entry panel
// (AddDisplinePanel) for a new violation, and the points between two dates (DatesPanel asks,
// AccruedPanel answers).
class DisciplineTab : public TabPage {
    Q_OBJECT
public:
    DisciplineTab(Workspace& workspace, QWidget* parent = nullptr);

    // The tab's loading step, run by the tab change.
    void load() override;

    // --- The tab (on DisiplinePanel).
    QFrame* DisiplinePanel;
    QLineEdit* Tab7ID;
    QLabel* DisiplineNameLabel;
    QLabel* Label147; // today, ISO
    QLabel* Label157; // today, US
    QLabel* Label95;  // the point total
    QLabel* Label96;  // "Total Points Accrued"
    QPushButton* AddDisipline;
    QPushButton* BitBtn4; // "Accrued Points Between Dates"
    DataGrid* DBGrid4;

    // --- Entry panel.
    QFrame* AddDisplinePanel;
    QLineEdit* DisiplineID;
    QLineEdit* DisiplineName;
    QLineEdit* DisiplineReason;
    DateEdit* DisiplineDate;
    QLineEdit* Points;
    QPushButton* FinishDisipline;
    QPushButton* CancelDisipline;

    // --- Dates panel.
    QFrame* DatesPanel;
    QLineEdit* AccruedID;
    DateEdit* StartDate;
    DateEdit* EndDate;
    QPushButton* CalculateBetween;
    QPushButton* CancelDatesPanel;

    // --- Result panel.
    QFrame* AccruedPanel;
    QLineEdit* DisiplineID2;
    QLineEdit* AccruedName;
    QLabel* Label107; // start of the period
    QLabel* Label109; // end of the period
    QLineEdit* DisplayPoints;
    QPushButton* CloseAccuredPanel;

private:
    void buildTab();
    void buildEntryPanel();
    void buildDatesPanels();
    void wireHandlers();

    void showPointTotal();
    void listViolations();

    // Event handlers.
    void openEntryPanel();
    void pointsLeft();
    void finishEntered();
    void finishEntry();
    void openDatesPanel();
    void calculateBetween();
};
