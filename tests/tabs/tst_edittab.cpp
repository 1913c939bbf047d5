// The "Add New or Edit" tab: the loading step, the fill of the edit area, "Get Last Employee
// Record", the record navigator, "Write Changes", the tab's field checks and its records search.
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "employee/EditTab.h"
#include "employee/EmployeeTab.h"
#include "employee/NewEmployeePanel.h"
#include "support/Clerk.h"
#include "ui/DataGrid.h"
#include "ui/DatasetModel.h"
#include "ui/DateEdit.h"
#include "ui/MaskedEdit.h"
#include "ui/PageControl.h"
#include "ui/RadioGroup.h"
#include "ui/ReadOnlyBox.h"
#include "ui/RecordNavigator.h"
#include "ui/Workspace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {

const QString kEmployeeTab = QStringLiteral("Employee");
const QString kEditTab = QStringLiteral("Add New or Edit");
// Notice texts compared whole against the collected messages in the order shown. A change of
// wording on the tab has to be made here too, or every write test fails on its message list.
const QString kInvalid = QStringLiteral("Invalid Record - Cannot Be Updated");
const QString kUpdated = QStringLiteral("Record Updated and Re-Written");
const QString kEeoc = QStringLiteral("Update EEOC Record If Status Has Changed");
// Shown after a successful write only for record number 1, as writeShowsPasswordHint checks.
// Writes to records 2 and 11 end after the EEOC notice.
const QString kPassword =
    QStringLiteral("Now would be a good time to go to setup and change your password");
// The two refusals of Find. When neither a kind nor a term is given, both are shown, the kind's
// refusal first.
const QString kNoKind = QStringLiteral("Select Either by Last Name, ID or SS#");
const QString kNoTerm =
    QStringLiteral("YOU DID NOT ENTER A SEARCH TERM FOR THE EMPLOYEES LAST NAME, ID OR SS#");

// A started program, its main window shown and active, with the edit tab at hand.
class Program : public Clerk {
public:
    // Each Program gets a fresh database before the test adds rows. The tests therefore add
    // employees with program.addEmployee or program.exec before they call start().
    Program() { program.createDatabase(); }

    // Starts the program and logs in, so the login window's transaction no longer holds the
    // database file.
    void start() {
        // The login goes through startLoggedIn before the main window is checked. The tests run
        // against the workspace and tab that this step leaves in place.
        startLoggedIn();
        QVERIFY(main->isVisible());
        // Whether the main window was active is kept for incompletePhones. Its focus-out checks
        // need an active window to deliver focus events.
        active = main->isActiveWindow();
        // The workspace's own edit tab. It stays null until start() runs, so no helper that
        // touches edit may be called before it.
        edit = &ws->tab<EditTab>();
    }
    // The user's choice of the edit tab: the tab change with the loading step.
    void chooseEditTab() {
        // A tab change happens only if the tab is not already current. Showing the Employee tab
        // first makes chooseTab a real change, so the loading step runs again on a second call.
        if (isShown(kEditTab))
            showTab(kEmployeeTab);
        chooseTab(kEditTab);
    }
    // The program's own switch, without a tab change.
    void showEditTab() { showTab(kEditTab); }
    // Shows the only employee (record 1) on the edit tab in one of its ways: the loading step of
    // the tab change ("tab"), the navigator's First ("navigator") or "Get Last Employee Record".
    void fill(const QString& how) {
        // The tab way puts record 1's stored IDNumber into the first ID box. The loading step then
        // finds that employee by ID.
        if (how == QLatin1String("tab")) {
            ws->idBox(1)->setText(stored(QStringLiteral("IDNumber"), 1).toString());
            chooseEditTab();
            return;
        }
        // The navigator and Get Last ways need the tab shown without the loading step. Otherwise
        // the load would fill the boxes before the way under test does.
        showEditTab();
        // Only the exact word "navigator" selects the navigator. Any other string, including the
        // "Get Last" and "getLast" the data tables pass, goes to Get Last.
        if (how == QLatin1String("navigator"))
            clickNavigator(RecordNavigator::First);
        else
            clickGetLast();
    }
    // Query is the "Get Last Employee Record" button and Post is "Write Changes", as startState's
    // caption checks show.
    void clickGetLast() { click(edit->Query); }
    void clickWrite() { click(edit->Post); }
    // Presses one navigator button by its enum value; startState checks that all five buttons
    // exist.
    void clickNavigator(RecordNavigator::Button which) { click(edit->DBNavigator1->button(which)); }
    // Reads one column of one record, picked by RecordNum. A NULL comes back as an invalid
    // QVariant, which is what the tests compare to QVariant(). The column name is spliced into the
    // SQL text, so only names written in the tests pass through here.
    QVariant stored(const QString& column, int record) {
        return program.scalar(
            QStringLiteral("SELECT %1 FROM Employee WHERE RecordNum = ?").arg(column), {record});
    }
    // Runs a search from the search group.
    void find(int kind, const QString& term) {
        // Find is reached only after the search group is opened. A kind below zero leaves the
        // radio group as it is, so a test that wants no kind clears itemIndex beforehand.
        click(edit->Search);
        if (kind >= 0)
            choose(edit->RadioGroup1, kind);
        edit->SearchEditBox->setText(term);
        // Earlier messages are dropped so that texts() afterwards holds only what Find itself
        // reported.
        program.messages.clear();
        click(edit->FindButton);
        // Pending events are handled before the test reads the grid or the messages.
        QCoreApplication::processEvents();
    }
    // Clicks the first cell of the given row; the tab reacts to the row, not to the cell.
    void clickGridRow(int row) { pickRow(edit->DBGrid1, row, 0); }
    QStringList gridColumn(int column) const { return Clerk::gridColumn(edit->DBGrid1, column); }
    QStringList gridTitles() const { return Clerk::gridTitles(edit->DBGrid1); }

    // Set by start(); null before it.
    EditTab* edit = nullptr;
    // True when the main window was the active window right after start().
    bool active = false;
};

} // namespace

// One slot per behaviour. Each slot builds its own Program and database, so nothing carries from
// one test to the next. Each _data slot feeds rows to the test slot of the same name.
class EditTabTest : public QObject {
    Q_OBJECT

private slots:
    void startState();
    void layoutFitsTheWindow();
    void newEmployeePanelIsAnOverlay();
    void dateBoxes_data();
    void dateBoxes();
    void loadMapsStatusAndPayroll_data();
    void loadMapsStatusAndPayroll();
    void loadFillsBoxesAndHandsTheIdOn();
    void loadWithoutMatchKeepsTheBoxes();
    void payrollByTheLoadAndByAFill_data();
    void payrollByTheLoadAndByAFill();
    void getLastFillsByFlags_data();
    void getLastFillsByFlags();
    void getLastOnEmptyTable();
    void navigatorFillsByStatusWord();
    void writeStoresStatusFlags_data();
    void writeStoresStatusFlags();
    void writeStoresPayroll_data();
    void writeStoresPayroll();
    void writeDerivesIsoTwins();
    void writeKeepsWhatWasNotEdited_data();
    void writeKeepsWhatWasNotEdited();
    void writeMeetsAnotherDesksChange_data();
    void writeMeetsAnotherDesksChange();
    void writeWithBadDateWritesNothing_data();
    void writeWithBadDateWritesNothing();
    void writeRefusesMissingRecord_data();
    void writeRefusesMissingRecord();
    void writeShowsPasswordHint_data();
    void writeShowsPasswordHint();
    void writeReopensTheLists();
    void firstNameNotice();
    void readOnlyNotices_data();
    void readOnlyNotices();
    void incompletePhones_data();
    void incompletePhones();
    void searchKinds_data();
    void searchKinds();
    void searchListsInTheIndexOrder_data();
    void searchListsInTheIndexOrder();
    void searchWithoutKindOrTerm_data();
    void searchWithoutKindOrTerm();
    void searchHintForSsNumbers();
    void searchGroupShowAndHide();
    void rowPickAndCaption();
    void loadFromSearchThenWrite();
    void sameIdLoadsTheFirst();
    void searchLoadMatchesThePickedIdLiterally_data();
    void searchLoadMatchesThePickedIdLiterally();
    void largeTableStaysInstant();
};

// Checks the tab as it stands before any fill: captions, masks, read-only boxes, start texts,
// bindings and which groups are hidden.
void EditTabTest::startState() {
    Program p;
    p.start();
    EditTab* e = p.edit;
    // The object name and caption are checked separately, because the tab is found by its caption
    // elsewhere.
    QCOMPARE(e->objectName(), QStringLiteral("New_Data"));
    QCOMPARE(e->caption(), QStringLiteral("Add New or Edit"));
    QCOMPARE(e->IDNumber->text(), QStringLiteral("ID Number"));
    QVERIFY(e->IDNumber->isReadOnly());
    // An empty SS mask reads back with its hyphens kept and spaces in every unfilled position.
    // incompletePhones relies on the same shape for a partly typed phone.
    QCOMPARE(e->SocSecMask1->text(), QStringLiteral("   -  -    "));
    QCOMPARE(e->SocSecMask1->editMask(), QStringLiteral("000-00-0000;1;_"));
    QVERIFY(e->SocSecMask1->isReadOnly());
    QCOMPARE(e->Phone1Mask->editMask(), QStringLiteral("(000) 000-0000;1;_"));
    QCOMPARE(e->Phone2Mask->text(), QStringLiteral("(   )    -    "));
    QVERIFY(!e->Phone1Mask->isReadOnly());
    // The name and address boxes start with their own field name as text, and SecLevel and
    // edRecords start empty. loadWithoutMatchKeepsTheBoxes and others use "FirstName" as the sign
    // that no fill took place.
    const QList<QPair<QLineEdit*, QString>> starts = {
        {e->FirstName, "FirstName"}, {e->MiddleName, "MiddleName"},
        {e->LastName, "LastName"},   {e->Suffix, "Suffix"},
        {e->Title, "Title"},         {e->TermReason, "TermReason"},
        {e->Address1, "Address1"},   {e->Address2, "Address2"},
        {e->City, "City"},           {e->State, "State"},
        {e->ZipCode, "ZipCode"},     {e->EMail, "EMail"},
        {e->SecLevel, ""},           {e->edRecords, ""}};
    for (const auto& [box, text] : starts)
        QCOMPARE(box->text(), text);
    // All five date boxes start empty, not with a placeholder date.
    for (DateEdit* box : {e->BirthEdit1, e->HireEdit, e->ReHireEdit, e->TermDateEdit, e->Deathdate})
        QCOMPARE(box->text(), QString());
    QVERIFY(e->edRecords->isReadOnly());
    // Status (RadioGroup2), payroll (RadioGroup4) and search kind (RadioGroup1) all start with no
    // choice, index -1.
    QCOMPARE(e->RadioGroup2->itemIndex(), -1);
    QCOMPARE(e->RadioGroup4->itemIndex(), -1);
    QCOMPARE(e->RadioGroup1->itemIndex(), -1);
    QCOMPARE(e->RadioGroup1->title(), QStringLiteral("Search By"));
    QCOMPARE(e->Post->text(), QStringLiteral("Write Changes"));
    QCOMPARE(e->Query->text(), QStringLiteral("Get Last Employee Record"));
    QCOMPARE(e->Search->text(), QStringLiteral("Records Search"));
    QCOMPARE(e->SearchBox->title(), QStringLiteral("Records Search"));
    QCOMPARE(e->FindButton->text(), QStringLiteral("Find"));
    QCOMPARE(e->CloseFindPanel->text(), QStringLiteral("Close"));
    QCOMPARE(e->EditRecordBtn->text(), QStringLiteral("Select One From Above and Click Here"));
    QCOMPARE(e->ClosePanel->text(), QStringLiteral("Or Close This Search"));
    QCOMPARE(e->StaticText2->text(),
             QStringLiteral("SECURITY WARNING:  ID NUMBER AND SS# CANNOT BE CHANGED ONCE WRITTEN"));
    QCOMPARE(e->Deathdate->parentWidget(), e->Panel6);
    // The navigator runs on workspace query 3 and the results grid on query 2.
    // writeReopensTheLists checks queries 3 and 4 after a write.
    QCOMPARE(e->DBNavigator1->dataset(), &p.ws->query(3));
    for (auto which : {RecordNavigator::First, RecordNavigator::Prior, RecordNavigator::Next,
                       RecordNavigator::Last, RecordNavigator::Refresh})
        QVERIFY(e->DBNavigator1->button(which));
    QCOMPARE(e->DBGrid1->dataset(), &p.ws->query(2));

    // Shown without a tab change: the overlay, search and results groups and the hidden ISO
    // birthday box must all stay hidden.
    p.showEditTab();
    QVERIFY(!e->Panel6->isVisible());
    QVERIFY(!e->Panel12->isVisible());
    QVERIFY(!e->SearchBox->isVisible());
    QVERIFY(!e->Panel1->isVisible());
    QVERIFY(!e->ISOBirthday->isVisible());
    QVERIFY(e->Search->isVisible());
    QVERIFY(e->StaticText2->isVisible());

    // Security level takes digits only.
    e->SecLevel->clear();
    // The box needs focus so that the simulated keys reach it.
    e->SecLevel->setFocus();
    QTest::keyClicks(e->SecLevel, QStringLiteral("4a2-"));
    // Typed "4a2-" leaves "42": the letter and the hyphen are dropped, so only digits reach
    // SecurityLevel.
    QCOMPARE(e->SecLevel->text(), QStringLiteral("42"));
}

// Every box on the tab, including those in the normally hidden groups, must fit the page at a
// usable size. The window must keep its fixed size throughout.
void EditTabTest::layoutFitsTheWindow() {
    Program p;
    p.start();
    // The main window's size is checked before and after the groups are shown. Showing them must
    // not grow the window.
    QCOMPARE(p.main->size(), QSize(1025, 696));
    p.showEditTab();
    EditTab* e = p.edit;
    // The search, results and death-date groups are shown so their boxes are laid out and measured
    // too.
    e->SearchBox->show();
    e->Panel1->show();
    e->Panel6->show();
    // Lets the layout settle before the geometry is read.
    QCoreApplication::processEvents();
    const QRect page = e->rect();
    const QList<QWidget*> boxes = {
        e->IDNumber,      e->SocSecMask1, e->FirstName,   e->MiddleName,  e->LastName,
        e->Suffix,        e->Title,       e->BirthEdit1,  e->HireEdit,    e->ReHireEdit,
        e->TermDateEdit,  e->TermReason,  e->Address1,    e->Address2,    e->City,
        e->State,         e->ZipCode,     e->EMail,       e->Phone1Mask,  e->Phone2Mask,
        e->SecLevel,      e->edRecords,   e->RadioGroup2, e->RadioGroup4, e->Post,
        e->DBNavigator1,  e->Query,       e->Edit1,       e->Tab2ID,      e->Deathdate,
        e->SearchEditBox, e->FindButton,  e->RadioGroup1, e->DBGrid1,     e->EditRecordBtn,
        e->ClosePanel,    e->StaticText2};
    // Each box must lie wholly inside the tab's rectangle, be at least 60 pixels wide, and be no
    // shorter than its minimum size hint.
    for (QWidget* box : boxes) {
        const QRect r(box->mapTo(e, QPoint(0, 0)), box->size());
        QVERIFY2(page.contains(r), qPrintable(box->objectName()));
        QVERIFY2(box->width() >= 60, qPrintable(box->objectName()));
        QVERIFY2(box->height() >= box->minimumSizeHint().height(), qPrintable(box->objectName()));
    }
    // Every edit box has its label beside it, on the same row and to its left.
    const QList<QPair<QWidget*, QString>> labelled = {{e->IDNumber, "ID/Clock Number"},
                                                      {e->SocSecMask1, "Social Security"},
                                                      {e->MiddleName, "Middel Name"},
                                                      {e->Title, "Title/Postion"},
                                                      {e->BirthEdit1, "Birthdate"},
                                                      {e->ReHireEdit, "Re-Hire Date"},
                                                      {e->TermDateEdit, "Termination Date"},
                                                      {e->Address1, "Address (1)"},
                                                      {e->ZipCode, "Zip Code"},
                                                      {e->EMail, "E-Mail"},
                                                      {e->Phone2Mask, "Phone 2"},
                                                      {e->SecLevel, "Security Level"},
                                                      {e->edRecords, "Record Number"}};
    for (const auto& [box, text] : labelled) {
        QLabel* found = nullptr;
        // Only visible labels with exactly this text count. The last match in child order wins.
        for (QLabel* label : e->findChildren<QLabel*>())
            if (label->text() == text && label->isVisible())
                found = label;
        QVERIFY2(found, qPrintable(text));
        const QRect lr(found->mapTo(e, QPoint(0, 0)), found->size());
        const QRect br(box->mapTo(e, QPoint(0, 0)), box->size());
        // The label ends at or before the box's left edge, and their vertical centres differ by
        // less than 10 pixels, so both sit on one row.
        QVERIFY2(lr.right() <= br.left() && qAbs(lr.center().y() - br.center().y()) < 10,
                 qPrintable(text));
        // The label is at least as wide as its size hint, so its text is not clipped.
        QVERIFY2(found->width() >= found->sizeHint().width(), qPrintable(text));
    }
    // The results grid must be tall enough to show several rows.
    QVERIFY(e->DBGrid1->height() >= 100);
    QCOMPARE(p.main->size(), QSize(1025, 696));
}

// The new-employee panel is a child of the tab but not part of its layout. It floats over the edit
// area instead of pushing boxes aside.
void EditTabTest::newEmployeePanelIsAnOverlay() {
    Program p;
    p.start();
    p.showEditTab();
    EditTab* e = p.edit;
    QCOMPARE(e->Panel12->parentWidget(), static_cast<QWidget*>(e));
    // An index of -1 means the layout does not manage the panel, so showing it changes no other
    // box's place.
    QCOMPARE(e->layout()->indexOf(e->Panel12), -1);
    e->Panel12->show();
    QCoreApplication::processEvents();
    QWidget* area = e->findChild<QWidget*>(QStringLiteral("EditArea"));
    QVERIFY(area);
    const QRect panel = e->Panel12->geometry();
    QVERIFY(e->rect().contains(panel));
    // The panel is centred horizontally on the edit area within 2 pixels, and the two overlap.
    QVERIFY(qAbs(panel.center().x() - area->geometry().center().x()) <= 2);
    QVERIFY(panel.intersects(area->geometry()));
    // Drawn on top: the panel is the last of the tab's children in stacking order.
    QCOMPARE(e->childAt(panel.center()) == e->Panel12 ||
                 e->Panel12->isAncestorOf(e->childAt(panel.center())),
             true);
    // Hiding the panel again leaves the edit area's boxes visible.
    e->Panel12->hide();
    QVERIFY(e->FirstName->isVisible());
}

// Each row gives a date box's object name and the tooltip, length limit and date bounds it must
// have. A null QDate means no bound.
void EditTabTest::dateBoxes_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QDate>("earliest");
    QTest::addColumn<QDate>("latest");
    const QString usTip = QStringLiteral("For Instance: May 9 1955 may be entered 05/09/1955");
    const QString laterTip = QStringLiteral("IE: MAY 5 2022 MIGHT BE ENTERED AS 05/05/2022");
    // The length limit of a plain QLineEdit, 32767, is taken as the mark for a box with no limit
    // of its own.
    const int unlimited = QLineEdit().maxLength();
    // The clock stands at 2024-06-01.
    QTest::newRow("birth") << "BirthEdit1" << usTip << 10 << QDate() << QDate();
    // The hire box has a lower bound but no upper one, and the birth box has neither.
    QTest::newRow("hire") << "HireEdit" << usTip << 10 << QDate(2024, 5, 22) << QDate();
    QTest::newRow("rehire") << "ReHireEdit" << laterTip << 10 << QDate(1930, 1, 1)
                            << QDate(2300, 1, 1);
    // The termination box shares the rehire box's tip and bounds but has no length limit.
    QTest::newRow("term") << "TermDateEdit" << laterTip << unlimited << QDate(1930, 1, 1)
                          << QDate(2300, 1, 1);
    // The death box has no tooltip and only a lower bound.
    QTest::newRow("death") << "Deathdate" << QString() << unlimited << QDate(2023, 12, 4)
                           << QDate();
}

void EditTabTest::dateBoxes() {
    QFETCH(QString, box);
    QFETCH(QString, tip);
    QFETCH(int, maxLength);
    QFETCH(QDate, earliest);
    QFETCH(QDate, latest);
    Program p;
    p.start();
    // The box is looked up by object name, so the names in the rows must match the tab's widgets.
    auto* date = child<DateEdit>(p.edit, box);
    // Every date box uses the US display form and the same placeholder, whatever its bounds.
    QCOMPARE(date->displayForm(), DateEdit::Form::Us);
    QCOMPARE(date->placeholderText(), QStringLiteral("MM/DD/YYYY"));
    QCOMPARE(date->toolTip(), tip);
    QCOMPARE(date->maxLength(), maxLength);
    QCOMPARE(date->minimumDate(), earliest);
    QCOMPARE(date->maximumDate(), latest);
}

// The loading step maps the Status word in its exact case. Active, InActive, Retired and Deceased
// give 0 to 3, and PartTime gives 4. A word outside these with the Active flag set gives 0.
// Anything else keeps the choice made before the load. Payroll matches Hourly, Salaried, Union and
// Commission as 0 to 3 in any letter case; an unknown word or NULL clears the choice to -1.
void EditTabTest::loadMapsStatusAndPayroll_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("activeFlag");
    QTest::addColumn<QVariant>("payroll");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("statusItem");
    QTest::addColumn<int>("payrollItem");
    const QVariant null;
    QTest::newRow("part time") << "PartTime"
                               << "" << QVariant("Hourly") << -1 << 4 << 0;
    QTest::newRow("active word") << "Active"
                                 << "Active" << QVariant("Union") << -1 << 0 << 2;
    // InActive with the status preset to 0 moves it to 1, so the load does not merely keep an
    // earlier choice.
    QTest::newRow("inactive") << "InActive"
                              << "" << null << 0 << 1 << -1;
    QTest::newRow("retired") << "Retired"
                             << "" << QVariant("Commission") << -1 << 2 << 3;
    QTest::newRow("deceased") << "Deceased"
                              << "" << null << -1 << 3 << -1;
    QTest::newRow("other word with Active flag") << "Working"
                                                 << "Active" << QVariant("Salaried") << 3 << 0 << 1;
    // "retired" in small letters is not a status word to the load, so the preset choice 4 stays.
    QTest::newRow("status word in other case keeps choice") << "retired"
                                                            << "" << null << 4 << 4 << -1;
    QTest::newRow("no status, no flag keeps choice") << ""
                                                     << "" << null << 1 << 1 << -1;
    // Payroll is matched whatever its letter case: "salaried" gives 1 and "COMMISSION" gives 3.
    QTest::newRow("payroll in small letters") << "Active"
                                              << "" << QVariant("salaried") << -1 << 0 << 1;
    QTest::newRow("payroll in capitals") << "Active"
                                         << "" << QVariant("COMMISSION") << -1 << 0 << 3;
    // The payroll preset is 2 in every row, so -1 here shows that an unknown payroll clears the
    // choice rather than keeping it.
    QTest::newRow("unknown payroll clears") << "Active"
                                            << "" << QVariant("Weekly") << -1 << 0 << -1;
}

void EditTabTest::loadMapsStatusAndPayroll() {
    QFETCH(QString, status);
    QFETCH(QString, activeFlag);
    QFETCH(QVariant, payroll);
    QFETCH(int, before);
    QFETCH(int, statusItem);
    QFETCH(int, payrollItem);
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    // Empty strings are stored as SQL NULL, so the load sees a missing value rather than empty
    // text. Payroll is passed through as given, NULL included.
    p.program.exec(QStringLiteral("UPDATE Employee SET Status = ?, Active = ?, Payroll = ?"),
                   {status.isEmpty() ? QVariant() : QVariant(status),
                    activeFlag.isEmpty() ? QVariant() : QVariant(activeFlag), payroll});
    p.start();
    // The status preset lets the rows tell a kept choice apart from a mapped one. The payroll
    // preset of 2 lets them tell a cleared choice from a kept one.
    p.edit->RadioGroup2->setItemIndex(before);
    p.edit->RadioGroup4->setItemIndex(2);
    p.chooseEditTab();
    // The loading step leaves the edit tab as the current page.
    QCOMPARE(p.main->PageControl1->currentWidget(), p.edit);
    QCOMPARE(p.edit->RadioGroup2->itemIndex(), statusItem);
    QCOMPARE(p.edit->RadioGroup4->itemIndex(), payrollItem);
    // A NULL status, flag or payroll must not end in an error.
    QVERIFY(p.program.messages.errors().isEmpty());
}

// Record 1 has every column filled, and record 2 exists beside it. The load must pick record 1 by
// the ID box alone and copy each column into its box.
void EditTabTest::loadFillsBoxesAndHandsTheIdOn() {
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                          QStringLiteral("05/09/1955"), QStringLiteral("03/15/2010"),
                          QStringLiteral("Active"));
    p.program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bob"), QStringLiteral("Ray"));
    p.program.exec(QStringLiteral(
        "UPDATE Employee SET SSNum = '123-45-6789', MiddleName = 'Q', Suffix = 'Jr', "
        "Title = 'Clerk', ReHireDate = '01/02/2015', TermDate = '03/04/2016', "
        "TermReason = 'Moved', Address1 = '1 Main', Address2 = 'Apt 2', City = 'Ames', "
        "State = 'IA', ZipCode = '50010', Email = 'ann@x.org', Phone1 = '(515) 555-1212', "
        "Phone2 = '(515) 555-3434', SecurityLevel = '3', DeathDate = '02/02/2020' "
        "WHERE RecordNum = 1"));
    p.start();
    // The first ID box names the current employee, and the loading step looks that ID up.
    p.ws->idBox(1)->setText(QStringLiteral("1001"));
    p.chooseEditTab();
    EditTab* e = p.edit;
    QCOMPARE(e->IDNumber->text(), QStringLiteral("1001"));
    QCOMPARE(e->SocSecMask1->text(), QStringLiteral("123-45-6789"));
    QCOMPARE(e->FirstName->text(), QStringLiteral("Ann"));
    QCOMPARE(e->MiddleName->text(), QStringLiteral("Q"));
    QCOMPARE(e->LastName->text(), QStringLiteral("Lee"));
    QCOMPARE(e->Suffix->text(), QStringLiteral("Jr"));
    QCOMPARE(e->Title->text(), QStringLiteral("Clerk"));
    QCOMPARE(e->BirthEdit1->text(), QStringLiteral("05/09/1955"));
    // The hidden ISO birthday box gets the ISO form of the loaded birth date.
    QCOMPARE(e->ISOBirthday->text(), QStringLiteral("1955-05-09"));
    QCOMPARE(e->HireEdit->text(), QStringLiteral("03/15/2010"));
    QCOMPARE(e->ReHireEdit->text(), QStringLiteral("01/02/2015"));
    QCOMPARE(e->TermDateEdit->text(), QStringLiteral("03/04/2016"));
    QCOMPARE(e->TermReason->text(), QStringLiteral("Moved"));
    QCOMPARE(e->Address1->text(), QStringLiteral("1 Main"));
    QCOMPARE(e->Address2->text(), QStringLiteral("Apt 2"));
    QCOMPARE(e->City->text(), QStringLiteral("Ames"));
    QCOMPARE(e->State->text(), QStringLiteral("IA"));
    QCOMPARE(e->ZipCode->text(), QStringLiteral("50010"));
    QCOMPARE(e->EMail->text(), QStringLiteral("ann@x.org"));
    QCOMPARE(e->Phone1Mask->text(), QStringLiteral("(515) 555-1212"));
    QCOMPARE(e->Phone2Mask->text(), QStringLiteral("(515) 555-3434"));
    QCOMPARE(e->edRecords->text(), QStringLiteral("1"));
    QCOMPARE(e->SecLevel->text(), QStringLiteral("3"));
    QCOMPARE(e->Deathdate->text(), QStringLiteral("02/02/2020"));
    // The loaded ID is handed on to ID boxes 2, 3, 6 and 7, so the other tabs follow the same
    // employee.
    for (int box : {2, 3, 6, 7})
        QCOMPARE(p.ws->idBox(box)->text(), QStringLiteral("1001"));
    // The dataset used for the load is closed again once the boxes are filled.
    QVERIFY(!child<Dataset>(p.edit, QStringLiteral("EmployeeRecord"))->isOpen());
    QVERIFY(p.program.messages.entries.isEmpty());
}

void EditTabTest::loadWithoutMatchKeepsTheBoxes() {
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    p.start();
    // An ID that matches no employee leaves every box with its start text. Tab2ID still takes the
    // ID that was asked for.
    p.ws->idBox(1)->setText(QStringLiteral("9999"));
    p.chooseEditTab();
    QCOMPARE(p.edit->FirstName->text(), QStringLiteral("FirstName"));
    QCOMPARE(p.edit->IDNumber->text(), QStringLiteral("ID Number"));
    QCOMPARE(p.edit->edRecords->text(), QString());
    QCOMPARE(p.edit->Tab2ID->text(), QStringLiteral("9999"));
    QVERIFY(!child<Dataset>(p.edit, QStringLiteral("EmployeeRecord"))->isOpen());

    // An empty current employee ends the step before any query.
    p.ws->idBox(1)->clear();
    // With the first ID box empty, the load stops before querying and reports nothing.
    p.chooseEditTab();
    QCOMPARE(p.edit->FirstName->text(), QStringLiteral("FirstName"));
    QVERIFY(p.program.messages.errors().isEmpty());
}

// The loading step shows the payroll as stored; a fill from a row keeps a choice it cannot match.
void EditTabTest::payrollByTheLoadAndByAFill_data() {
    // byLoad picks the loading step or Get Last as the way the employee is shown. The payroll
    // choice is preset to 1.
    QTest::addColumn<bool>("byLoad");
    QTest::addColumn<QString>("payroll");
    QTest::addColumn<int>("payrollItem");
    // Worked cases: empty payroll clears to -1 both ways. "union" gives 2 by the load but keeps 1
    // by Get Last, since Get Last matches case exactly. "Weekly" clears to -1 by the load and
    // keeps 1 by Get Last.
    for (const bool byLoad : {true, false}) {
        const char* fill = byLoad ? "load" : "get last";
        QTest::addRow("%s, empty", fill) << byLoad << QStringLiteral("") << -1;
        QTest::addRow("%s, small letters", fill)
            << byLoad << QStringLiteral("union") << (byLoad ? 2 : 1);
        QTest::addRow("%s, unknown word", fill)
            << byLoad << QStringLiteral("Weekly") << (byLoad ? -1 : 1);
    }
}

void EditTabTest::payrollByTheLoadAndByAFill() {
    QFETCH(bool, byLoad);
    QFETCH(QString, payroll);
    QFETCH(int, payrollItem);
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    p.program.exec(QStringLiteral("UPDATE Employee SET Payroll = ?"), {payroll});
    p.start();
    // The preset of 1 is what a kept choice shows; a cleared one shows -1.
    p.edit->RadioGroup4->setItemIndex(1);
    if (byLoad) {
        p.chooseEditTab();
    } else {
        p.showEditTab();
        p.clickGetLast();
    }
    QCOMPARE(p.edit->RadioGroup4->itemIndex(), payrollItem);
    QVERIFY(p.program.messages.errors().isEmpty());
}

// Get Last decides the status by the four flag columns, ignoring the Status word. Of the flags
// that are set, the last one in the order Active, InActive, Retired, Deceased wins. With no flag
// set the choice stays at its preset of 1. Payroll must match its exact case, or the preset of 3
// stays.
void EditTabTest::getLastFillsByFlags_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("flags"); // Active, InActive, Retired, Deceased
    QTest::addColumn<QVariant>("payroll");
    QTest::addColumn<int>("statusItem");
    QTest::addColumn<int>("payrollItem");
    const QVariant null;
    // PartTime in Status with only the Active flag set gives 0, not the part-time choice 4 that
    // the load would give.
    QTest::newRow("part time with old Active flag")
        << "PartTime" << QStringList{"Active", "", "", ""} << QVariant("Hourly") << 0 << 0;
    // Active and Retired are both set; Retired comes later in the order and gives 2.
    QTest::newRow("last set flag decides")
        << "Active" << QStringList{"Active", "", "Retired", ""} << QVariant("Union") << 2 << 2;
    QTest::newRow("deceased flag")
        << "" << QStringList{"", "InActive", "", "Deceased"} << null << 3 << -1;
    QTest::newRow("no flags keep the choice")
        << "Retired" << QStringList{"", "", "", ""} << null << 1 << -1;
    // "union" in small letters is not matched by Get Last, so the preset payroll choice 3 stays,
    // unlike the load's case-blind match.
    QTest::newRow("payroll in other case keeps the choice")
        << "Active" << QStringList{"Active", "", "", ""} << QVariant("union") << 0 << 3;
}

void EditTabTest::getLastFillsByFlags() {
    QFETCH(QString, status);
    QFETCH(QStringList, flags);
    QFETCH(QVariant, payroll);
    QFETCH(int, statusItem);
    QFETCH(int, payrollItem);
    Program p;
    // Two employees exist so that "last" means something. Record 2 carries the flags and must be
    // the one shown.
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    p.program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bob"), QStringLiteral("Ray"),
                          QStringLiteral("01/02/1980"), QStringLiteral("02/03/2004"));
    // Turns empty strings into SQL NULL so that unset flags are stored as NULL.
    auto text = [](const QString& s) {
        return s.isEmpty() ? QVariant() : QVariant(s);
    };
    p.program.exec(
        QStringLiteral("UPDATE Employee SET Status = ?, Active = ?, InActive = ?, "
                       "Retired = ?, Deceased = ?, Payroll = ?, SecurityLevel = '9', "
                       "DeathDate = '01/01/2024' WHERE RecordNum = 2"),
        {text(status), text(flags[0]), text(flags[1]), text(flags[2]), text(flags[3]), payroll});
    p.start();
    p.showEditTab();
    EditTab* e = p.edit;
    // The status and payroll presets and SecLevel "5" are set before Get Last, so kept values can
    // be told apart from filled ones.
    e->RadioGroup2->setItemIndex(1);
    e->RadioGroup4->setItemIndex(3);
    e->SecLevel->setText(QStringLiteral("5"));
    // The panel's second arrow is shown first so the test can check that Get Last hides it.
    e->Panel12->SecondArrow->show();
    // The first ID box names another employee. Get Last ignores it and hands record 2's ID to ID
    // boxes 1 to 3.
    p.ws->idBox(1)->setText(QStringLiteral("1001"));
    p.clickGetLast();
    QVERIFY(p.program.messages.entries.isEmpty());
    QVERIFY(!e->Panel12->SecondArrow->isVisible());
    QCOMPARE(e->IDNumber->text(), QStringLiteral("1002"));
    QCOMPARE(e->FirstName->text(), QStringLiteral("Bob"));
    QCOMPARE(e->BirthEdit1->text(), QStringLiteral("01/02/1980"));
    QCOMPARE(e->HireEdit->text(), QStringLiteral("02/03/2004"));
    QCOMPARE(e->Deathdate->text(), QStringLiteral("01/01/2024"));
    QCOMPARE(e->edRecords->text(), QStringLiteral("2"));
    QCOMPARE(e->SecLevel->text(), QStringLiteral("5")); // not touched by this fill
    QCOMPARE(e->RadioGroup2->itemIndex(), statusItem);
    QCOMPARE(e->RadioGroup4->itemIndex(), payrollItem);
    for (int box : {1, 2, 3})
        QCOMPARE(p.ws->idBox(box)->text(), QStringLiteral("1002"));
    // Edit1 stays empty when a record is found; on an empty table it shows "No record found."
    // instead.
    QCOMPARE(e->Edit1->text(), QString());
}

// On an empty table, Get Last sets the record number to 0, shows a notice in Edit1, leaves the
// boxes and reports no message.
void EditTabTest::getLastOnEmptyTable() {
    Program p;
    p.start();
    p.showEditTab();
    p.edit->Panel12->SecondArrow->show();
    p.clickGetLast();
    QCOMPARE(p.edit->edRecords->text(), QStringLiteral("0"));
    QCOMPARE(p.edit->Edit1->text(), QStringLiteral("No record found."));
    QCOMPARE(p.edit->FirstName->text(), QStringLiteral("FirstName"));
    QVERIFY(!p.edit->Panel12->SecondArrow->isVisible());
    QVERIFY(p.program.messages.entries.isEmpty());

    // With the connection closed the count is skipped and the read fails.
    p.ws->connection.close();
    // The sentinel "x" shows whether the record-count step ran: it survives only if the count is
    // skipped.
    p.edit->edRecords->setText(QStringLiteral("x"));
    p.clickGetLast();
    QCOMPARE(p.edit->edRecords->text(), QStringLiteral("x"));
    // The failed read reports exactly one error.
    QCOMPARE(p.program.messages.errors().size(), 1);
}

// The navigator maps status by the Status word, as the load does, and also fills SecLevel. Get
// Last, later in the test, maps by the flags and leaves SecLevel alone.
void EditTabTest::navigatorFillsByStatusWord() {
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    p.program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bob"), QStringLiteral("Ray"));
    p.program.addEmployee(3, QStringLiteral("1003"), QStringLiteral("Cy"), QStringLiteral("Fox"));
    p.program.exec(QStringLiteral(
        "UPDATE Employee SET Status = 'PartTime', Active = 'Active', SecurityLevel = '7', "
        "Payroll = 'Salaried' WHERE RecordNum = 2"));
    p.program.exec(QStringLiteral("UPDATE Employee SET Status = 'Retired', Retired = 'Retired', "
                                  "SecurityLevel = '2' WHERE RecordNum = 3"));
    p.start();
    p.showEditTab();
    EditTab* e = p.edit;
    e->SecLevel->setText(QStringLiteral("5"));

    // The list starts on the first employee, so Next shows record 2.
    p.clickNavigator(RecordNavigator::Next);
    QCOMPARE(e->FirstName->text(), QStringLiteral("Bob"));
    QCOMPARE(e->RadioGroup2->itemIndex(), 4); // PART TIME, by the status word
    // "Salaried" gives payroll choice 1.
    QCOMPARE(e->RadioGroup4->itemIndex(), 1);
    // The navigator overwrites SecLevel with record 2's stored "7", unlike Get Last.
    QCOMPARE(e->SecLevel->text(), QStringLiteral("7"));
    QCOMPARE(e->edRecords->text(), QStringLiteral("2"));
    for (int box : {1, 2, 3})
        QCOMPARE(p.ws->idBox(box)->text(), QStringLiteral("1002"));

    p.clickNavigator(RecordNavigator::Last);
    QCOMPARE(e->FirstName->text(), QStringLiteral("Cy"));
    QCOMPARE(e->RadioGroup2->itemIndex(), 2);
    // Record 3 has no payroll, so the choice clears to -1.
    QCOMPARE(e->RadioGroup4->itemIndex(), -1);
    p.clickNavigator(RecordNavigator::Prior);
    QCOMPARE(e->FirstName->text(), QStringLiteral("Bob"));
    p.clickNavigator(RecordNavigator::First);
    QCOMPARE(e->FirstName->text(), QStringLiteral("Ann"));
    QCOMPARE(e->RadioGroup2->itemIndex(), 4); // "Active"-less row keeps the choice
    // The first name is changed behind the list. Refresh must then show the new value, which
    // proves it reads the table again.
    p.run(QStringLiteral("UPDATE Employee SET FirstName = 'Anne' WHERE RecordNum = 1"));
    p.clickNavigator(RecordNavigator::Refresh);
    QCOMPARE(e->FirstName->text(), QStringLiteral("Anne"));
    QVERIFY(p.program.messages.entries.isEmpty());

    // Get Last shows the part-time employee by the old flags.
    p.run(QStringLiteral("DELETE FROM Employee WHERE RecordNum = 3"));
    // The new preset "6" must survive the Get Last that follows.
    e->SecLevel->setText(QStringLiteral("6"));
    p.clickGetLast();
    QCOMPARE(e->FirstName->text(), QStringLiteral("Bob"));
    // Record 2's Status is PartTime, but its Active flag gives 0 under Get Last, where the
    // navigator gave 4.
    QCOMPARE(e->RadioGroup2->itemIndex(), 0);
    QCOMPARE(e->SecLevel->text(), QStringLiteral("6"));

    // A commit closes the list; the buttons are disabled until it is reopened.
    p.ws->commit();
    // Once the list is closed by the commit, its Next button is disabled.
    QVERIFY(!e->DBNavigator1->button(RecordNavigator::Next)->isEnabled());
}

// Record 1 starts as the before row shows. Choosing one of the first four statuses writes the word
// to Status and to its own flag column, and empties the other three flags. For example, inactive
// clears Active and the "Old" InActive value becomes "InActive". Part time writes Status alone,
// and no choice writes none of the five.
void EditTabTest::writeStoresStatusFlags_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("expected"); // Status, Active, InActive, Retired, Deceased
    const QStringList before{"Active", "Active", "Old", "", ""};
    QTest::newRow("active") << 0 << QStringList{"Active", "Active", "", "", ""};
    QTest::newRow("inactive") << 1 << QStringList{"InActive", "", "InActive", "", ""};
    QTest::newRow("retired") << 2 << QStringList{"Retired", "", "", "Retired", ""};
    QTest::newRow("deceased") << 3 << QStringList{"Deceased", "", "", "", "Deceased"};
    QTest::newRow("part time leaves flags")
        << 4 << QStringList{"PartTime", "Active", "Old", "", ""};
    // toString is used for the comparison, so an empty expected value passes for both NULL and
    // empty text.
    QTest::newRow("no choice leaves everything") << -1 << before;
}

void EditTabTest::writeStoresStatusFlags() {
    QFETCH(int, choice);
    QFETCH(QStringList, expected);
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                          QString(), QString(), QStringLiteral("Active"));
    // This update touches every row, but only record 1 exists yet. Record 2, added after it, keeps
    // a NULL InActive.
    p.program.exec(QStringLiteral("UPDATE Employee SET InActive = 'Old'"));
    p.program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bob"), QStringLiteral("Ray"));
    p.start();
    p.ws->idBox(1)->setText(QStringLiteral("1001"));
    p.chooseEditTab();
    // Record 1's Status of Active maps to choice 0 on the load.
    QCOMPARE(p.edit->RadioGroup2->itemIndex(), 0);
    // A real choice is made through the radio group like a user's click. No choice is set
    // directly, since no button clears the group.
    if (choice >= 0)
        p.choose(p.edit->RadioGroup2, choice);
    else
        p.edit->RadioGroup2->setItemIndex(-1);
    p.program.messages.clear();
    p.clickWrite();
    // Three notices in this order. The password hint appears because this is record 1.
    QCOMPARE(p.texts(), (QStringList{kUpdated, kEeoc, kPassword}));
    const QStringList columns{"Status", "Active", "InActive", "Retired", "Deceased"};
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(p.stored(columns[i], 1).toString(), expected[i]);
    // The other employee is untouched.
    QCOMPARE(p.stored(QStringLiteral("Status"), 2), QVariant());
}

void EditTabTest::writeStoresPayroll_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("hourly") << 0 << QVariant("Hourly");
    QTest::newRow("salaried") << 1 << QVariant("Salaried");
    QTest::newRow("union") << 2 << QVariant("Union");
    QTest::newRow("commission") << 3 << QVariant("Commission");
    QTest::newRow("no choice empties") << -1 << QVariant();
}

void EditTabTest::writeStoresPayroll() {
    QFETCH(int, choice);
    QFETCH(QVariant, expected);
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    p.program.exec(QStringLiteral("UPDATE Employee SET Payroll = 'Union'"));
    p.start();
    // The load maps the stored "Union" to 2 before the choice is changed.
    p.chooseEditTab();
    QCOMPARE(p.edit->RadioGroup4->itemIndex(), 2);
    // -1 writes a NULL Payroll rather than keeping "Union".
    p.edit->RadioGroup4->setItemIndex(choice);
    p.clickWrite();
    QCOMPARE(p.stored(QStringLiteral("Payroll"), 1), expected);
}

// Write Changes recomputes each ISO twin from a date box that holds a date. A box left empty
// stores a NULL date and leaves its twin as it was. The other boxes are stored as typed.
void EditTabTest::writeDerivesIsoTwins() {
    Program p;
    p.program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bob"), QStringLiteral("Ray"),
                          QStringLiteral("01/02/1980"), QStringLiteral("02/03/2004"));
    // Stale ISO values are planted so the test can see which twins the write recomputes and which
    // it leaves alone.
    p.program.exec(QStringLiteral(
        "UPDATE Employee SET TermDate = '05/06/2010', ISOTermDate = '2010-05-06', "
        "ISORehireDate = 'stale', SSNum = '111-22-3333', Phone1 = '(515) 555-1212'"));
    p.start();
    p.chooseEditTab();
    EditTab* e = p.edit;
    // The only employee is record 2, so the load finds it without an ID in the box.
    QCOMPARE(e->edRecords->text(), QStringLiteral("2"));
    e->HireEdit->setText(QStringLiteral("07/04/2019"));
    // A date with one-digit month and day is stored exactly as typed, while its ISO twin is
    // zero-padded.
    e->BirthEdit1->setText(QStringLiteral("5/9/1955"));
    // The term and rehire boxes are emptied. Their dates become NULL, but ISOTermDate and
    // ISORehireDate keep the planted values.
    e->TermDateEdit->setText(QString());
    e->ReHireEdit->setText(QString());
    e->Deathdate->setText(QStringLiteral("12/31/2023"));
    e->FirstName->setText(QStringLiteral("Robert"));
    e->SecLevel->setText(QStringLiteral("4"));
    // A partly typed phone is stored in the mask's shape, separators kept and spaces in the
    // unfilled places.
    e->Phone2Mask->setText(QStringLiteral("(515) 55"));
    p.clickWrite();
    // Only two notices, since record 2 gets no password hint.
    QCOMPARE(p.texts(), (QStringList{kUpdated, kEeoc}));
    QCOMPARE(p.stored(QStringLiteral("HireDate"), 2), QVariant("07/04/2019"));
    QCOMPARE(p.stored(QStringLiteral("ISOHireDate"), 2), QVariant("2019-07-04"));
    QCOMPARE(p.stored(QStringLiteral("Birthdate"), 2), QVariant("5/9/1955"));
    QCOMPARE(p.stored(QStringLiteral("ISOBirthdate"), 2), QVariant("1955-05-09"));
    QCOMPARE(p.stored(QStringLiteral("TermDate"), 2), QVariant());
    QCOMPARE(p.stored(QStringLiteral("ISOTermDate"), 2), QVariant("2010-05-06"));
    QCOMPARE(p.stored(QStringLiteral("ISORehireDate"), 2), QVariant("stale"));
    QCOMPARE(p.stored(QStringLiteral("DeathDate"), 2), QVariant("12/31/2023"));
    QCOMPARE(p.stored(QStringLiteral("ISODeathDate"), 2), QVariant("2023-12-31"));
    QCOMPARE(p.stored(QStringLiteral("FirstName"), 2), QVariant("Robert"));
    QCOMPARE(p.stored(QStringLiteral("SecurityLevel"), 2), QVariant("4"));
    // Sealed at its record's write, as every number is.
    QCOMPARE(p.program.openedSsns(p.stored(QStringLiteral("SSNum"), 2).toString()),
             QStringLiteral("111-22-3333"));
    // The read-only ID is written back unchanged.
    QCOMPARE(p.stored(QStringLiteral("IDNumber"), 2), QVariant("1002"));
    QCOMPARE(p.stored(QStringLiteral("Phone1"), 2), QVariant("(515) 555-1212"));
    QCOMPARE(p.stored(QStringLiteral("Phone2"), 2), QVariant("(515) 55 -    "));
    QCOMPARE(p.stored(QStringLiteral("Email"), 2), QVariant()); // loaded empty, stored empty
    // The write updates the existing row and never adds one.
    QCOMPARE(p.program.scalar(QStringLiteral("SELECT count(*) FROM Employee")).toInt(), 1);
    // The boxes keep what was written.
    QCOMPARE(e->BirthEdit1->text(), QStringLiteral("5/9/1955"));
}

// Each row plants a value that its box cannot hold in this exact form. After the clerk edits City
// only, the write must store the planted value unchanged. The fill column spreads the rows over
// all three ways of filling the edit area.
void EditTabTest::writeKeepsWhatWasNotEdited_data() {
    QTest::addColumn<QString>("fill"); // how the employee reaches the edit area
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value"); // stored by another program, not in the box's form

    // (A column the Employee tab does not show: a label that long would size the window.)
    const QString longText(40000, QLatin1Char('n'));
    // An SS number stored without hyphens, shown in the read-only masked box.
    QTest::newRow("SS# without hyphens, read-only box") << "tab"
                                                        << "SSNum" << QStringLiteral("123456789");
    QTest::newRow("phone in another layout") << "navigator"
                                             << "Phone1" << QStringLiteral("555-123-4567");
    QTest::newRow("phone digits only") << "Get Last"
                                       << "Phone2" << QStringLiteral("5551234567");
    // The 40000-character text is longer than the box accepts.
    QTest::newRow("text longer than a box holds") << "tab"
                                                  << "TermReason" << longText;
    QTest::newRow("birth date in another form") << "Get Last"
                                                << "Birthdate" << QStringLiteral("May 9 1955");
    QTest::newRow("death date in another form") << "navigator"
                                                << "DeathDate" << QStringLiteral("2001-02-03");
}

void EditTabTest::writeKeepsWhatWasNotEdited() {
    QFETCH(QString, fill);
    QFETCH(QString, column);
    QFETCH(QString, value);
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                          QStringLiteral("05/09/1955"));
    // Puts the value into the one employee's column, bypassing the boxes.
    p.program.exec(QStringLiteral("UPDATE Employee SET %1 = ?").arg(column), {value});
    p.start();
    p.fill(fill);
    // Whichever way was used, record 1 must be on screen before the edit.
    QCOMPARE(p.edit->edRecords->text(), QStringLiteral("1"));
    p.edit->City->setText(QStringLiteral("Ames"));
    p.clickWrite();
    // The write must succeed, since only City was changed.
    QCOMPARE(p.program.messages.errors(), QStringList());
    QCOMPARE(p.stored(QStringLiteral("City"), 1), QVariant("Ames"));
    // The stored value is compared through openedSsns for every row, which is how the SS row is
    // compared with the value planted for it.
    QCOMPARE(p.program.openedSsns(p.stored(column, 1).toString()), value);
    // The ISO birth date is left as addEmployee stored it, even in the row that replaces Birthdate
    // with a longhand date.
    QCOMPARE(p.stored(QStringLiteral("ISOBirthdate"), 1), QVariant("1955-05-09"));
}

// Each way of filling the edit area is tried against a conflicting city. Every way but the
// navigator is also tried against a change of another field.
void EditTabTest::writeMeetsAnotherDesksChange_data() {
    QTest::addColumn<QString>("fill");
    QTest::addColumn<bool>("sameField");
    QTest::newRow("the same field, loaded by the tab") << "tab" << true;
    QTest::newRow("another field, loaded by the tab") << "tab" << false;
    QTest::newRow("the same field, from the navigator") << "navigator" << true;
    QTest::newRow("the same field, from Get Last") << "getLast" << true;
    QTest::newRow("another field, from Get Last") << "getLast" << false;
}

// Another desk (the test's own connection) stores a new city while the clerk has the employee
// on screen. The clerk's city would overwrite it unseen: refused, and nothing of the write is
// stored. A change of another field is stored beside the other desk's city.
void EditTabTest::writeMeetsAnotherDesksChange() {
    QFETCH(QString, fill);
    QFETCH(bool, sameField);
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    p.program.exec(QStringLiteral("UPDATE Employee SET City = 'Old', Address2 = 'Flat 1'"));
    p.start();
    p.fill(fill);
    // The clerk's screen shows the city as it was before the other desk's change.
    QCOMPARE(p.edit->City->text(), QStringLiteral("Old"));

    // Stored through the test's own connection, so the program's tab has not seen the change.
    p.program.exec(QStringLiteral("UPDATE Employee SET City = 'Other' WHERE RecordNum = 1"));
    // The desk's lists let go of the file's older state, as after any write of its own.
    p.ws->commit();
    // Only in the same-field rows does the clerk edit City. In the other rows the box still shows
    // "Old", unedited, and must not be written over "Other".
    if (sameField)
        p.edit->City->setText(QStringLiteral("Mine"));
    p.edit->Address2->setText(QStringLiteral("Flat 2"));
    p.program.messages.clear();
    p.clickWrite();

    // The other desk's city survives in both cases.
    QCOMPARE(p.stored(QStringLiteral("City"), 1), QVariant("Other"));
    if (sameField) {
        // The refusal is the connection's one changed-meanwhile message. No update notice is
        // shown, and the clerk's Address2 change is not stored either.
        QCOMPARE(p.program.messages.errors(),
                 QStringList{p.ws->connection.changedMeanwhileMessage()});
        QVERIFY(!p.texts().contains(kUpdated));
        QCOMPARE(p.stored(QStringLiteral("Address2"), 1), QVariant("Flat 1"));
    } else {
        QCOMPARE(p.program.messages.errors(), QStringList());
        // The update notice comes first among the shown messages.
        QCOMPARE(p.texts().value(0), kUpdated);
        QCOMPARE(p.stored(QStringLiteral("Address2"), 1), QVariant("Flat 2"));
        // What was stored is what the boxes now show: a second write changes nothing more.
        p.edit->Address2->setText(QStringLiteral("Flat 3"));
        p.program.messages.clear();
        p.clickWrite();
        QCOMPARE(p.program.messages.errors(), QStringList());
        QCOMPARE(p.stored(QStringLiteral("Address2"), 1), QVariant("Flat 3"));
        QCOMPARE(p.stored(QStringLiteral("City"), 1), QVariant("Other"));
    }
}

// Each text must be refused as a date: an impossible month and day, the 30th of February, the ISO
// form, a word, and a box of two spaces.
void EditTabTest::writeWithBadDateWritesNothing_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::newRow("birth") << "BirthEdit1"
                           << "13/45/1990";
    QTest::newRow("hire") << "HireEdit"
                          << "02/30/2019";
    QTest::newRow("rehire") << "ReHireEdit"
                            << "2019-07-04";
    QTest::newRow("term") << "TermDateEdit"
                          << "soon";
    // Blanks are refused even though an empty date box is written as NULL in writeDerivesIsoTwins.
    QTest::newRow("death") << "Deathdate"
                           << "  ";
}

void EditTabTest::writeWithBadDateWritesNothing() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                          QStringLiteral("01/02/1980"), QStringLiteral("02/03/2004"));
    p.start();
    p.chooseEditTab();
    EditTab* e = p.edit;
    e->FirstName->setText(QStringLiteral("Changed"));
    // The bad date goes into one box while FirstName holds a real edit, to show that the whole
    // write is refused.
    child<DateEdit>(e, box)->setText(text);
    p.clickWrite();
    // The error quotes the box's text verbatim.
    QCOMPARE(p.program.messages.errors(),
             QStringList{QStringLiteral("\"%1\" is not a valid date").arg(text)});
    // The error is the only message, so no update or EEOC notice follows it.
    QCOMPARE(p.texts().size(), 1);
    QCOMPARE(p.stored(QStringLiteral("FirstName"), 1), QVariant("Ann"));
    // Both the bad date and the name edit stay in their boxes, so the clerk can correct them.
    QCOMPARE(child<DateEdit>(e, box)->text(), text);
    QCOMPARE(e->FirstName->text(), QStringLiteral("Changed"));

    // Corrected, the write goes through.
    child<DateEdit>(e, box)->setText(QStringLiteral("07/04/2019"));
    p.program.messages.clear();
    p.clickWrite();
    // After the correction, the same write succeeds with all three notices, since this is record
    // 1.
    QCOMPARE(p.texts(), (QStringList{kUpdated, kEeoc, kPassword}));
    QCOMPARE(p.stored(QStringLiteral("FirstName"), 1), QVariant("Changed"));
}

void EditTabTest::writeRefusesMissingRecord_data() {
    QTest::addColumn<bool>("getLastFirst");
    QTest::newRow("nothing loaded yet") << false;
    QTest::newRow("record 0 after Get Last on an empty table") << true;
}

// With no record number, or record number 0, Write Changes shows only the invalid-record notice
// and adds no row.
void EditTabTest::writeRefusesMissingRecord() {
    QFETCH(bool, getLastFirst);
    Program p;
    p.start();
    p.showEditTab();
    if (getLastFirst) {
        p.clickGetLast();
        QCOMPARE(p.edit->edRecords->text(), QStringLiteral("0"));
    }
    // A chosen status alone does not make a record writable.
    p.edit->RadioGroup2->setItemIndex(0);
    p.clickWrite();
    QCOMPARE(p.texts(), QStringList{kInvalid});
    // The table stays empty, so the refused write inserts nothing.
    QCOMPARE(p.program.scalar(QStringLiteral("SELECT count(*) FROM Employee")).toInt(), 0);
}

// The hint depends on the record number alone. Record 11 expects none, so a leading 1 is not
// enough.
void EditTabTest::writeShowsPasswordHint_data() {
    QTest::addColumn<int>("record");
    QTest::addColumn<bool>("hint");
    QTest::newRow("record 1") << 1 << true;
    QTest::newRow("record 2") << 2 << false;
    QTest::newRow("record 11") << 11 << false;
}

void EditTabTest::writeShowsPasswordHint() {
    QFETCH(int, record);
    QFETCH(bool, hint);
    Program p;
    p.program.addEmployee(record, QStringLiteral("77"), QStringLiteral("Ann"),
                          QStringLiteral("Lee"));
    p.start();
    p.chooseEditTab();
    // The record number box shows the number the employee was added under.
    QCOMPARE(p.edit->edRecords->text(), QString::number(record));
    p.clickWrite();
    QStringList expected{kUpdated, kEeoc};
    if (hint)
        expected << kPassword;
    QCOMPARE(p.texts(), expected);
}

// After a write, the navigator's list and workspace query 4 are both reopened on the full table
// and put back on their first row. The boxes keep the written employee.
void EditTabTest::writeReopensTheLists() {
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    p.program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bob"), QStringLiteral("Ray"));
    p.start();
    p.showEditTab();
    p.clickNavigator(RecordNavigator::Last);
    // Last moves the navigator's list to its second row, record 2.
    QCOMPARE(p.ws->query(3).currentRow(), 1);
    p.edit->LastName->setText(QStringLiteral("Raymond"));
    p.clickWrite();
    // Both lists read the whole Employee table again, so the written change is in them.
    for (int list : {3, 4}) {
        Dataset& employees = p.ws->query(list);
        QVERIFY(employees.isOpen());
        QCOMPARE(employees.sql(), QStringLiteral("SELECT * FROM Employee"));
        QCOMPARE(employees.currentRow(), 0);
    }
    // The navigator's buttons work again, unlike after a bare commit in
    // navigatorFillsByStatusWord.
    QVERIFY(p.edit->DBNavigator1->button(RecordNavigator::Next)->isEnabled());
    QCOMPARE(p.stored(QStringLiteral("LastName"), 2), QVariant("Raymond"));
    // The boxes are not reloaded; the navigator starts again from the first employee.
    QCOMPARE(p.edit->FirstName->text(), QStringLiteral("Bob"));
    // From the first row, Next shows record 2 again. The First that follows proves the list was
    // back on row 0.
    p.clickNavigator(RecordNavigator::Next);
    QCOMPARE(p.edit->FirstName->text(), QStringLiteral("Bob"));
    p.clickNavigator(RecordNavigator::First);
    QCOMPARE(p.edit->FirstName->text(), QStringLiteral("Ann"));
}

// Clicking FirstName before anything is loaded shows a notice. Once Get Last has filled the area,
// the same click says nothing.
void EditTabTest::firstNameNotice() {
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    p.start();
    p.showEditTab();
    QTest::mouseClick(p.edit->FirstName, Qt::LeftButton);
    // QTRY_COMPARE waits, because the notice may arrive after the click returns.
    QTRY_COMPARE(p.texts(),
                 QStringList{QStringLiteral("There are no records to edit. Please see above and "
                                            "click on \"Enter New Employee\"")});
    p.clickGetLast();
    p.program.messages.clear();
    QTest::mouseClick(p.edit->FirstName, Qt::LeftButton);
    // Pending events are handled, so a late notice would be caught.
    QCoreApplication::processEvents();
    QCOMPARE(p.texts(), QStringList());
}

void EditTabTest::readOnlyNotices_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("notice");
    QTest::newRow("IDNumber") << "IDNumber"
                              << "READ ONLY CANNOT BE EDITED";
    QTest::newRow("edRecords") << "edRecords"
                               << "READ ONLY CANNOT BE EDITED";
    QTest::newRow("SocSecMask1") << "SocSecMask1"
                                 << "Disabled for security";
}

// Clicking a read-only box shows its notice. Typing into it changes nothing, and leaving it shows
// no second notice.
void EditTabTest::readOnlyNotices() {
    QFETCH(QString, box);
    QFETCH(QString, notice);
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    p.program.exec(QStringLiteral("UPDATE Employee SET SSNum = '123-45-6789'"));
    p.start();
    p.chooseEditTab();
    // The box is found by its object name from the row.
    auto* target = child<QLineEdit>(p.edit, box);
    // The loaded text is kept to prove that typing leaves it as it was.
    const QString before = target->text();
    QTest::mouseClick(target, Qt::LeftButton);
    QTRY_COMPARE(p.texts(), QStringList{notice});
    QTest::keyClicks(target, QStringLiteral("12"));
    QCOMPARE(target->text(), before);
    p.edit->FirstName->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(p.texts(), QStringList{notice});
}

void EditTabTest::incompletePhones_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("first");
    QTest::newRow("phone 1") << "Phone1Mask"
                             << "Phone Number 1 Invalid Input Detected. Please RE-ENTER "
                                "according to correct format.";
    QTest::newRow("phone 2") << "Phone2Mask"
                             << "Phone Number 2 Invalid Input Detected. Please RE-ENTER "
                                "according to correct format.";
}

void EditTabTest::incompletePhones() {
    QFETCH(QString, box);
    QFETCH(QString, first);
    Program p;
    p.start();
    // Focus-out checks need an active main window; without one the test cannot work.
    QVERIFY(p.active);
    p.showEditTab();
    auto* phone = child<MaskedEdit>(p.edit, box);
    // TabFocusReason makes the change look like the user moving with the Tab key, which is when
    // the check runs.
    phone->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(phone->hasFocus());
    // Five digits leave the number incomplete. Leaving the box then shows the box's own notice
    // followed by the format notice.
    QTest::keyClicks(phone, QStringLiteral("55512"));
    p.edit->City->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(p.texts(),
                 (QStringList{first, QStringLiteral(
                                         "Valid Input Must Be In This Format -> (123)123-1234")}));
    // The box keeps the partial number in the mask's shape.
    QCOMPARE(phone->text(), QStringLiteral("(555) 12 -    "));

    // A complete number says nothing.
    p.program.messages.clear();
    phone->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(phone->hasFocus());
    // The box is cleared first, or the new digits would be added to the partial number.
    phone->setText(QString());
    phone->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(phone, QStringLiteral("5155551212"));
    p.edit->City->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // A complete number shows no notice when focus leaves the box.
    QCOMPARE(p.texts(), QStringList());
    QCOMPARE(phone->text(), QStringLiteral("(515) 555-1212"));
}

// Kinds 0, 1 and 2 search by last name, ID and SS#. The grid puts the searched column first,
// except by last name, where FirstName leads and Lastname is second. idColumn is where IDNumber
// lands in each layout. The message is the kind's prefix followed by the term.
void EditTabTest::searchKinds_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("idColumn");
    QTest::addColumn<QStringList>("ids");
    const QStringList byName{"FirstName", "Lastname", "IDNumber", "SSNum"};
    const QStringList byId{"IDNumber", "FirstName", "Lastname", "SSNum"};
    const QStringList bySs{"SSNum", "FirstName", "Lastname", "IDNumber"};
    const QString nameMsg =
        QStringLiteral("Showing Results For All Employees Ending With Last Name ");
    const QString idMsg = QStringLiteral("Requested Results For Employee With ID ");
    const QString ssMsg = QStringLiteral("Requested Results For The Following SS Number ");
    // A last name matches when it starts with the term, in any letter case. "sm" lists Smith and
    // smithers but not Blacksmith.
    QTest::newRow("last name sm") << 0 << "sm" << nameMsg + "sm" << byName << 2
                                  << QStringList{"1001", "1002"};
    QTest::newRow("last name SMITHERS")
        << 0 << "SMITHERS" << nameMsg + "SMITHERS" << byName << 2 << QStringList{"1002"};
    QTest::newRow("last name none") << 0 << "zz" << nameMsg + "zz" << byName << 2 << QStringList{};
    // An underscore in the term stands for any one character, so "_ee" finds Lee.
    QTest::newRow("last name wildcard _")
        << 0 << "_ee" << nameMsg + "_ee" << byName << 2 << QStringList{"2001"};
    // An ID search also matches by leading characters: "100" finds the three IDs that start with
    // it, not 2001.
    QTest::newRow("id 100") << 1 << "100" << idMsg + "100" << byId << 0
                            << QStringList{"1001", "1002", "1003"};
    QTest::newRow("id 2001") << 1 << "2001" << idMsg + "2001" << byId << 0 << QStringList{"2001"};
    // "123-4" matches the SS numbers starting 123-45 and 123-40, listed in record order.
    QTest::newRow("ss 123-4") << 2 << "123-4" << ssMsg + "123-4" << bySs << 3
                              << QStringList{"1001", "1003"};
    // "%" lists every employee in last-name order with case folded: Blacksmith, Lee, Smith,
    // smithers.
    QTest::newRow("percent lists all")
        << 0 << "%" << nameMsg + "%" << byName << 2 << QStringList{"1003", "2001", "1001", "1002"};
}

void EditTabTest::searchKinds() {
    QFETCH(int, kind);
    QFETCH(QString, term);
    QFETCH(QString, message);
    QFETCH(QStringList, titles);
    QFETCH(int, idColumn);
    QFETCH(QStringList, ids);
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"),
                          QStringLiteral("Smith"));
    p.program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bo"),
                          QStringLiteral("smithers"));
    p.program.addEmployee(3, QStringLiteral("1003"), QStringLiteral("Cy"),
                          QStringLiteral("Blacksmith"));
    p.program.addEmployee(4, QStringLiteral("2001"), QStringLiteral("Di"), QStringLiteral("Lee"));
    // Three SS numbers share the 123 prefix, and the fourth shares nothing with them.
    p.program.exec(QStringLiteral("UPDATE Employee SET SSNum = CASE RecordNum "
                                  "WHEN 1 THEN '123-45-6789' WHEN 2 THEN '123-55-0000' "
                                  "WHEN 3 THEN '123-40-1111' ELSE '999-99-9999' END"));
    p.start();
    p.showEditTab();
    // The select button is shown first so the test can check that Find hides it.
    p.edit->EditRecordBtn->show();
    p.find(kind, term);
    QCOMPARE(p.texts(), QStringList{message});
    // A successful Find closes the search group and shows the results group.
    QVERIFY(!p.edit->SearchBox->isVisible());
    QVERIFY(p.edit->Panel1->isVisible());
    QVERIFY(!p.edit->EditRecordBtn->isVisible());
    QCOMPARE(p.gridTitles(), titles);
    // In the order of the index on the searched column; SS numbers in record order.
    QCOMPARE(p.gridColumn(idColumn), ids);
}

void EditTabTest::searchListsInTheIndexOrder_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("term");
    QTest::addColumn<int>("idColumn");
    QTest::addColumn<QStringList>("ids");
    // Letter case folded, equal names in record order; a NULL never matches.
    QTest::newRow("last name") << 0 << "le" << 2 << QStringList{"1001", "1004", "1003", "1002"};
    QTest::newRow("last name, every one")
        << 0 << "%" << 2 << QStringList{"1001", "1004", "1003", "1002"};
    // An ID search by "100" lists all five IDs in ID order.
    QTest::newRow("id") << 1 << "100" << 0 << QStringList{"1001", "1002", "1003", "1004", "1005"};
    // SS numbers come in record order: sealed ones have no order of their own.
    QTest::newRow("ss") << 2 << "123" << 3 << QStringList{"1004", "1002", "1003", "1001"};
}

// The lists come in the order of the file's index on the searched column, on a server too.
void EditTabTest::searchListsInTheIndexOrder() {
    QFETCH(int, kind);
    QFETCH(QString, term);
    QFETCH(int, idColumn);
    QFETCH(QStringList, ids);
    Program p;
    p.program.addEmployeesOutOfIndexOrder();
    p.start();
    p.showEditTab();
    p.find(kind, term);
    // The search must succeed on both the file and the server before its order is checked.
    QVERIFY(p.program.messages.errors().isEmpty());
    QCOMPARE(p.gridColumn(idColumn), ids);
}

void EditTabTest::searchWithoutKindOrTerm_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("neither") << -1 << "" << QStringList{kNoKind, kNoTerm};
    QTest::newRow("no kind") << -1 << "Lee" << QStringList{kNoKind};
    QTest::newRow("no term") << 1 << "" << QStringList{kNoTerm};
}

// A Find without a kind or without a term shows only its refusals. It leaves the search group open
// and closes and empties the results of the earlier search.
void EditTabTest::searchWithoutKindOrTerm() {
    QFETCH(int, kind);
    QFETCH(QString, term);
    QFETCH(QStringList, messages);
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    p.start();
    p.showEditTab();
    // An earlier search's results are dropped by the next Find.
    p.find(0, QStringLiteral("L"));
    // The earlier search found the single employee, so there is something for the refused Find to
    // drop.
    QCOMPARE(p.edit->DBGrid1->model()->rowCount(), 1);
    // The kind is cleared because find() with a kind of -1 leaves the group as it is.
    p.edit->RadioGroup1->setItemIndex(-1);
    p.edit->EditRecordBtn->show();
    p.find(kind, term);
    QCOMPARE(p.texts(), messages);
    // Unlike a successful Find, the search group stays open so the clerk can complete it.
    QVERIFY(p.edit->SearchBox->isVisible());
    QVERIFY(p.edit->Panel1->isVisible());
    QVERIFY(!p.edit->EditRecordBtn->isVisible());
    // The grid's query is closed and the grid shows no rows.
    QVERIFY(!p.ws->query(2).isOpen());
    QCOMPARE(p.edit->DBGrid1->model()->rowCount(), 0);
}

// Choosing SS# as the kind shows the dash hint, and choosing last name or ID says nothing.
void EditTabTest::searchHintForSsNumbers() {
    Program p;
    p.start();
    p.showEditTab();
    p.click(p.edit->Search);
    p.choose(p.edit->RadioGroup1, 0);
    p.choose(p.edit->RadioGroup1, 1);
    QCOMPARE(p.texts(), QStringList());
    p.choose(p.edit->RadioGroup1, 2);
    QCOMPARE(p.texts(),
             QStringList{QStringLiteral("Enter SS# with dashes between numbers IE: 111-11-1111")});
}

// Close hides the search group. Or Close This Search hides the results group and leaves the search
// group hidden as well.
void EditTabTest::searchGroupShowAndHide() {
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    p.start();
    p.showEditTab();
    p.click(p.edit->Search);
    QVERIFY(p.edit->SearchBox->isVisible());
    p.click(p.edit->CloseFindPanel);
    QVERIFY(!p.edit->SearchBox->isVisible());
    // A successful Find opens the results group for the second close to act on.
    p.find(1, QStringLiteral("1"));
    QVERIFY(p.edit->Panel1->isVisible());
    p.click(p.edit->ClosePanel);
    QVERIFY(!p.edit->Panel1->isVisible());
    QVERIFY(!p.edit->SearchBox->isVisible());
}

// A row click selects that row's ID, shows two notices, and puts the ID into the select button's
// caption.
void EditTabTest::rowPickAndCaption() {
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    p.program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bob"), QStringLiteral("Lee"));
    p.start();
    p.showEditTab();
    p.find(0, QStringLiteral("Lee"));
    // Find alone selects no ID.
    QCOMPARE(p.edit->selectedId(), QString());
    p.program.messages.clear();
    p.clickGridRow(0);
    // By last name, IDNumber is the grid's third column, index 2.
    const QString first = p.gridColumn(2).at(0);
    // The second notice names the ID that was picked.
    QCOMPARE(p.texts(), (QStringList{QStringLiteral("Getting Information"),
                                     QStringLiteral("Resolving Information For ID ") + first}));
    QVERIFY(p.edit->EditRecordBtn->isVisible());
    QCOMPARE(p.edit->EditRecordBtn->text(), QStringLiteral("Edit Record ID # ") + first + "?");
    QCOMPARE(p.edit->selectedId(), first);

    p.program.messages.clear();
    // A second row click moves the selection and caption to that row's ID.
    p.clickGridRow(1);
    const QString second = p.gridColumn(2).at(1);
    QCOMPARE(p.edit->EditRecordBtn->text(), QStringLiteral("Edit Record ID # ") + second + "?");
    QCOMPARE(p.texts().last(), QStringLiteral("Resolving Information For ID ") + second);

    // The next Find hides the button; the caption stays until the next row click.
    p.find(1, QStringLiteral("1001"));
    QVERIFY(!p.edit->EditRecordBtn->isVisible());
    QCOMPARE(p.edit->EditRecordBtn->text(), QStringLiteral("Edit Record ID # ") + second + "?");
}

// Loading from the search picks the status by the flags, keeps SecLevel, and hands the ID to the
// first three ID boxes. A write then stores the box values for that record only.
void EditTabTest::loadFromSearchThenWrite() {
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    p.program.addEmployee(2, QStringLiteral("2002"), QStringLiteral("Bob"), QStringLiteral("Ray"),
                          QStringLiteral("01/02/1980"), QString(), QStringLiteral("Active"));
    p.program.addEmployee(3, QStringLiteral("3003"), QStringLiteral("Cy"), QStringLiteral("Fox"));
    p.program.exec(QStringLiteral("UPDATE Employee SET Status = 'PartTime', Payroll = 'Hourly', "
                                  "SecurityLevel = '8' WHERE RecordNum = 2"));
    p.start();
    p.showEditTab();
    EditTab* e = p.edit;
    e->SecLevel->setText(QStringLiteral("1"));

    // Without a row click the select button does nothing.
    p.click(e->EditRecordBtn);
    QCOMPARE(e->FirstName->text(), QStringLiteral("FirstName"));

    // The ID search finds only record 2, the employee with PartTime in Status and the Active flag.
    p.find(1, QStringLiteral("2002"));
    p.clickGridRow(0);
    p.program.messages.clear();
    p.click(e->EditRecordBtn);
    // The load from the search reports no message and closes both search groups.
    QVERIFY(p.program.messages.entries.isEmpty());
    QVERIFY(!e->Panel1->isVisible());
    QVERIFY(!e->SearchBox->isVisible());
    QCOMPARE(e->FirstName->text(), QStringLiteral("Bob"));
    QCOMPARE(e->edRecords->text(), QStringLiteral("2"));
    QCOMPARE(e->RadioGroup2->itemIndex(), 0); // by the flags
    // Hourly gives payroll choice 0.
    QCOMPARE(e->RadioGroup4->itemIndex(), 0);
    QCOMPARE(e->SecLevel->text(), QStringLiteral("1")); // kept
    for (int box : {1, 2, 3})
        QCOMPARE(p.ws->idBox(box)->text(), QStringLiteral("2002"));

    e->City->setText(QStringLiteral("Ames"));
    p.clickWrite();
    // No password hint, because the record is 2.
    QCOMPARE(p.texts(), (QStringList{kUpdated, kEeoc}));
    QCOMPARE(p.stored(QStringLiteral("City"), 2), QVariant("Ames"));
    // The written status follows the radio choice the flags gave, so Active replaces the stored
    // PartTime.
    QCOMPARE(p.stored(QStringLiteral("Status"), 2), QVariant("Active"));
    // The kept SecLevel box value "1" is written over the stored "8".
    QCOMPARE(p.stored(QStringLiteral("SecurityLevel"), 2), QVariant("1"));
    // The neighbouring records are untouched by the write.
    QCOMPARE(p.stored(QStringLiteral("City"), 1), QVariant());
    QCOMPARE(p.stored(QStringLiteral("City"), 3), QVariant());

    // The chosen employee becomes current on the other tabs.
    p.chooseTab(QStringLiteral("Disipline"));
    // The Disipline tab's ID box, box 7, shows the chosen employee.
    QCOMPARE(p.ws->idBox(7)->text(), QStringLiteral("2002"));
}

// Two employees share one ID. Picking the second row still loads record 1, so the load looks up
// the picked ID and takes the first record that has it.
void EditTabTest::sameIdLoadsTheFirst() {
    // Skipped on the server, which refuses the second row.
    if (TestProgram::onServer())
        QSKIP("the server refuses a second employee with the same ID");
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    p.program.addEmployee(2, QStringLiteral("1001"), QStringLiteral("Bob"), QStringLiteral("Lee"));
    p.start();
    p.showEditTab();
    p.find(0, QStringLiteral("Lee"));
    // Equal last names come in record order, so row 1 is record 2, yet the selected ID is the
    // shared one.
    p.clickGridRow(1);
    QCOMPARE(p.edit->selectedId(), QStringLiteral("1001"));
    p.click(p.edit->EditRecordBtn);
    QCOMPARE(p.edit->FirstName->text(), QStringLiteral("Ann"));
    QCOMPARE(p.edit->edRecords->text(), QStringLiteral("1"));
}

void EditTabTest::searchLoadMatchesThePickedIdLiterally_data() {
    // The other ID comes first both in the table and in the IDNumber index, and the picked ID
    // read as a pattern matches it.
    QTest::addColumn<QString>("otherId");
    // The picked ID contains a pattern character, and the other ID is one that pattern would
    // match.
    QTest::addColumn<QString>("pickedId");
    QTest::newRow("underscore") << QStringLiteral("101") << QStringLiteral("1_1");
    QTest::newRow("percent") << QStringLiteral("1!") << QStringLiteral("1%");
    // A backslash before the percent sign still leaves the other ID matching when the backslash is
    // read as a plain character.
    QTest::newRow("escape character") << QStringLiteral("1\\!") << QStringLiteral("1\\%");
}

// The load and the write must use the picked ID as plain text: record 2 is loaded and written, and
// record 1 is left as it was.
void EditTabTest::searchLoadMatchesThePickedIdLiterally() {
    QFETCH(QString, otherId);
    QFETCH(QString, pickedId);
    Program p;
    p.program.addEmployee(1, otherId, QStringLiteral("Alice"), QStringLiteral("Lee"));
    p.program.addEmployee(2, pickedId, QStringLiteral("Bob"), QStringLiteral("Lee"));
    p.start();
    p.showEditTab();
    p.find(0, QStringLiteral("Lee"));
    // With equal last names in record order, row 1 is record 2, the picked ID.
    p.clickGridRow(1);
    p.click(p.edit->EditRecordBtn);
    QCOMPARE(p.edit->FirstName->text(), QStringLiteral("Bob"));
    QCOMPARE(p.edit->edRecords->text(), QStringLiteral("2"));
    p.edit->City->setText(QStringLiteral("Ames"));
    p.clickWrite();
    QCOMPARE(p.stored(QStringLiteral("City"), 2), QVariant("Ames"));
    QCOMPARE(p.stored(QStringLiteral("FirstName"), 1), QVariant("Alice"));
    // Record 1 keeps its name and gets no city, so the write reached record 2 only.
    QCOMPARE(p.stored(QStringLiteral("City"), 1), QVariant());
}

// With 100000 employees, each step must finish within the limit, and neither the grid nor the
// reopened lists may fetch every row.
void EditTabTest::largeTableStaysInstant() {
    Program p;
    // Record i gets ID 100000 + i. Its SS number is built from i mod 1000 padded to three digits,
    // i mod 100 padded to two, and i padded to four digits below 10000. For example, record 7 gets
    // 007-07-0007 and record 12345 gets 345-45-12345.
    p.program.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "INSERT INTO Employee (RecordNum, IDNumber, SSNum, FirstName, LastName, Status, Active, "
        "Birthdate, HireDate) "
        "SELECT i, CAST(100000 + i AS TEXT), "
        "substr(CAST(i % 1000 + 1000 AS TEXT), 2, 3) || '-' || substr(CAST(i % 100 + 100 AS "
        "TEXT), 2, 2) || '-' || CASE WHEN i < 10000 THEN substr(CAST(i + 10000 AS TEXT), 2, 4) "
        "ELSE CAST(i AS TEXT) END, "
        "'First' || i, 'Last' || i, 'Active', 'Active', '01/02/1980', '03/04/2005' FROM n"));
    p.start();
    p.showEditTab();
    EditTab* e = p.edit;
    QElapsedTimer timer;
    // The limit is in milliseconds and applies to each timed step on its own.
    const qint64 limit = 1500;

    // ID 150000 belongs to record 50000, so its first name is First50000.
    p.ws->idBox(1)->setText(QStringLiteral("150000"));
    timer.start();
    p.chooseEditTab();
    QVERIFY2(timer.elapsed() < limit, "loading step");
    QCOMPARE(e->FirstName->text(), QStringLiteral("First50000"));

    timer.start();
    p.clickGetLast();
    QVERIFY2(timer.elapsed() < limit, "Get Last");
    // Get Last shows record 100000, the last one.
    QCOMPARE(e->edRecords->text(), QStringLiteral("100000"));

    timer.start();
    p.find(0, QStringLiteral("last7777"));
    QVERIFY2(timer.elapsed() < limit, "search by name");
    QCOMPARE(p.gridColumn(2).size(), 11); // Last7777 and Last77770 to Last77779
    timer.start();
    p.find(1, QStringLiteral("18888"));
    QVERIFY2(timer.elapsed() < limit, "search by ID");
    QCOMPARE(p.gridColumn(0).size(), 10); // 188880 to 188889
    timer.start();
    p.find(0, QStringLiteral("%"));
    QVERIFY2(timer.elapsed() < limit, "search for all");
    // The "%" search matches all 100000 rows, but the grid's query must have fetched fewer than
    // 1000 of them.
    QVERIFY(p.ws->query(2).fetchedRowCount() < 1000);

    // ID 199999 is record 99999; the search itself is not timed.
    p.find(1, QStringLiteral("199999"));
    p.clickGridRow(0);
    timer.start();
    p.click(e->EditRecordBtn);
    QVERIFY2(timer.elapsed() < limit, "load from search");
    QCOMPARE(e->edRecords->text(), QStringLiteral("99999"));

    timer.start();
    p.clickWrite();
    QVERIFY2(timer.elapsed() < limit, "Write Changes");
    // After the write, the reopened navigator list and query 4 must still have fetched fewer than
    // 1000 rows.
    QVERIFY(p.ws->query(3).fetchedRowCount() < 1000);
    QVERIFY(p.ws->query(4).fetchedRowCount() < 1000);
}

// QTEST_MAIN builds the application object the widgets need and runs every slot of the class in
// order.
QTEST_MAIN(EditTabTest)
#include "tst_edittab.moc"
