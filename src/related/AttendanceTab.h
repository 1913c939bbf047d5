#pragma once

#include "ui/TabPage.h"

class DataGrid;
class Dataset;
class DateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The "Attendance" tab: find an employee by ID, record an absence through the entry panel,
// and correct the employee's absences in the editable history grid (SQLQuery8), written back
// by "Re-Write History".
class AttendanceTab : public TabPage {
    Q_OBJECT
public:
    AttendanceTab(Workspace& workspace, QWidget* parent = nullptr);

    // The tab's loading step, run by the tab change.
    void load() override;

    QFrame* Panel15;
    QLineEdit* Tab5ID;
    QLabel* AttndName;
    QLabel* Label158; // today, ISO form
    QLabel* Label159; // today, US form
    QLineEdit* AttendanceID;
    QPushButton* AttendFindBtn;     // "Find Employee ID"
    QPushButton* BitBtn8;           // "Enter New Record"
    QPushButton* ViewHistoryBtn;    // "History"
    QPushButton* ChangeAttenRecord; // "Change Record"

    // Entry panel.
    QFrame* AttendPanel;
    QLineEdit* AttenID;
    QLineEdit* MissedReason;
    DateEdit* AttendanceDate1;
    DateEdit* AttendanceDate2;
    QLabel* AttenRecord;
    QPushButton* WriteAttendButton;
    QPushButton* CloseAttendPanel;

    // History panel.
    QFrame* AttendHistoryPanel;
    DataGrid* DBGrid6;
    QPushButton* EditAttendBtn; // "Re-Write History"
    QPushButton* BitBtn9;       // "Close"

private:
    void buildEntryPanel();
    void buildHistoryPanel();
    void wireHandlers();

    Dataset& history();
    // Closing the listing drops corrections not yet written.
    void closeHistory();
    void openHistory();
    long long nextRecordNumber();
    void setRecordNumber();

    // Event handlers.
    void findEmployee();
    void checkId();
    void enterNewRecord();
    void writeAbsence();
    void viewHistory();
    void rewriteHistory();
    void closeHistoryPanel();
};
