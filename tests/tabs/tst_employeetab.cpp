// The "Employee" tab: the loading step, the navigator over the employee list, the record
// search, picking and selecting a found employee, and the SS# toggle.
#include "app/MainWindow.h"
#include "employee/EditTab.h"
#include "employee/EmployeeTab.h"
#include "store/DateText.h"
#include "support/Clerk.h"
#include "support/QueryPlans.h"
#include "ui/DataGrid.h"
#include "ui/ErrorGuard.h"
#include "ui/RadioGroup.h"
#include "ui/ReadOnlyBox.h"
#include "ui/RecordNavigator.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// Each value is the item index in RadioGroup3, so `find()` can look the item up by its text.
// NoFilter (-1) makes `find()` click no item, which leaves the group with no choice, the same as
// at start (itemIndex -1).
enum Filter { ByLastName = 0, ById = 1, BySsNum = 2, NotUsed = 3, NoFilter = -1 };

// The prompt expected when Find is pressed with no filter item chosen. In findPrompts it comes
// before kNoTermPrompt when both are missing.
const QString kNoFilterPrompt = QStringLiteral("Select Either by Last Name, ID or SS#");
// The prompt expected when the term is empty, whatever filter is chosen. "Not Used" with no term
// still gives it, while "Not Used" with a term gives no prompt at all.
const QString kNoTermPrompt =
    QStringLiteral("YOU DID NOT ENTER A SEARCH TERM FOR THE EMPLOYEES LAST NAME, ID OR SS#");

// Both employee lists hold every employee again and stand on their first row.
void expectFullListsOnFirstRow(Workspace& ws) {
    // Query 4 is the list behind the navigator and grid, as startState shows. Query 3 is a second
    // employee list. After a load or a select, both must be back to the plain full SELECT on row
    // 0, so the narrowed SQL of an earlier search does not remain.
    for (int number : {3, 4}) {
        Dataset& list = ws.query(number);
        QVERIFY(list.isOpen());
        QCOMPARE(list.sql(), QStringLiteral("SELECT * FROM Employee"));
        QCOMPARE(list.currentRow(), 0);
    }
}

// One started program with the main window shown on the "Employee" tab.
class Running : public Clerk {
public:
    // The tab is taken from the workspace once the main window is shown, and kept as a reference
    // to the live widgets. The TestProgram passed in must therefore outlive this object. Each test
    // declares `program` before `run`, so `run` is destroyed first.
    explicit Running(TestProgram& started)
        : Clerk(started)
        , tab(startShown().workspace().tab<EmployeeTab>()) {}

    // A QVERIFY failure here returns only from this helper. QtTest still records the failure, and
    // the calling test carries on. The Insert button is absent (startState), so only the browsing
    // buttons can be pressed.
    void navigate(RecordNavigator::Button which) {
        QToolButton* button = tab.DBNavigator2->button(which);
        QVERIFY(button);
        click(button);
    }

    // "Record Search", a filter item (or none) and a term, then "Find".
    void find(int filter, const QString& term) {
        // Record Search is clicked first, as a user would. This shows Panel7 and Panel8 before the
        // filter and term are set.
        click(tab.Emp_Record_Search_Btn);
        // A negative filter skips the radio click, so the group keeps whatever item it already
        // had. The item is found by its text, so the enum order must match the group's item order.
        if (filter >= 0)
            control<QRadioButton>(tab.RadioGroup3, tab.RadioGroup3->itemText(filter))->click();
        // The term is set as plain text before Find. An empty term is what triggers kNoTermPrompt.
        tab.MainSearch->setText(term);
        click(tab.EmployeeFind);
    }

    // Always column 0. Picking a row is what fills Edit5 and gives DBGrid2Select its "Edit Record
    // ID #" caption.
    void clickRow(int row) { pickRow(tab.DBGrid2, row, 0); }

    // Find by ID, pick the first row and select it.
    void select(const QString& id) {
        // An ID search matches by prefix: "100" finds every ID from 1001 to 1005. Row 0 is the
        // first match in IDNumber index order. For an ID such as "1001" among 1001 to 1005, that
        // match is the ID itself.
        find(ById, id);
        clickRow(0);
        // The select button only acts after a pick. selectWithoutPickDoesNothing shows that
        // pressing it without one changes nothing.
        click(tab.DBGrid2Select);
    }

    void load() {
        // The loading step runs under the guard with the workspace's messages. An unreadable date
        // therefore ends up as a recorded error that the test can compare, rather than stopping
        // the test run.
        runGuarded(ws->messages, [this] { tab.load(); });
    }

    // A column of every row of the employee list.
    QStringList listColumn(const QString& name) { return queryColumn(4, name); }

    // Bound once in the constructor; every helper and test reads the tab's widgets through it.
    EmployeeTab& tab;
};

// Dates are counted back from the program's clock, the one the tab reads for age and service.
// Example: 30 * 365 = 10950 days. Any 30 years hold at least 7 leap days, or at least 10957 days,
// so that birthdate shows age "29".
QString usDaysAgo(const TestProgram& program, int days) {
    return DateText::usForm(program.clock.today().addDays(-days));
}

// The ID is appended last, so it binds the trailing `WHERE IDNumber = ?`. `values` must fill the
// `?` marks in `assignments` in order. An empty list suits assignments that hold only literals.
// `assignments` itself is formatted into the statement text through `%1`.
void setColumns(TestProgram& program, const QString& id, const QString& assignments,
                const QVariantList& values) {
    QVariantList all = values;
    all.append(id);
    program.exec(QStringLiteral("UPDATE Employee SET %1 WHERE IDNumber = ?").arg(assignments), all);
}

// Five employees with full rows, in record order 1001 to 1005.
void addFive(TestProgram& program) {
    // The names are chosen to exercise the search. "Esmond" holds "sm" but not at the start, and
    // "SMALL" differs from "Smith" and "Smythe" only in letter case. Record order gives Smith
    // 1001, Esmond 1002, SMALL 1003, Jones 1004, Smythe 1005.
    const QStringList last = {QStringLiteral("Smith"), QStringLiteral("Esmond"),
                              QStringLiteral("SMALL"), QStringLiteral("Jones"),
                              QStringLiteral("Smythe")};
    for (int i = 0; i < last.size(); ++i) {
        // The record number is i + 1 and the ID is 1001 + i, so they always differ by 1000. For
        // example, i = 2 gives record 3 and ID "1003".
        const QString id = QString::number(1001 + i);
        // Every employee gets the same birth and hire dates. Under the program clock, other tests
        // expect age "44" and service "14" from them.
        program.addEmployee(i + 1, id, QStringLiteral("First%1").arg(i + 1), last.at(i),
                            QStringLiteral("06/01/1980"), QStringLiteral("03/15/2010"),
                            QStringLiteral("Active"));
        // Each SS# ends in the employee's ID; for example, 1003 gets "123-45-1003". A full-number
        // SS# search therefore finds exactly one employee.
        setColumns(program, id,
                   QStringLiteral("Title = ?, Address1 = ?, SSNum = ?, City = 'Ames', "
                                  "State = 'IA', ZipCode = '50010'"),
                   {QStringLiteral("Title %1").arg(id), QStringLiteral("%1 Main St").arg(id),
                    QStringLiteral("123-45-%1").arg(id)});
    }
}

} // namespace

// Each slot builds its own TestProgram and database, so no state passes between tests. Each
// `_data` slot feeds rows into the slot of the same name through QFETCH.
class EmployeeTabTest : public QObject {
    Q_OBJECT

private slots:
    void startState();
    void recordSearchAndCancelShowAndHidePanels();

    void loadingStepFillsTheDisplay_data();
    void loadingStepFillsTheDisplay();
    void loadingStepWithMissingRowKeepsTheDisplay();
    void loadingStepStopsAtAnUnreadableDate();

    void navigatorNextNextRefreshNextKeepsEveryEmployee();
    void navigatorFill();
    void banner_data();
    void banner();
    void ageAroundSixInTheMorning_data();
    void ageAroundSixInTheMorning();
    void serviceUnderOneYear();
    void emptyDatesResetAgeAndService();

    void lastNameSearchIsAPrefixMatch_data();
    void lastNameSearchIsAPrefixMatch();
    void searchKinds_data();
    void searchKinds();
    void searchListsInTheIndexOrder_data();
    void searchListsInTheIndexOrder();
    void notUsedRunsNoSearch();
    void findPrompts_data();
    void findPrompts();
    void pickRowShowsMessagesAndCaption();
    void selectFillsAndMakesCurrent();
    void selectStatusFromFlags_data();
    void selectStatusFromFlags();
    void selectMatchesThePickedIdLiterally_data();
    void selectMatchesThePickedIdLiterally();
    void selectWithoutPickDoesNothing();
    void selectStopsAtAnUnreadableDate();
    void closeSearchResultsKeepsTheResult();
    void navigatingSearchResultsShowsWholeEmployees();

    void showSsToggles();
    void recordBoxIsReadOnly();
    void largeDatabaseStaysLazy();
};

// After start, the search and result panels and the SS# label are hidden, and no filter is chosen.
// Both the navigator and the grid are bound to query 4.
void EmployeeTabTest::startState() {
    TestProgram program;
    program.createDatabase();
    addFive(program);
    Running run(program);
    EmployeeTab& tab = run.tab;
    // The casts give the initializer list one element type. Label60 holds the SS#, which stays
    // hidden until "Show SS#" is clicked.
    for (QWidget* panel : {static_cast<QWidget*>(tab.Panel7), static_cast<QWidget*>(tab.Panel8),
                           static_cast<QWidget*>(tab.Panel9), static_cast<QWidget*>(tab.Label60)})
        QVERIFY(panel->isHidden());
    QCOMPARE(tab.RadioGroup3->title(), QStringLiteral("Search Filter"));
    QCOMPARE(tab.RadioGroup3->itemIndex(), -1);
    QCOMPARE(tab.RadioGroup3->count(), 4);
    QCOMPARE(tab.RadioGroup3->itemText(3), QStringLiteral("Not Used"));
    QVERIFY(tab.MainSearch->text().isEmpty());
    QCOMPARE(tab.DBGrid2Select->text(), QStringLiteral("First Select From Record Above"));
    QCOMPARE(tab.Emp_Record_Search_Btn->text(), QStringLiteral("Record Search"));
    QCOMPARE(tab.BitBtn3->text(), QStringLiteral("Close Search Results"));
    QCOMPARE(tab.Label61->text(), QStringLiteral("Show SS#"));
    QVERIFY(tab.DBNavigator2->button(RecordNavigator::Next)->isEnabled());
    QVERIFY(!tab.DBNavigator2->findChild<QToolButton*>(QStringLiteral("Insert")));
    QCOMPARE(tab.DBNavigator2->dataset(), &run.ws->query(4));
    QCOMPARE(tab.DBGrid2->dataset(), &run.ws->query(4));
    // Everything fits the window without scrolling.
    QVERIFY(run.tab.minimumSizeHint().height() <= run.tab.height());
}

// Cancel hides the two search panels but keeps the term and the filter choice, so reopening the
// search shows them again. Panel9, the result grid panel, stays hidden because no search ran.
void EmployeeTabTest::recordSearchAndCancelShowAndHidePanels() {
    TestProgram program;
    program.createDatabase();
    addFive(program);
    Running run(program);
    EmployeeTab& tab = run.tab;
    // A real mouse click through QTest, so the button's click handling runs just as it does for a
    // user.
    QTest::mouseClick(tab.Emp_Record_Search_Btn, Qt::LeftButton);
    QVERIFY(tab.Panel7->isVisible());
    QVERIFY(tab.Panel8->isVisible());
    QVERIFY(tab.Panel9->isHidden());
    tab.MainSearch->setText(QStringLiteral("kept"));
    tab.RadioGroup3->setItemIndex(ById);
    QTest::mouseClick(tab.CancelPanel7, Qt::LeftButton);
    QVERIFY(tab.Panel7->isHidden());
    QVERIFY(tab.Panel8->isHidden());
    QTest::mouseClick(tab.Emp_Record_Search_Btn, Qt::LeftButton);
    QCOMPARE(tab.MainSearch->text(), QStringLiteral("kept"));
    QCOMPARE(tab.RadioGroup3->itemIndex(), int(ById));
    QVERIFY(run.program.messages.entries.isEmpty());
}

// `statusItem` is the index expected in the edit tab's RadioGroup2 after loading. The test sets
// that group to 2 beforehand. "PartTime" therefore moves the group to 4 but leaves the start
// banner, and an unknown word changes neither.
void EmployeeTabTest::loadingStepFillsTheDisplay_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<int>("statusItem");
    // The most recent employee starts the display: "Retired" banner, status item 2.
    QTest::newRow("active") << "Active"
                            << "ACTIVE" << 0;
    QTest::newRow("inactive") << "InActive"
                              << "INACTIVE STATUS" << 1;
    QTest::newRow("retired") << "Retired"
                             << "RETIRED" << 2;
    // Only "Deceased" appends the DeathDate to the banner. The DeathDate column is set for every
    // row.
    QTest::newRow("deceased") << "Deceased"
                              << "DECEASED 01/02/2024" << 3;
    QTest::newRow("part time keeps banner") << "PartTime"
                                            << "RETIRED" << 4;
    QTest::newRow("unknown keeps both") << "Gone"
                                        << "RETIRED" << 2;
}

void EmployeeTabTest::loadingStepFillsTheDisplay() {
    QFETCH(QString, status);
    QFETCH(QString, banner);
    QFETCH(int, statusItem);
    TestProgram program;
    program.createDatabase();
    // Birth 30 * 365 days back gives age "29", because 30 years always span more than 10950 days.
    // Hire 3 * 365 days back gives the "2" that the test expects.
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                        usDaysAgo(program, 30 * 365), usDaysAgo(program, 3 * 365), status);
    setColumns(program, QStringLiteral("1001"),
               QStringLiteral("MiddleName = 'Q', Suffix = 'Jr', Title = 'Clerk', "
                              "Address1 = '1 Elm', Address2 = 'Apt 2', City = 'Ames', "
                              "State = 'IA', ZipCode = '50010', Phone1 = '(515) 555-0101', "
                              "Phone2 = '(515) 555-0102', Email = 'ann@example.com', "
                              "SSNum = '123-45-6789', DeathDate = '01/02/2024'"),
               {});
    // Bob has no dates and is added second. He is therefore the employee the tab starts on, which
    // is where the first "RETIRED" banner comes from.
    program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bob"), QStringLiteral("Roe"),
                        QString(), QString(), QStringLiteral("Retired"));
    Running run(program);
    EmployeeTab& tab = run.tab;
    QCOMPARE(tab.Label56->text(), QStringLiteral("RETIRED"));
    // RadioGroup2 is preset to 2 so that rows whose status maps to no item can be seen to leave it
    // unchanged.
    run.ws->tab<EditTab>().RadioGroup2->setItemIndex(2);
    run.find(ByLastName, QStringLiteral("L")); // leaves the list on a search result
    // The search's own message is cleared, so only the loading step's messages are checked below.
    run.program.messages.clear();
    // Kept to show that the loading step leaves the record-number box alone.
    const QString record = tab.EDRecord1->text();

    // ID box 1 is where the loading step reads the ID. Setting it loads Ann, even though the list
    // stands on a search result.
    run.ws->idBox(1)->setText(QStringLiteral("1001"));
    run.load();
    QVERIFY(run.program.messages.entries.isEmpty());
    QCOMPARE(tab.Label28->text(), QStringLiteral("1001"));
    QCOMPARE(tab.Label29->text(), QStringLiteral("Ann Q Lee Jr"));
    QCOMPARE(tab.Label34->text(), QStringLiteral("Clerk"));
    QCOMPARE(tab.Label30->text(), usDaysAgo(program, 30 * 365));
    QCOMPARE(tab.Label31->text(), QStringLiteral("29"));
    QCOMPARE(tab.Label33->text(), QStringLiteral("2"));
    QCOMPARE(tab.Label35->text(), QStringLiteral("1 Elm"));
    QCOMPARE(tab.Label36->text(), QStringLiteral("Apt 2"));
    // The loading step writes "City , State. Zip". The navigator writes "City, State Zip" (see
    // navigatorFill).
    QCOMPARE(tab.Label51->text(), QStringLiteral("Ames , IA. 50010"));
    QCOMPARE(tab.Label37->text(), QStringLiteral("(515) 555-0101"));
    QCOMPARE(tab.Label38->text(), QStringLiteral("(515) 555-0102"));
    QCOMPARE(tab.Label39->text(), QStringLiteral("ann@example.com"));
    QCOMPARE(tab.Label40->text(), status);
    QCOMPARE(tab.Label60->text(), QStringLiteral("123-45-6789"));
    QCOMPARE(tab.Label56->text(), banner);
    QCOMPARE(run.ws->tab<EditTab>().RadioGroup2->itemIndex(), statusItem);
    QCOMPARE(tab.EDRecord1->text(), record);
    // Loading a found employee resets both lists, replacing the earlier search.
    expectFullListsOnFirstRow(*run.ws);
}

// ID 9999 does not exist. The display keeps 1005, the start employee, and no message appears. The
// list closed by "Not Used" stays closed, so the lists are reopened only after the row is found.
void EmployeeTabTest::loadingStepWithMissingRowKeepsTheDisplay() {
    TestProgram program;
    program.createDatabase();
    addFive(program);
    Running run(program);
    EmployeeTab& tab = run.tab;
    run.find(NotUsed, QStringLiteral("x")); // closes the list
    run.ws->idBox(1)->setText(QStringLiteral("9999"));
    run.load();
    QVERIFY(run.program.messages.entries.isEmpty());
    QCOMPARE(tab.Label28->text(), QStringLiteral("1005"));
    QVERIFY(!run.ws->query(4).isOpen());
}

void EmployeeTabTest::loadingStepStopsAtAnUnreadableDate() {
    TestProgram program;
    program.createDatabase();
    addFive(program);
    // An empty text put in by other means is a date that cannot be read.
    program.exec(QStringLiteral("UPDATE Employee SET Birthdate = '' WHERE IDNumber = '1002'"));
    Running run(program);
    EmployeeTab& tab = run.tab;
    run.find(NotUsed, QStringLiteral("x"));
    run.ws->idBox(1)->setText(QStringLiteral("1002"));
    run.load();
    // The error quotes the unreadable text, here an empty pair of quotes.
    QCOMPARE(run.program.messages.errors(),
             QStringList{QStringLiteral("\"\" is not a valid date")});
    // The ID is already shown and the list is still closed. So the ID is written before the dates
    // are read, and the lists are reopened only after the dates are read.
    QCOMPARE(tab.Label28->text(), QStringLiteral("1002"));
    QVERIFY(!run.ws->query(4).isOpen());
}

// The list starts on row 0 even though the display shows the last employee, so the first Next
// shows 1002. Refresh keeps the current row, as 1003 appears twice. Prior on the first row stays
// put. After all of this, the list still holds all five employees.
void EmployeeTabTest::navigatorNextNextRefreshNextKeepsEveryEmployee() {
    TestProgram program;
    program.createDatabase();
    addFive(program);
    Running run(program);
    EmployeeTab& tab = run.tab;
    const QStringList expected = {QStringLiteral("1002"), QStringLiteral("1003"),
                                  QStringLiteral("1003"), QStringLiteral("1004")};
    const RecordNavigator::Button steps[] = {RecordNavigator::Next, RecordNavigator::Next,
                                             RecordNavigator::Refresh, RecordNavigator::Next};
    // Each step is checked against the expected ID at the same index, both on the display and in
    // ID box 1.
    for (int i = 0; i < 4; ++i) {
        run.navigate(steps[i]);
        QCOMPARE(tab.Label28->text(), expected.at(i));
        QCOMPARE(run.ws->idBox(1)->text(), expected.at(i));
    }
    run.navigate(RecordNavigator::Last);
    QCOMPARE(tab.Label28->text(), QStringLiteral("1005"));
    run.navigate(RecordNavigator::First);
    QCOMPARE(tab.Label28->text(), QStringLiteral("1001"));
    run.navigate(RecordNavigator::Prior);
    QCOMPARE(tab.Label28->text(), QStringLiteral("1001"));
    QCOMPARE(run.listColumn(QStringLiteral("IDNumber")).size(), 5);
    QVERIFY(run.program.messages.entries.isEmpty());
}

// The navigator builds the name as first, middle, last and suffix, each joined by one space. With
// an empty middle name and suffix, "Ann" and "Lee" give "Ann  Lee ". Birth 20 * 365 days back
// gives "19", because 20 years span at least 7304 days. Hire 5 * 365 days back gives "4", because
// 5 years span at least 1826 days.
void EmployeeTabTest::navigatorFill() {
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                        usDaysAgo(program, 20 * 365), usDaysAgo(program, 5 * 365),
                        QStringLiteral("PartTime"));
    setColumns(program, QStringLiteral("1001"),
               QStringLiteral("Title = 'Clerk', City = 'Ames', State = 'IA', "
                              "ZipCode = '50010', SSNum = '123-45-6789', Phone1 = '(515) "
                              "555-0101', Email = 'ann@example.com'"),
               {});
    program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bob"), QStringLiteral("Roe"),
                        QString(), QString(), QStringLiteral("Retired"));
    Running run(program);
    EmployeeTab& tab = run.tab;
    run.navigate(RecordNavigator::First);
    QVERIFY(run.program.messages.entries.isEmpty());
    QCOMPARE(tab.Label28->text(), QStringLiteral("1001"));
    QCOMPARE(tab.Label29->text(), QStringLiteral("Ann  Lee "));
    QCOMPARE(tab.Label34->text(), QStringLiteral("Clerk"));
    QCOMPARE(tab.Label51->text(), QStringLiteral("Ames, IA 50010"));
    QCOMPARE(tab.Label40->text(), QStringLiteral("PartTime"));
    QCOMPARE(tab.Label37->text(), QStringLiteral("(515) 555-0101"));
    QCOMPARE(tab.Label39->text(), QStringLiteral("ann@example.com"));
    QCOMPARE(tab.Label60->text(), QStringLiteral("123-45-6789"));
    QCOMPARE(tab.EDRecord1->text(), QStringLiteral("1"));
    QCOMPARE(tab.Label31->text(), QStringLiteral("19"));
    QCOMPARE(tab.Label33->text(), QStringLiteral("4"));
    // The navigator maps "PartTime" to status item 4.
    QCOMPARE(run.ws->tab<EditTab>().RadioGroup2->itemIndex(), 4);
    for (int box : {1, 2, 3})
        QCOMPARE(run.ws->idBox(box)->text(), QStringLiteral("1001"));
    // Only the boxes of the first three tabs change.
    QCOMPARE(run.ws->idBox(4)->text(), QStringLiteral("1002"));
}

// The navigator and the selection build the banner each their own way.
void EmployeeTabTest::banner_data() {
    // The navigator and selection rows cover the same combinations of the Deceased flag and
    // DeathDate. With the navigator, the empty date mask drops even the flag. With the selection,
    // a date shows only together with the flag, and even the mask is then written out.
    QTest::addColumn<bool>("bySelection");
    QTest::addColumn<QString>("deceased");
    QTest::addColumn<QString>("deathDate");
    QTest::addColumn<QString>("banner");
    QTest::newRow("navigator: neither") << false << QString() << QString() << " ";
    QTest::newRow("navigator: empty date mask") << false << QString() << "  /  /    "
                                                << "   ";
    QTest::newRow("navigator: mask wins over the flag") << false << "Deceased"
                                                        << "  /  /    "
                                                        << "   ";
    QTest::newRow("navigator: deceased") << false << "Deceased"
                                         << "01/02/2024"
                                         << "Deceased 01/02/2024";
    QTest::newRow("selection: neither") << true << QString() << QString() << "    ";
    QTest::newRow("selection: date without flag") << true << QString() << "01/02/2024"
                                                  << "    ";
    QTest::newRow("selection: deceased") << true << "Deceased"
                                         << "01/02/2024"
                                         << "Deceased  01/02/2024";
    QTest::newRow("selection: deceased, empty mask") << true << "Deceased"
                                                     << "  /  /    "
                                                     << "Deceased    /  /    ";
}

void EmployeeTabTest::banner() {
    QFETCH(bool, bySelection);
    QFETCH(QString, deceased);
    QFETCH(QString, deathDate);
    QFETCH(QString, banner);
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    // An empty test value becomes NULL, so the columns are truly NULL rather than empty text.
    setColumns(program, QStringLiteral("1001"), QStringLiteral("Deceased = ?, DeathDate = ?"),
               {deceased.isEmpty() ? QVariant() : QVariant(deceased),
                deathDate.isEmpty() ? QVariant() : QVariant(deathDate)});
    Running run(program);
    // Selection goes through find, pick and select. Refresh refills the display from the
    // navigator's current row.
    if (bySelection)
        run.select(QStringLiteral("1001"));
    else
        run.navigate(RecordNavigator::Refresh);
    QCOMPARE(run.tab.Label56->text(), banner);
}

// Per these rows, the shown age changes at 06:00: 365 days back reads "0" at 05:59:59 and "1" at
// 06:00. Ages on the days either side, 364 days at 23:59 and 366 days at midnight, show the
// boundary falls within the 365th day.
void EmployeeTabTest::ageAroundSixInTheMorning_data() {
    QTest::addColumn<int>("daysBefore");
    QTest::addColumn<QTime>("at");
    QTest::addColumn<QString>("age");
    QTest::newRow("365 days, 05:59:59") << 365 << QTime(5, 59, 59) << "0";
    QTest::newRow("365 days, 06:00") << 365 << QTime(6, 0) << "1";
    QTest::newRow("364 days, 23:59") << 364 << QTime(23, 59) << "0";
    QTest::newRow("366 days, 00:00") << 366 << QTime(0, 0) << "1";
}

void EmployeeTabTest::ageAroundSixInTheMorning() {
    QFETCH(int, daysBefore);
    QFETCH(QTime, at);
    QFETCH(QString, age);
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                        usDaysAgo(program, daysBefore));
    Running run(program);
    // The clock moves only after start, so the three paths read the new moment. Label31 is cleared
    // between paths, so each path must write the age itself.
    program.clock.moment = QDateTime(program.clock.today(), at);
    run.navigate(RecordNavigator::First);
    QCOMPARE(run.tab.Label31->text(), age);
    run.tab.Label31->clear();
    run.load();
    QCOMPARE(run.tab.Label31->text(), age);
    run.tab.Label31->clear();
    run.select(QStringLiteral("1001"));
    QCOMPARE(run.tab.Label31->text(), age);
}

// Under a year, service shows a phrase instead of "0". 800 days is just over two years, so "2".
void EmployeeTabTest::serviceUnderOneYear() {
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                        QString(), usDaysAgo(program, 200));
    program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bob"), QStringLiteral("Roe"),
                        QString(), usDaysAgo(program, 800));
    Running run(program);
    run.navigate(RecordNavigator::First);
    QCOMPARE(run.tab.Label33->text(), QStringLiteral("Less Than One Year Service"));
    run.navigate(RecordNavigator::Next);
    QCOMPARE(run.tab.Label33->text(), QStringLiteral("2"));
    run.select(QStringLiteral("1001"));
    QCOMPARE(run.tab.Label33->text(), QStringLiteral("Less Than One Year Service"));
}

// 1001 has both dates, 1002 has neither, and 1003 has only a hire date. A missing date puts back
// the label's caption, "Age" or "Years of Service". showFirst writes numbers into the labels again
// before each path, so that the reset can be seen.
void EmployeeTabTest::emptyDatesResetAgeAndService() {
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                        QStringLiteral("06/01/1980"), QStringLiteral("03/15/2010"));
    program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bob"), QStringLiteral("Roe"));
    program.addEmployee(3, QStringLiteral("1003"), QStringLiteral("Cy"), QStringLiteral("Poe"),
                        QString(), QStringLiteral("03/15/2010"));
    Running run(program);
    EmployeeTab& tab = run.tab;
    auto showFirst = [&] {
        run.navigate(RecordNavigator::First);
        QCOMPARE(tab.Label31->text(), QStringLiteral("44"));
        QCOMPARE(tab.Label33->text(), QStringLiteral("14"));
    };

    showFirst();
    run.navigate(RecordNavigator::Next);
    QCOMPARE(tab.Label28->text(), QStringLiteral("1002"));
    QCOMPARE(tab.Label31->text(), QStringLiteral("Age"));
    QCOMPARE(tab.Label33->text(), QStringLiteral("Years of Service"));
    run.navigate(RecordNavigator::Next);
    QCOMPARE(tab.Label31->text(), QStringLiteral("Age"));
    QCOMPARE(tab.Label33->text(), QStringLiteral("14"));

    showFirst();
    // Selecting an employee without dates raises no error and also puts back both captions.
    run.select(QStringLiteral("1002"));
    QVERIFY(run.program.messages.errors().isEmpty());
    QCOMPARE(tab.Label28->text(), QStringLiteral("1002"));
    QCOMPARE(tab.Label31->text(), QStringLiteral("Age"));
    QCOMPARE(tab.Label33->text(), QStringLiteral("Years of Service"));
    QCOMPARE(run.ws->idBox(1)->text(), QStringLiteral("1002"));

    showFirst();
    run.ws->idBox(1)->setText(QStringLiteral("1002"));
    run.load();
    QVERIFY(run.program.messages.errors().isEmpty());
    QCOMPARE(tab.Label31->text(), QStringLiteral("Age"));
    QCOMPARE(tab.Label33->text(), QStringLiteral("Years of Service"));
}

// The match ignores letter case and anchors at the start of the name, so "sm" skips "Esmond". "%"
// and "_" act as LIKE wildcards: "%" finds everyone, and "_mall" finds SMALL. A term with no match
// gives an empty list.
void EmployeeTabTest::lastNameSearchIsAPrefixMatch_data() {
    QTest::addColumn<QString>("term");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("sm") << "sm" << QStringList{"SMALL", "Smith", "Smythe"};
    QTest::newRow("SMI") << "SMI" << QStringList{"Smith"};
    QTest::newRow("percent finds all")
        << "%" << QStringList{"Esmond", "Jones", "SMALL", "Smith", "Smythe"};
    QTest::newRow("underscore is a wildcard") << "_mall" << QStringList{"SMALL"};
    QTest::newRow("nothing") << "zz" << QStringList{};
}

void EmployeeTabTest::lastNameSearchIsAPrefixMatch() {
    QFETCH(QString, term);
    QFETCH(QStringList, found);
    TestProgram program;
    program.createDatabase();
    addFive(program);
    Running run(program);
    run.find(ByLastName, term);
    // The message appears whether or not anything matched.
    QCOMPARE(
        run.program.messages.texts(),
        QStringList{QStringLiteral("Showing Results For All Employees Ending With Last Name ") +
                    term});
    // In the order of the index on LastName, whatever the term.
    QCOMPARE(run.listColumn(QStringLiteral("LastName")), found);
}

// The grid's columns come in an order fixed by the filter, with SSNum last for name and ID
// searches and first for SS# searches. "100" is a prefix of all five IDs. The full SS# of 1003
// finds only that employee.
void EmployeeTabTest::searchKinds_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("last name") << int(ByLastName) << "jo"
                               << "Showing Results For All Employees Ending With Last Name jo"
                               << QStringList{"FirstName", "Lastname", "IDNumber", "SSNum"}
                               << QStringList{"1004"};
    QTest::newRow("id number") << int(ById) << "100"
                               << "Requested Results For Employees With ID 100"
                               << QStringList{"IDNumber", "FirstName", "Lastname", "SSNum"}
                               << QStringList{"1001", "1002", "1003", "1004", "1005"};
    QTest::newRow("soc sec") << int(BySsNum) << "123-45-1003"
                             << "Requeted Results For The Following SS Number 123-45-1003"
                             << QStringList{"SSNum", "FirstName", "Lastname", "IDNumber"}
                             << QStringList{"1003"};
}

void EmployeeTabTest::searchKinds() {
    QFETCH(int, filter);
    QFETCH(QString, term);
    QFETCH(QString, message);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, ids);
    TestProgram program;
    program.createDatabase();
    addFive(program);
    Running run(program);
    EmployeeTab& tab = run.tab;
    // The edit tab's search box is shown first, so the test can see that a search hides it.
    run.ws->tab<EditTab>().SearchBox->show();
    run.find(filter, term);
    QCOMPARE(run.program.messages.texts(), QStringList{message});
    QCOMPARE(run.ws->query(4).fieldNames(), columns);
    QAbstractItemModel* model = tab.DBGrid2->model();
    QCOMPARE(model->columnCount(), columns.size());
    for (int column = 0; column < columns.size(); ++column)
        QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), columns.at(column));
    // The social security number shows whatever the state of "Show SS#".
    QVERIFY(!tab.DBGrid2->isColumnHidden(columns.indexOf(QStringLiteral("SSNum"))));
    QCOMPARE(run.listColumn(QStringLiteral("IDNumber")), ids);
    // After a search, the results panel is shown. The select button stays hidden until a row is
    // picked, and the prompt stands in its place.
    QVERIFY(tab.Panel9->isVisible());
    QVERIFY(tab.Panel7->isVisible());
    QVERIFY(tab.Panel8->isVisible());
    QVERIFY(run.ws->tab<EditTab>().SearchBox->isHidden());
    QVERIFY(tab.DBGrid2Select->isHidden());
    QVERIFY(tab.SelectPrompt->isVisible());
}

// `index` is the index name expected in the file's query plan. `serverIndex` is the one expected
// on a server, and an empty value skips the server plan check.
void EmployeeTabTest::searchListsInTheIndexOrder_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("serverIndex");
    QTest::addColumn<QStringList>("ids");
    // Letter case folded, equal names in record order; a NULL never matches.
    QTest::newRow("last name") << int(ByLastName) << "le"
                               << "EmployeeLastNameNoCase"
                               << "EmployeeLastNameLower"
                               << QStringList{"1001", "1004", "1003", "1002"};
    // A term that begins with a wildcard has no prefix an index could find on a server.
    QTest::newRow("last name, every one")
        << int(ByLastName) << "%"
        << "EmployeeLastNameNoCase" << QString() << QStringList{"1001", "1004", "1003", "1002"};
    // Every ID begins with "100", so all five come back in ascending ID order.
    QTest::newRow("id number") << int(ById) << "100"
                               << "EmployeeIDNumberNoCase"
                               << "EmployeeIDNumberLower"
                               << QStringList{"1001", "1002", "1003", "1004", "1005"};
    // Numbers are found by their prefixes' hashes (or, stored plain, by LIKE on the index) and
    // come in record order: sorted, the few found, as sealed numbers have no order of their own.
    // (The server's plan takes the term for both parameters, one of them a hash.)
    QTest::newRow("soc sec") << int(BySsNum) << "123"
                             << "SsnPrefixHash" << QString()
                             << QStringList{"1004", "1002", "1003", "1001"};
}

// The lists come in the order of the file's index on the searched column, on a server too, and
// both engines find the rows through the index on the searched column.
void EmployeeTabTest::searchListsInTheIndexOrder() {
    QFETCH(int, filter);
    QFETCH(QString, term);
    QFETCH(QString, index);
    QFETCH(QString, serverIndex);
    QFETCH(QStringList, ids);
    TestProgram program;
    program.createDatabase();
    program.addEmployeesOutOfIndexOrder();
    Running run(program);
    // On a server, the list's own SQL is explained with the term plus a trailing "%" as its value,
    // matching the prefix pattern. A plan must name the expected index and must not scan the whole
    // table.
    if (TestProgram::onServer()) {
        run.find(filter, term);
        if (!serverIndex.isEmpty()) {
            const QString plan =
                serverQueryPlan(program.server(), run.ws->query(4).sql(), term + QLatin1Char('%'))
                    .join(QStringLiteral("; "));
            QVERIFY2(plan.contains(serverIndex, Qt::CaseInsensitive), qPrintable(plan));
            QVERIFY2(!plan.contains(QStringLiteral("Seq Scan")), qPrintable(plan));
        }
    } else {
        // The file answers from the index, without a sort.
        sqlite3* db = run.ws->connection.handle();
        StatementLog log(db);
        run.find(filter, term);
        const QStringList searches = log.statements.filter(QStringLiteral("LIKE"));
        QVERIFY(!searches.isEmpty());
        for (const QString& sql : searches) {
            const QString plan = queryPlan(db, sql).join(QStringLiteral("; "));
            QVERIFY2(plan.contains(QStringLiteral("INDEX ") + index), qPrintable(plan));
            QVERIFY2(!plan.contains(QStringLiteral("SCAN Employee")), qPrintable(plan));
            // A temporary B-tree would mean a sort. Only the SS# search may have one, as the
            // comment in the data explains.
            QVERIFY2(filter == BySsNum || !plan.contains(QStringLiteral("TEMP B-TREE")),
                     qPrintable(plan));
        }
    }
    QVERIFY(run.program.messages.errors().isEmpty());
    QCOMPARE(run.listColumn(QStringLiteral("IDNumber")), ids);
}

// "Not Used" with a term runs no search and shows no message. It closes the list, so every
// browsing button is disabled and the results panel stays hidden.
void EmployeeTabTest::notUsedRunsNoSearch() {
    TestProgram program;
    program.createDatabase();
    addFive(program);
    Running run(program);
    EmployeeTab& tab = run.tab;
    run.find(NotUsed, QStringLiteral("Smith"));
    QVERIFY(run.program.messages.entries.isEmpty());
    QVERIFY(!run.ws->query(4).isOpen());
    QVERIFY(tab.Panel9->isHidden());
    for (auto which : {RecordNavigator::First, RecordNavigator::Prior, RecordNavigator::Next,
                       RecordNavigator::Last, RecordNavigator::Refresh})
        QVERIFY(!tab.DBNavigator2->button(which)->isEnabled());
    // Showing the tab again opens the full list.
    run.ws->idBox(1)->setText(QStringLiteral("1001"));
    run.load();
    QVERIFY(tab.DBNavigator2->button(RecordNavigator::Next)->isEnabled());
}

// With no filter, the filter prompt shows even when a term is given. "Not Used" with no term still
// gets the term prompt.
void EmployeeTabTest::findPrompts_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("neither") << int(NoFilter) << QString()
                             << QStringList{kNoFilterPrompt, kNoTermPrompt};
    QTest::newRow("no filter") << int(NoFilter) << "Smith" << QStringList{kNoFilterPrompt};
    QTest::newRow("no term") << int(ByLastName) << QString() << QStringList{kNoTermPrompt};
    QTest::newRow("not used, no term") << int(NotUsed) << QString() << QStringList{kNoTermPrompt};
}

void EmployeeTabTest::findPrompts() {
    QFETCH(int, filter);
    QFETCH(QString, term);
    QFETCH(QStringList, shown);
    TestProgram program;
    program.createDatabase();
    addFive(program);
    Running run(program);
    run.find(filter, term);
    QCOMPARE(run.program.messages.texts(), shown);
    // Even a Find refused with a prompt leaves the list closed and the results hidden.
    QVERIFY(!run.ws->query(4).isOpen());
    QVERIFY(run.tab.Panel9->isHidden());
}

// "12" is a prefix of no ID from 1001 to 1005, so only 1234 is found. Picking it posts two
// messages, shows the select button with the ID in its caption, and hides the prompt. It also
// stores the ID in the hidden Edit5 and shows the edit tab's EditRecordBtn again.
void EmployeeTabTest::pickRowShowsMessagesAndCaption() {
    TestProgram program;
    program.createDatabase();
    addFive(program);
    program.addEmployee(6, QStringLiteral("1234"), QStringLiteral("Pat"), QStringLiteral("Doe"));
    Running run(program);
    EmployeeTab& tab = run.tab;
    run.ws->tab<EditTab>().EditRecordBtn->hide();
    run.find(ById, QStringLiteral("12"));
    run.program.messages.clear();
    run.clickRow(0);
    QCOMPARE(run.program.messages.texts(),
             (QStringList{QStringLiteral("Getting Information"),
                          QStringLiteral("Resolving Information For ID 1234")}));
    QCOMPARE(tab.DBGrid2Select->text(), QStringLiteral("Edit Record ID # 1234?"));
    QVERIFY(tab.DBGrid2Select->isVisible());
    QVERIFY(tab.SelectPrompt->isHidden());
    QCOMPARE(tab.Edit5->text(), QStringLiteral("1234"));
    QVERIFY(tab.Edit5->isHidden());
    QVERIFY(!run.ws->tab<EditTab>().EditRecordBtn->isHidden());

    // Another search hides the button again; its caption names the last pick.
    run.find(ById, QStringLiteral("100"));
    QVERIFY(tab.DBGrid2Select->isHidden());
    run.clickRow(2);
    QCOMPARE(tab.DBGrid2Select->text(), QStringLiteral("Edit Record ID # 1003?"));
}

// Status is 'PartTime' while the Active flag set by addEmployee stays. Selection must show the
// flag's status, leave RadioGroup2 and the record box alone, and reset both lists.
void EmployeeTabTest::selectFillsAndMakesCurrent() {
    TestProgram program;
    program.createDatabase();
    addFive(program);
    setColumns(program, QStringLiteral("1003"),
               QStringLiteral("MiddleName = 'Q', Suffix = 'Jr', Address2 = 'Apt 2', "
                              "Phone1 = '(515) 555-0101', Phone2 = '(515) 555-0102', "
                              "Email = 'c@example.com', Status = 'PartTime'"),
               {});
    Running run(program);
    EmployeeTab& tab = run.tab;
    run.ws->tab<EditTab>().RadioGroup2->setItemIndex(1);
    run.navigate(RecordNavigator::Next); // record box "2", status choice "Active"
    // RadioGroup2 is set to 1 again after the navigator moved it, so selection can be shown to
    // leave it unchanged.
    run.ws->tab<EditTab>().RadioGroup2->setItemIndex(1);
    // Only SMALL begins with "sma", as Smith and Smythe differ at the third letter. Row 0 is
    // therefore 1003.
    run.find(ByLastName, QStringLiteral("SMA"));
    run.clickRow(0);
    run.program.messages.clear();
    QTest::mouseClick(tab.DBGrid2Select, Qt::LeftButton);
    QVERIFY(run.program.messages.entries.isEmpty());
    QCOMPARE(tab.Label28->text(), QStringLiteral("1003"));
    // Selection puts two spaces after the first name, then joins middle name, last name and suffix
    // with single spaces.
    QCOMPARE(tab.Label29->text(), QStringLiteral("First3  Q SMALL Jr"));
    QCOMPARE(tab.Label30->text(), QStringLiteral("06/01/1980"));
    QCOMPARE(tab.Label32->text(), QStringLiteral("03/15/2010"));
    QCOMPARE(tab.Label34->text(), QStringLiteral("Title 1003"));
    QCOMPARE(tab.Label35->text(), QStringLiteral("1003 Main St"));
    QCOMPARE(tab.Label36->text(), QStringLiteral("Apt 2"));
    QCOMPARE(tab.Label37->text(), QStringLiteral("(515) 555-0101"));
    QCOMPARE(tab.Label38->text(), QStringLiteral("(515) 555-0102"));
    QCOMPARE(tab.Label39->text(), QStringLiteral("c@example.com"));
    QCOMPARE(tab.Label60->text(), QStringLiteral("123-45-1003"));
    QCOMPARE(tab.Label51->text(), QStringLiteral("Ames , IA. 50010"));
    QCOMPARE(tab.Label40->text(), QStringLiteral("Active")); // from the flag, not the word
    QCOMPARE(tab.Label56->text(), QStringLiteral("    "));
    QCOMPARE(tab.Label31->text(), QStringLiteral("44"));
    QCOMPARE(tab.Label33->text(), QStringLiteral("14"));
    for (int box : {1, 2, 3})
        QCOMPARE(run.ws->idBox(box)->text(), QStringLiteral("1003"));
    // ID box 4 keeps the start value, 1005. Selection updates only the first three boxes.
    QCOMPARE(run.ws->idBox(4)->text(), QStringLiteral("1005"));
    for (QFrame* panel : {tab.Panel7, tab.Panel8, tab.Panel9})
        QVERIFY(panel->isHidden());
    QCOMPARE(tab.EDRecord1->text(), QStringLiteral("2"));
    QCOMPARE(run.ws->tab<EditTab>().RadioGroup2->itemIndex(), 1);
    expectFullListsOnFirstRow(*run.ws);
}

// Selection reads the Active, InActive and Retired flags in that order, so the last non-NULL flag
// decides. InActive is written as "In Active". With no flag set, the label keeps its text, which
// the test presets to "Kept".
void EmployeeTabTest::selectStatusFromFlags_data() {
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("inActive");
    QTest::addColumn<QString>("retired");
    QTest::addColumn<QString>("status");
    QTest::newRow("active") << "Active" << QString() << QString() << "Active";
    QTest::newRow("inactive") << QString() << "InActive" << QString() << "In Active";
    QTest::newRow("retired") << QString() << QString() << "Retired"
                             << "Retired";
    QTest::newRow("later flag wins") << "Active"
                                     << "InActive"
                                     << "Retired"
                                     << "Retired";
    QTest::newRow("none keeps the label") << QString() << QString() << QString() << "Kept";
}

void EmployeeTabTest::selectStatusFromFlags() {
    QFETCH(QString, active);
    QFETCH(QString, inActive);
    QFETCH(QString, retired);
    QFETCH(QString, status);
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    auto orNull = [](const QString& s) {
        return s.isEmpty() ? QVariant() : QVariant(s);
    };
    setColumns(program, QStringLiteral("1001"),
               QStringLiteral("Active = ?, InActive = ?, Retired = ?"),
               {orNull(active), orNull(inActive), orNull(retired)});
    Running run(program);
    run.tab.Label40->setText(QStringLiteral("Kept"));
    run.select(QStringLiteral("1001"));
    QCOMPARE(run.tab.Label40->text(), status);
}

void EmployeeTabTest::selectMatchesThePickedIdLiterally_data() {
    // The other ID comes first both in the table and in the IDNumber index, and the picked ID
    // read as a pattern matches it.
    QTest::addColumn<QString>("otherId");
    QTest::addColumn<QString>("pickedId");
    QTest::newRow("underscore") << QStringLiteral("101") << QStringLiteral("1_1");
    QTest::newRow("percent") << QStringLiteral("1!") << QStringLiteral("1%");
    QTest::newRow("percent only") << QStringLiteral("77") << QStringLiteral("%");
    // The C++ literals hold a real backslash, so both IDs contain a backslash.
    QTest::newRow("escape character") << QStringLiteral("1\\!") << QStringLiteral("1\\%");
}

void EmployeeTabTest::selectMatchesThePickedIdLiterally() {
    QFETCH(QString, otherId);
    QFETCH(QString, pickedId);
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, otherId, QStringLiteral("Alice"), QStringLiteral("Lee"));
    program.addEmployee(2, pickedId, QStringLiteral("Bob"), QStringLiteral("Lee"));
    Running run(program);
    // Both employees are named Lee, so both are listed. The other ID is first, so row 1 is the
    // picked one. Selecting must fetch exactly that ID and not the first row its text matches as a
    // pattern.
    run.find(ByLastName, QStringLiteral("Lee"));
    run.clickRow(1);
    QTest::mouseClick(run.tab.DBGrid2Select, Qt::LeftButton);
    QCOMPARE(run.tab.Label28->text(), pickedId);
    // The selection format with an empty middle name and suffix: "Bob" + two spaces + "" + " Lee"
    // + " " + "" gives "Bob   Lee ".
    QCOMPARE(run.tab.Label29->text(), QStringLiteral("Bob   Lee "));
    QCOMPARE(run.ws->currentEmployee(), pickedId);
}

// click() fires even though the button is hidden after the search. Without a pick nothing happens:
// no message, the display stays on 1005, and the four-column result list and its panel remain.
void EmployeeTabTest::selectWithoutPickDoesNothing() {
    TestProgram program;
    program.createDatabase();
    addFive(program);
    Running run(program);
    EmployeeTab& tab = run.tab;
    run.find(ByLastName, QStringLiteral("Sm"));
    run.program.messages.clear();
    tab.DBGrid2Select->click();
    QVERIFY(run.program.messages.entries.isEmpty());
    QCOMPARE(tab.Label28->text(), QStringLiteral("1005"));
    QCOMPARE(run.ws->query(4).fieldCount(), 4);
    QVERIFY(tab.Panel9->isVisible());
}

// 1002's hire date cannot be read. The ID label is already 1002 while ID box 1 still holds 1005,
// the panel is open, and the list still holds the result. So selection writes the ID, reads the
// dates and stops before updating the boxes, panels or lists.
void EmployeeTabTest::selectStopsAtAnUnreadableDate() {
    TestProgram program;
    program.createDatabase();
    addFive(program);
    program.exec(QStringLiteral("UPDATE Employee SET HireDate = '13/45/2010' "
                                "WHERE IDNumber = '1002'"));
    Running run(program);
    EmployeeTab& tab = run.tab;
    run.find(ById, QStringLiteral("1002"));
    run.clickRow(0);
    run.program.messages.clear();
    QTest::mouseClick(tab.DBGrid2Select, Qt::LeftButton);
    QCOMPARE(run.program.messages.errors(),
             QStringList{QStringLiteral("\"13/45/2010\" is not a valid date")});
    QCOMPARE(tab.Label28->text(), QStringLiteral("1002"));
    QCOMPARE(run.ws->idBox(1)->text(), QStringLiteral("1005"));
    QVERIFY(tab.Panel9->isVisible());
    QCOMPARE(run.listColumn(QStringLiteral("IDNumber")), QStringList{QStringLiteral("1002")});
}

// Closing hides every panel but keeps the four-column result list. In index order the "Sm" results
// are SMALL 1003, Smith 1001 and Smythe 1005, so Last lands on 1005.
void EmployeeTabTest::closeSearchResultsKeepsTheResult() {
    TestProgram program;
    program.createDatabase();
    addFive(program);
    Running run(program);
    EmployeeTab& tab = run.tab;
    run.find(ByLastName, QStringLiteral("Sm"));
    QTest::mouseClick(tab.BitBtn3, Qt::LeftButton);
    for (QFrame* panel : {tab.Panel7, tab.Panel8, tab.Panel9})
        QVERIFY(panel->isHidden());
    QCOMPARE(run.ws->query(4).fieldCount(), 4);
    run.navigate(RecordNavigator::Last);
    QCOMPARE(tab.Label28->text(), QStringLiteral("1005"));
    QVERIFY(run.program.messages.errors().isEmpty());
}

// From row 0 of the "100" results, Next twice reaches 1003. The display shows the title, address,
// status and banner, none of which is among the list's four columns, so the navigator's fill reads
// the whole employee. Record box "3" is the record number, and Retired maps to status item 2.
void EmployeeTabTest::navigatingSearchResultsShowsWholeEmployees() {
    TestProgram program;
    program.createDatabase();
    addFive(program);
    setColumns(program, QStringLiteral("1003"),
               QStringLiteral("Status = 'Retired', Deceased = 'Deceased', "
                              "DeathDate = '02/03/2024'"),
               {});
    Running run(program);
    EmployeeTab& tab = run.tab;
    run.find(ById, QStringLiteral("100"));
    run.program.messages.clear();
    run.navigate(RecordNavigator::Next);
    run.navigate(RecordNavigator::Next);
    QVERIFY(run.program.messages.entries.isEmpty());
    QCOMPARE(run.ws->query(4).fieldCount(), 4);
    QCOMPARE(tab.Label28->text(), QStringLiteral("1003"));
    QCOMPARE(tab.Label29->text(), QStringLiteral("First3  SMALL "));
    QCOMPARE(tab.Label34->text(), QStringLiteral("Title 1003"));
    QCOMPARE(tab.Label35->text(), QStringLiteral("1003 Main St"));
    QCOMPARE(tab.Label51->text(), QStringLiteral("Ames, IA 50010"));
    QCOMPARE(tab.Label40->text(), QStringLiteral("Retired"));
    QCOMPARE(tab.Label56->text(), QStringLiteral("Deceased 02/03/2024"));
    QCOMPARE(tab.EDRecord1->text(), QStringLiteral("3"));
    QCOMPARE(tab.Label31->text(), QStringLiteral("44"));
    QCOMPARE(run.ws->tab<EditTab>().RadioGroup2->itemIndex(), 2);
    for (int box : {1, 2, 3})
        QCOMPARE(run.ws->idBox(box)->text(), QStringLiteral("1003"));
    run.navigate(RecordNavigator::Last);
    QCOMPARE(tab.Label28->text(), QStringLiteral("1005"));
    run.navigate(RecordNavigator::First);
    QCOMPARE(tab.Label28->text(), QStringLiteral("1001"));

    // A search that found nobody leaves the display alone.
    run.find(ByLastName, QStringLiteral("zz"));
    // Next on an empty result list moves nothing, so 1001 stays.
    run.navigate(RecordNavigator::Next);
    QCOMPARE(tab.Label28->text(), QStringLiteral("1001"));
}

// The SS# label is filled even while hidden. Its state stays as set across navigating, selecting
// and loading, and only Hide_SS changes it.
void EmployeeTabTest::showSsToggles() {
    TestProgram program;
    program.createDatabase();
    addFive(program);
    Running run(program);
    EmployeeTab& tab = run.tab;
    QVERIFY(tab.Label60->isHidden());
    QCOMPARE(tab.Label60->text(), QStringLiteral("123-45-1005"));
    QTest::mouseClick(tab.Hide_SS, Qt::LeftButton);
    QVERIFY(tab.Label60->isVisible());
    run.navigate(RecordNavigator::First);
    QCOMPARE(tab.Label60->text(), QStringLiteral("123-45-1001"));
    QVERIFY(tab.Label60->isVisible());
    run.select(QStringLiteral("1002"));
    QCOMPARE(tab.Label60->text(), QStringLiteral("123-45-1002"));
    QVERIFY(tab.Label60->isVisible());
    QTest::mouseClick(tab.Hide_SS, Qt::LeftButton);
    QVERIFY(tab.Label60->isHidden());
    run.load();
    QVERIFY(tab.Label60->isHidden());
    QTest::mouseClick(tab.Hide_SS, Qt::LeftButton);
    QVERIFY(tab.Label60->isVisible());
}

void EmployeeTabTest::recordBoxIsReadOnly() {
    TestProgram program;
    program.createDatabase();
    addFive(program);
    Running run(program);
    QTest::mouseClick(run.tab.EDRecord1, Qt::LeftButton);
    // QTRY_COMPARE polls until a timeout, so the message may arrive after the click has returned.
    QTRY_COMPARE(run.program.messages.texts(),
                 QStringList{QStringLiteral("READ ONLY CANNOT BE EDITED")});
}

// The recursive CTE inserts 100000 rows with IDs 100001 to 200000. Last names rotate by i % 3: 0
// gives Smith, 1 gives Jones, 2 gives Brown, each with i appended. The SS# joins zero-padded
// pieces of i. For example, i = 12345 gives "345", "45" and "2345", so "345-45-2345".
void EmployeeTabTest::largeDatabaseStaysLazy() {
    TestProgram program;
    program.createDatabase();
    program.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "INSERT INTO Employee (RecordNum, IDNumber, FirstName, LastName, SSNum, Birthdate, "
        "HireDate, Status, Active) SELECT i, CAST(100000 + i AS TEXT), 'F' || i, "
        "CASE i % 3 WHEN 0 THEN 'Smith' || i WHEN 1 THEN 'Jones' || i ELSE 'Brown' || i END, "
        "substr(CAST(i % 1000 + 1000 AS TEXT), 2, 3) || '-' || substr(CAST(i % 100 + 100 AS TEXT), "
        "2, 2) || '-' || substr(CAST(i % 10000 + 10000 AS TEXT), 2, 4), '06/01/1980', "
        "'03/15/2010', "
        "'Active', 'Active' FROM n"));
    Running run(program);
    EmployeeTab& tab = run.tab;
    Dataset& list = run.ws->query(4);
    // Each step must fetch fewer than 1000 rows of the 100000, and the whole timed block must
    // finish within 5 seconds.
    constexpr int kFewRows = 1000;
    QElapsedTimer timer;
    timer.start();

    // The list starts on row 0 (100001). Next, Next gives 100003. Refresh stays there, Next gives
    // 100004, and Prior comes back to 100003.
    for (auto which : {RecordNavigator::Next, RecordNavigator::Next, RecordNavigator::Refresh,
                       RecordNavigator::Next, RecordNavigator::Prior})
        run.navigate(which);
    QCOMPARE(tab.Label28->text(), QStringLiteral("100003"));
    QVERIFY(list.fetchedRowCount() < kFewRows);

    run.find(ByLastName, QStringLiteral("%"));
    QVERIFY(list.fetchedRowCount() < kFewRows);
    // The Smith names with i a multiple of 3 that begin with "smith9999" are i = 9999, 99990,
    // 99993, 99996 and 99999. They are sorted here only to compare them as a set.
    run.find(ByLastName, QStringLiteral("smith9999"));
    QStringList found = run.listColumn(QStringLiteral("LastName"));
    found.sort();
    QCOMPARE(found,
             (QStringList{"Smith9999", "Smith99990", "Smith99993", "Smith99996", "Smith99999"}));
    // "15000" is a prefix only of IDs 150000 to 150009. Next from row 0 therefore shows 150001.
    run.find(ById, QStringLiteral("15000"));
    run.navigate(RecordNavigator::Next);
    QCOMPARE(tab.Label28->text(), QStringLiteral("150001"));
    // Every i ending in 9999 gives "999-99-9999", for example i = 9999 and i = 19999, so ten rows
    // share it.
    run.find(BySsNum, QStringLiteral("999-99-9999"));
    run.find(ByLastName, QStringLiteral("Brown"));
    // Selecting reopens both lists, so query 3 is checked for lazy fetching as well.
    run.clickRow(2);
    QTest::mouseClick(tab.DBGrid2Select, Qt::LeftButton);
    QVERIFY(list.fetchedRowCount() < kFewRows);
    QVERIFY(run.ws->query(3).fetchedRowCount() < kFewRows);
    run.load();
    QVERIFY(list.fetchedRowCount() < kFewRows);
    QVERIFY(run.program.messages.errors().isEmpty());
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));

    // The jump to the last row comes after the timed checks. It lands on 200000, which is i =
    // 100000.
    run.navigate(RecordNavigator::Last);
    QCOMPARE(tab.Label28->text(), QStringLiteral("200000"));
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(EmployeeTabTest)
#include "tst_employeetab.moc"
