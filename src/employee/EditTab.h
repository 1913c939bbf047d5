#pragma once

#include "employee/NewEmployeePanel.h"
#include "store/Dataset.h"
#include "ui/RecordBoxes.h"
#include "ui/TabPage.h"

#include <QDate>

class Dataset;
class DataGrid;
class DateEdit;
class MaskedEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RadioGroup;
class ReadOnlyBox;
class RecordNavigator;

// The "Add New or Edit" tab: the edit area that shows one employee's
// master record and writes it back, the record navigator over the employee list (query 3),
// "Get Last Employee Record", and the tab's own records search with its results grid.
// The new-employee panel (Panel12) is drawn over the middle of the edit area; the
// death-date panel (Panel6) holds the date of death box.
class EditTab : public TabPage {
    Q_OBJECT
public:
    EditTab(Workspace& workspace, QWidget* parent = nullptr);

    // Calendar limits counted from the day the window was created.
    void setDateLimits(const QDate& today);

    // The tab's loading step, run by the tab change.
    void load() override;

    // How a fill chooses the status item: from the four flag columns (the last non-empty of
    // Active, InActive, Retired, Deceased decides) or from the Status word.
    enum class StatusMode { ByFlags, ByStatusWord };
    // Fills the edit area from the current row of `row` and makes that employee current
    // (the one fill every way of loading an employee uses). In ByFlags mode SecLevel keeps its
    // text.
    void fillFromRow(Dataset& row, StatusMode mode);
    // The ID number the edit area shows (its design text before the first fill).
    QString idNumberShown() const;
    // Chooses the status item whose stored word matches exactly; false, and the choice left as
    // it was, when none does.
    bool chooseStatus(const QString& statusWord);

    // The window's start: the death-date panel and the new-employee panel are closed, and with
    // no employee yet the arrow points at "Add New".
    void closeDeathDatePanel();
    void closeNewEmployeePanel();
    void pointAtFirstEntry();
    // The "Employee" tab's search results stand in for this tab's records search.
    void closeRecordsSearch();
    // A row picked in the "Employee" tab's results can be edited here.
    void offerPickedRecord();

    // "Get Last Employee Record" (QueryClick): loads the employee with the highest record
    // number. Its first step hides Panel12->SecondArrow: that arrow points at this button.
    void getLastEmployeeRecord();

    // --- The edit area, in the order of the Employee columns.
    ReadOnlyBox* IDNumber;   // "ID/Clock Number"
    MaskedEdit* SocSecMask1; // "Social Security", read-only
    QLineEdit* FirstName;
    QLineEdit* MiddleName;
    QLineEdit* LastName;
    QLineEdit* Suffix;
    QLineEdit* Title;
    DateEdit* BirthEdit1;
    DateEdit* HireEdit;
    DateEdit* ReHireEdit;
    DateEdit* TermDateEdit;
    QLineEdit* TermReason;
    QLineEdit* Address1;
    QLineEdit* Address2;
    QLineEdit* City;
    QLineEdit* State;
    QLineEdit* ZipCode;
    QLineEdit* EMail;
    MaskedEdit* Phone1Mask;
    MaskedEdit* Phone2Mask;
    QLineEdit* SecLevel; // digits only
    QFrame* Panel6;      // death-date panel, hidden
    DateEdit* Deathdate;
    QPushButton* UpdateBtn;  // "UPDATE": stores the date of death and the deceased status
    QPushButton* ExitDeath;  // "EXIT"
    ReadOnlyBox* edRecords;  // record number of the employee shown
    RadioGroup* RadioGroup2; // status
    RadioGroup* RadioGroup4; // payroll
    DateEdit* ISOBirthday;   // hidden ISO twin of the birth date

    QPushButton* Post;  // "Write Changes"
    QPushButton* Query; // "Get Last Employee Record"
    RecordNavigator* DBNavigator1;
    QLineEdit* Tab2ID;
    QLineEdit* Edit1;    // receives "No record found."
    QLabel* StaticText2; // security warning

    // --- The new-employee panel and the controls of its flow placed in this tab's layout.
    NewEmployeePanel* Panel12;
    QLabel* FirstArrow; // owned by Panel12's flow, placed here

    // --- Records search.
    QPushButton* Search;     // "Records Search"
    QGroupBox* SearchBox;    // the search group
    RadioGroup* RadioGroup1; // "Search By"
    QLineEdit* SearchEditBox;
    QPushButton* FindButton;
    QPushButton* CloseFindPanel;
    QFrame* Panel1; // results panel
    DataGrid* DBGrid1;
    QPushButton* EditRecordBtn;
    QPushButton* ClosePanel;

    // The ID number of the last row clicked in the results grid; empty until a row is clicked.
    QString selectedId() const { return m_selectedId; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildEditArea(QWidget* area);
    void buildSearch();
    void wireHandlers();
    void placeNewEmployeePanel();
    // The death-date panel's buttons and the prompt on the status choice (EditTabDeathDate.cpp).
    void buildDeathDate();
    void statusChoiceChanged();
    void updateDeathDate();
    void bindBoxes();
    // The boxes from IDNumber to edRecords; SecLevel keeps its text unless asked for.
    void fillBoxes(const RecordBoxes::Row& row, bool withSecurityLevel);

    // Event handlers.
    void firstNameClick();
    void writeChanges();
    void findButtonClick();
    void gridCellClick();
    void editRecordBtnClick();

    QWidget* m_editArea = nullptr; // what Panel12 is centred over
    RecordBoxes m_boxes;           // the boxes "Write Changes" writes back
    // The record as the boxes and choices last showed it: what a write must find still stored.
    Dataset::ShownRow m_shown;
    QString m_selectedId;
    // The employee's row as the loading step, the fills and the writes read it; closed when
    // each is done, so nothing of one is left open or pending for the next.
    Dataset m_record;
};
