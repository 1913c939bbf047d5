#pragma once

#include "store/Dataset.h"
#include "ui/TabPage.h"

class DataGrid;
class DateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ReportActions;

// The "Reports" tab: the report grid (SQLQuery10) in which every list of the tab is shown, the
// employee reports panel with its count-and-list buttons, and the panels and buttons of the
// other reports (events, accrued points, dependents, printing, the date-of-death correction).
class ReportsTab : public TabPage {
    Q_OBJECT
public:
    ReportsTab(Workspace& workspace, QWidget* parent = nullptr);

    // The tab's loading step: today's date labels and the current employee.
    void load() override;

    // Closes the report query, gives it `sql`, opens it and shows the report grid with
    // "Close Report".
    void openReport(const QString& sql);
    // Shows the report grid and "Close Report".
    void showReportGrid();

    QLineEdit* Tab9ID;
    QLabel* Label77;  // today, ISO
    QLabel* Label142; // today, short date form

    // --- The buttons that open the panels.
    QPushButton* BitBtn11; // "Employee Reports"
    QPushButton* btnEvents;
    QPushButton* CalcAccruedDisipl; // "Disipline", with "All Active" beside it
    QPushButton* OpenDepenReports;  // "Dependents"

    // --- Employee reports panel; a picture button under each list button prints that list.
    QFrame* EReports;
    QPushButton* ListActive;
    QPushButton* ListInactive;
    QPushButton* ListRetired;
    QPushButton* ListDead;
    QPushButton* AllunionBtn;
    QPushButton* ListLessthanYear;
    QPushButton* yearsofservBtn;
    QPushButton* FixDeathDate;
    QPushButton* EEOCBtn;
    QToolButton* PrintActive;  // under "All Active"
    QToolButton* SpeedButton2; // "All Inactive"
    QToolButton* SpeedButton3; // "All Retired"
    QToolButton* SpeedButton4; // "All Deceased"
    QToolButton* SpeedButton5; // "Less Than 1 Year"
    QToolButton* SpeedButton6; // "All Union"
    QToolButton* SpeedButton7; // "Years of Service"
    QToolButton* SpeedButton8; // "EEOC "
    QPushButton* CloseEmpReports;

    // --- The report grid.
    DataGrid* DBGrid8;
    QPushButton* CloseReportBtn;
    QPushButton* PrintDispReport; // "Print Report", the accrued-points result

    // --- Events panel.
    QFrame* EventsPanel;
    QPushButton* btnBirthday;
    QPushButton* btnAnnevers;
    QPushButton* btnPossRetire;
    QPushButton* BitBtn14; // "Close"

    // --- Accrued-points panel and the search values kept for printing (hidden boxes).
    QFrame* DatesPanel1;
    DateEdit* StartDate1;
    DateEdit* EndDate1;
    QLineEdit* HowMany;
    QPushButton* CalculatePoints;
    QPushButton* CancelDatesPanel1;
    QLineEdit* StartDateParam;
    QLineEdit* EndDateParam;
    QLineEdit* ManyParam;

    // --- Dependents panel.
    QFrame* DepenRepPanel;
    QPushButton* FindDepen;
    QPushButton* FindDepend2;
    QToolButton* SpeedButton1; // active dependents
    QToolButton* SpeedButton9; // all dependents
    QPushButton* BitBtn12;     // "Cancel"

    // --- Change-death-date panel.
    QFrame* DeathPanel;
    DateEdit* DeathEdit1;
    QLineEdit* DeathNum;
    QPushButton* ChangeDeathOK;
    QPushButton* CloseDeath;

private:
    QWidget* buildEmployeeReports();
    QWidget* buildEventsPanel();
    QWidget* buildDatesPanel();
    QWidget* buildDependentsPanel();
    QWidget* buildDeathPanel();
    void wireHandlers();

    // The events, accrued-points and dependents lists and the print buttons.
    ReportActions* m_actions;

    // Event handlers.
    void employeeReportsClick();
    void closeReportClick();
    // A count-and-list button: the count in a box, then the list in the report grid.
    void countAndList(const QString& countSql, const QString& message, const QString& listSql);

    // The change-death-date panel (ReportsTabDeathDate.cpp).
    void wireDeathDate();
    void fixDeathDateClick();
    void changeDeathOkClick();
    // The employee's record as the panel was opened on it.
    Dataset::ShownRow m_deathShown;
};
