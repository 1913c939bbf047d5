#pragma once

#include "employee/EmployeeFill.h"
#include "ui/TabPage.h"

#include <QDateTime>

class DataGrid;
class Dataset;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class RadioGroup;
class ReadOnlyBox;
class RecordNavigator;

// The "Employee" tab: the current employee's summary, the employee list with its navigator,
// the record search with its results grid, today's date, the data connection and the shutdown
// button. It writes nothing to the database.
class EmployeeTab : public TabPage {
    Q_OBJECT
public:
    EmployeeTab(Workspace& workspace, QWidget* parent = nullptr);

    // The start-up fill from the most recently entered employee's row.
    void showMostRecent(const Dataset& row);
    void showToday(const QDate& today);
    // Shows the current employee and opens the employee lists again.
    void load() override;
    // Reports on the data connection in edMess, never in a box.
    void showConnectionMessage(const QString& text);

    // The display, in the order the form shows it.
    QLabel* Label28; // ID number
    QLabel* Label40; // status
    QLabel* Label29; // name
    QLabel* Label34; // job title
    QLabel* Label30; // birthdate
    QLabel* Label31; // age
    QLabel* Label32; // hire date
    QLabel* Label33; // years of service
    QLabel* Label35;
    QLabel* Label36;
    QLabel* Label51; // city, state, zip
    QLabel* Label37;
    QLabel* Label38;
    QLabel* Label39; // email
    QLabel* Label56; // status banner
    QLabel* Label60; // SS#, hidden until asked for
    QLabel* Label61; // "Show SS#"
    QToolButton* Hide_SS;
    ReadOnlyBox* EDRecord1;
    QLineEdit* Edit5; // the ID number picked in the results grid
    QLabel* ISODate;
    QLabel* TodaysDate;
    QPushButton* BitBtn1; // Open Data Connection
    QLineEdit* edMess;
    QPushButton* CloseDatabase;
    QLineEdit* Tab1ID;

    // The employee list (SQLQuery4): its navigator and the record search.
    RecordNavigator* DBNavigator2;
    QPushButton* Emp_Record_Search_Btn;
    QPushButton* btnChangeLog; // the shown employee's changes
    QFrame* Panel8;            // search filter
    RadioGroup* RadioGroup3;
    QFrame* Panel7; // search criteria
    QLineEdit* MainSearch;
    QPushButton* EmployeeFind;
    QPushButton* CancelPanel7;
    QFrame* Panel9; // search results
    DataGrid* DBGrid2;
    QPushButton* DBGrid2Select;
    QLabel* SelectPrompt; // stands where DBGrid2Select is while that is hidden
    QPushButton* BitBtn3; // Close Search Results

signals:
    void shutdownRequested();

private:
    // "Show SS#": shows or hides the number; a full one shown is entered in the change log.
    void toggleNumber();
    // Shows the number of the employee shown as the account logged in may see it.
    void showNumberForAccount();
    // The shown employee's changes, in a window of their own.
    void showChangeLog();
    void buildDisplay();
    QWidget* buildSearchColumn();
    QFrame* buildResultsPanel();
    void connectHandlers();
    void openDataConnection();

    Dataset& employeeList();

    void showNavigatorRow();
    void find();
    void pickRow();
    void selectPicked();

    // The one fill of the display, worded and reaching as `how` says.
    void fill(const Dataset& row, const EmployeeFill& how);
    // The birth and hire dates as a fill shows them; age and service are counted from these.
    struct ShownDates {
        QString birth;
        QString hire;
    };
    // The labels every fill sets the same way.
    ShownDates showCommonFields(const Dataset& row);
    void showStatus(const Dataset& row, EmployeeFill::Status from);
    void showBanner(const Dataset& row, EmployeeFill::Banner banner);
    void setSelectButtonShown(bool shown);
    // Age and service from the texts of the birth and hire labels, at one moment.
    void showAge(const QString& birth, const QDateTime& now);
    void showService(const QString& hire, const QDateTime& now);
    // Both at one moment; a date the row lacks is treated as `how` says.
    void showAgeAndService(const Dataset& row, const ShownDates& dates, const EmployeeFill& how);
};
