// The "Reports" tab: its loading step, the panels' open and close buttons, the six
// count-and-list buttons and the report grid.
#include "app/MainWindow.h"
#include "reporting/ReportsTab.h"
#include "store/Dataset.h"
#include "support/Clerk.h"
#include "ui/ClockDates.h"
#include "ui/DataGrid.h"
#include "ui/PageControl.h"
#include "ui/Workspace.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// A Clerk that builds a fresh database in its constructor, so a test can add employees before
// start() and have them present when the tab first loads.
class Program : public Clerk {
public:
    Program() { program.createDatabase(); }

    // Logs in first and only then takes the Reports tab, so reports stays null until this runs and
    // every helper that reads it must come after.
    void start() {
        startLoggedIn();
        reports = &ws->tab<ReportsTab>();
    }
    void chooseReports() { chooseTab(QStringLiteral("Reports")); }
    void clickNamed(const QString& name) { Clerk::clickNamed(reports, name); }
    // A US date counted from the program's today, as the lists count.
    QString usDate(int years, int days = 0) const {
        // Years are added before days, so with the fixed today of 2024-06-01 the call usDate(-1,
        // 1) gives 2023-06-02, written as 06/02/2023.
        return program.clock.today().addYears(years).addDays(days).toString(
            QStringLiteral("MM/dd/yyyy"));
    }
    // The report grid's column titles, in the order the grid shows them.
    QStringList gridTitles() const { return Clerk::gridTitles(reports->DBGrid8); }
    // The column's values, sorted.
    QStringList gridColumn(int column) const {
        // Sorting makes the comparison independent of the order in which the report query returns
        // its rows.
        QStringList values = Clerk::gridColumn(reports->DBGrid8, column);
        values.sort();
        return values;
    }
    // How SQLite runs the report query now held by SQLQuery10.
    QString reportPlan() {
        // A second dataset on the same connection, so the plan is worked out against the same
        // tables and indexes the report uses.
        Dataset plan(ws->connection, QStringLiteral("Plan"));
        // Prefixes whatever SQL query 10 holds at the moment, so the plan is that of the list
        // button clicked last.
        plan.setSql(QStringLiteral("EXPLAIN QUERY PLAN ") + ws->query(10).sql());
        // The plan statement shares the report's SQL, so it is given the same dates from the
        // program clock before it is opened.
        ClockDates::bind(plan, program.clock.today());
        plan.open();
        QStringList steps;
        // Each plan row carries one step in its detail column; joined with "; " they form one
        // string that also serves as the failure text.
        for (; !plan.eof(); plan.next())
            steps << plan.field(QStringLiteral("detail"));
        return steps.join(QLatin1String("; "));
    }

    // Null until start() has run.
    ReportsTab* reports = nullptr;
};

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the rows that the slot of
// the same name then runs once per row.
class ReportsTabTest : public QObject {
    Q_OBJECT

private slots:
    void startState();
    void loadingStep();
    void panelButtons_data();
    void panelButtons();
    void statusLists_data();
    void statusLists();
    void largeTableStaysInstant();
    void gridReportsAFailedReadOnce();
};

// Checks captions, what starts hidden and where the picture buttons sit, all before any button is
// clicked.
void ReportsTabTest::startState() {
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    p.start();
    ReportsTab* r = p.reports;
    // The Reports page is expected at index 7 of the page control.
    QCOMPARE(p.main->PageControl1->tabText(7), QStringLiteral("Reports"));
    // The grid is bound to query 10 from the start, before any list has filled it.
    QCOMPARE(r->DBGrid8->dataset(), &p.ws->query(10));
    const QList<QPair<QAbstractButton*, QString>> captions = {
        {r->BitBtn11, "Employee Reports"},
        {r->ListActive, "All Active"},
        {r->ListInactive, "All Inactive"},
        {r->ListRetired, "All Retired"},
        {r->ListDead, "All Deceased"},
        {r->AllunionBtn, "All Union"},
        {r->ListLessthanYear, "Less Than 1 Year"},
        {r->yearsofservBtn, "Years of Service"},
        {r->FixDeathDate, "Change Death Date"},
        {r->EEOCBtn, "EEOC "},
        {r->CloseEmpReports, "Cancel"},
        {r->CloseReportBtn, "Close Report"},
        {r->PrintDispReport, "Print Report"},
        {r->ChangeDeathOK, "OK"},
        {r->CloseDeath, "Close"}};
    // Each caption is compared exactly, trailing spaces included.
    for (const auto& [button, caption] : captions)
        QCOMPARE(button->text(), caption);
    QCOMPARE(r->DeathNum->text(), QStringLiteral("ID#"));
    QVERIFY(r->DeathNum->isReadOnly());

    // Widgets only report themselves visible once their page is shown, so this must come before
    // the visibility checks.
    p.main->PageControl1->showPage(r);
    QVERIFY(r->BitBtn11->isVisible());
    for (QWidget* hidden :
         QList<QWidget*>{r->EReports, r->DBGrid8, r->CloseReportBtn, r->EventsPanel, r->DatesPanel1,
                         r->DepenRepPanel, r->DeathPanel, r->PrintDispReport, r->StartDateParam,
                         r->EndDateParam, r->ManyParam})
        QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
    // A picture button under each list button of the panel.
    r->EReports->show();
    // Lets the panel lay out its children so the geometries compared below are final.
    QCoreApplication::processEvents();
    const QList<QPair<QPushButton*, QToolButton*>> prints = {
        {r->ListActive, r->PrintActive},        {r->ListInactive, r->SpeedButton2},
        {r->ListRetired, r->SpeedButton3},      {r->ListDead, r->SpeedButton4},
        {r->ListLessthanYear, r->SpeedButton5}, {r->AllunionBtn, r->SpeedButton6},
        {r->yearsofservBtn, r->SpeedButton7},   {r->EEOCBtn, r->SpeedButton8}};
    // Each picture button must lie under its list button: its top at or below the list button's
    // bottom, and its horizontal centre strictly between that button's left and right edges.
    for (const auto& [list, print] : prints) {
        QCOMPARE(print->parentWidget(), r->EReports);
        QVERIFY(print->isVisible());
        // The button passes if it has no caption or shows only its icon.
        QVERIFY(print->text().isEmpty() || print->toolButtonStyle() == Qt::ToolButtonIconOnly);
        QVERIFY2(print->geometry().top() >= list->geometry().bottom() &&
                     print->geometry().center().x() > list->geometry().left() &&
                     print->geometry().center().x() < list->geometry().right(),
                 qPrintable(print->objectName()));
    }
    // The main window's size is checked against a fixed 1025 by 696.
    QCOMPARE(p.main->size(), QSize(1025, 696));
}

// The tab's loading step runs when the tab is chosen: it fills the two date labels and copies the
// current employee's ID into the other ID boxes.
void ReportsTabTest::loadingStep() {
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    p.program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bob"), QStringLiteral("Day"));
    p.start();
    // The current employee changes on another tab; the boxes follow at the tab change.
    p.ws->idBox(1)->setText(QStringLiteral("1001"));
    for (int box : {2, 3, 6})
        p.ws->idBox(box)->setText(QStringLiteral("old"));
    // Still its design text here, which shows the loading step has not yet run.
    QCOMPARE(p.reports->Tab9ID->text(), QStringLiteral("Tab9ID"));
    p.chooseReports();
    // Loading must raise no message box.
    QCOMPARE(p.program.messages.texts(), QStringList());
    // The program clock is fixed at 2024-06-01; this label uses ISO form, while the next follows
    // the system locale's short date format.
    QCOMPARE(p.reports->Label77->text(), QStringLiteral("Today is 2024-06-01 Traditional ISO"));
    QCOMPARE(p.reports->Label142->text(),
             QStringLiteral("Today is ") +
                 QLocale::system().toString(QDate(2024, 6, 1), QLocale::ShortFormat) +
                 QStringLiteral(" United States"));
    // Box 9 is checked too, alongside the three that held stale text.
    for (int box : {2, 3, 6, 9})
        QCOMPARE(p.ws->idBox(box)->text(), QStringLiteral("1001"));
}

// Each row names the clicked button, the widgets forced visible before the click, those still
// visible afterwards, and whether the report query ends up closed.
void ReportsTabTest::panelButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("shownBefore");
    QTest::addColumn<QStringList>("shownAfter");
    QTest::addColumn<bool>("reportClosed");
    const QStringList all = {"EReports", "EventsPanel",    "DatesPanel1",    "DepenRepPanel",
                             "DBGrid8",  "CloseReportBtn", "PrintDispReport"};
    // Employee Reports hides the three other panels and closes and empties the report, while the
    // grid and its buttons stay shown.
    QTest::newRow("Employee Reports")
        << "BitBtn11" << all
        << QStringList{"EReports", "DBGrid8", "CloseReportBtn", "PrintDispReport"} << true;
    // Cancel hides only EReports and DatesPanel1 and leaves the report open.
    QTest::newRow("Cancel") << "CloseEmpReports" << all
                            << QStringList{"EventsPanel", "DepenRepPanel", "DBGrid8",
                                           "CloseReportBtn", "PrintDispReport"}
                            << false;
    // Close Report hides the grid, its two buttons and DepenRepPanel, yet the query stays open
    // with its row.
    QTest::newRow("Close Report") << "CloseReportBtn" << all
                                  << QStringList{"EReports", "EventsPanel", "DatesPanel1"} << false;
}

// Fills the report with one active employee first, so a closed report can be seen as the row count
// dropping from 1 to 0.
void ReportsTabTest::panelButtons() {
    QFETCH(QString, button);
    QFETCH(QStringList, shownBefore);
    QFETCH(QStringList, shownAfter);
    QFETCH(bool, reportClosed);
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                          QString(), QString(), QStringLiteral("Active"));
    p.start();
    p.chooseReports();
    p.click(p.reports->BitBtn11);
    p.click(p.reports->ListActive);
    QCOMPARE(p.reports->DBGrid8->model()->rowCount(), 1);
    // Every widget in shownBefore is forced visible, so whatever becomes hidden was hidden by the
    // clicked button alone.
    for (const QString& name : shownBefore)
        child<QWidget>(p.reports, name)->show();
    // Drops the count message from ListActive, so only messages from the clicked button are
    // compared.
    p.program.messages.clear();

    p.clickNamed(button);
    QCOMPARE(p.program.messages.texts(), QStringList());
    for (const QString& name : shownBefore)
        QVERIFY2(child<QWidget>(p.reports, name)->isVisible() == shownAfter.contains(name),
                 qPrintable(name));
    // reportClosed true means the query is closed and the grid has no rows; false means the query
    // stays open and keeps its one row.
    QCOMPARE(p.ws->query(10).isOpen(), !reportClosed);
    QCOMPARE(p.reports->DBGrid8->model()->rowCount(), reportClosed ? 0 : 1);
}

// Columns: the button, the message prefix to which the count is appended, the grid titles, and the
// sorted IDs expected in the first column.
void ReportsTabTest::statusLists_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("ids");
    // Only exact "Active" counts: 1001 and 1008 match, while 1002 with "active" does not.
    QTest::newRow("All Active") << "ListActive"
                                << "Number Of Active Employees Are "
                                << QStringList{"IDNumber", "Status", "FirstName", "MiddleName",
                                               "LastName"}
                                << QStringList{"1001", "1008"};
    QTest::newRow("All Inactive") << "ListInactive"
                                  << "Number Of Inactive Employees Are "
                                  << QStringList{"IDNumber", "FirstName", "MiddleName", "LastName",
                                                 "TermDate"}
                                  << QStringList{"1003"};
    QTest::newRow("All Retired") << "ListRetired"
                                 << "Number Of Retired Employees Are "
                                 << QStringList{"IDNumber", "FirstName", "MiddleName", "LastName",
                                                "TermDate"}
                                 << QStringList{"1005"};
    // The fixture gives deceased rows a DeathDate, shown as the last column here.
    QTest::newRow("All Deceased") << "ListDead"
                                  << "Number Of Deceased Employees Are "
                                  << QStringList{"IDNumber", "FirstName", "MiddleName",
                                                 "LastName", "TermDate",  "DeathDate"}
                                  << QStringList{"1006", "1009"};
    // Payroll must be exactly "Union": 1001, 1003 and 1006 match, while 1004 with "union" does
    // not.
    QTest::newRow("All Union") << "AllunionBtn"
                               << "Number Of Union Employees Are "
                               << QStringList{"IDNumber", "FirstName", "MiddleName",
                                              "LastName", "Status",    "HireDate"}
                               << QStringList{"1001", "1003", "1006"};
    // Hire dates within a year: 1005 (yesterday) and 1009 (a year ago plus one day); 1007, hired
    // exactly a year ago, is left out, and statuses such as Retired and Deceased do not matter.
    QTest::newRow("Less Than 1 Year")
        << "ListLessthanYear"
        << "Employees with less then 1 year service: "
        << QStringList{"IDNumber", "FirstName", "LastName", "HireDate"}
        << QStringList{"1005", "1009"};
}

// Runs each list button twice: once on the nine-employee fixture, then on an empty table.
void ReportsTabTest::statusLists() {
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, ids);
    Program p;
    // Status and payroll are matched exactly; "hired within a year" looks at no status.
    const QString yesterday = p.usDate(0, -1);
    const QString yearAgo = p.usDate(-1);
    const QString yearAgoNextDay = p.usDate(-1, 1);
    // One row per employee; hire is a QString because three rows use dates computed from the
    // program clock.
    const struct {
        const char* id;
        const char* status;
        const char* payroll;
        QString hire;
    } employees[] = {{"1001", "Active", "Union", "03/15/2010"},
                     {"1002", "active", "Hourly", "03/15/2010"},
                     {"1003", "InActive", "Union", "04/01/2015"},
                     {"1004", "INACTIVE", "union", ""},
                     {"1005", "Retired", "", yesterday},
                     {"1006", "Deceased", "Union", ""},
                     {"1007", "PartTime", "", yearAgo},
                     {"1008", "Active", "", ""},
                     {"1009", "Deceased", "Salaried", yearAgoNextDay}};
    // One statement: each fixture statement is a transaction of its own, synced to disk.
    QStringList rows;
    // Seven bound values per row, in the order of the seven placeholders; LastName and TermDate
    // are written as literals.
    QVariantList values;
    int record = 0;
    for (const auto& e : employees) {
        ++record;
        // Empty text becomes SQL NULL, so a row such as 1008 has no payroll or hire date rather
        // than an empty string.
        auto orNull = [](const QString& text) {
            return text.isEmpty() ? QVariant() : QVariant(text);
        };
        const QString status = QString::fromLatin1(e.status);
        rows << QStringLiteral("(?, ?, ?, 'Last', ?, ?, ?, '01/31/2024', ?)");
        // RecordNum follows fixture order from 1, and first names run First1, First2 and so on.
        values << record << QString::fromLatin1(e.id) << QStringLiteral("First%1").arg(record)
               << status << orNull(QString::fromLatin1(e.payroll)) << orNull(e.hire)
               << orNull(status == QLatin1String("Deceased") ? QStringLiteral("05/05/2024")
                                                             : QString());
    }
    // The nine rows go in as a single INSERT with all their values bound together.
    p.program.exec(QStringLiteral("INSERT INTO Employee (RecordNum, IDNumber, FirstName, LastName, "
                                  "Status, Payroll, HireDate, TermDate, DeathDate) VALUES ") +
                       rows.join(QLatin1Char(',')),
                   values);
    p.start();
    p.chooseReports();

    // With the employees above, then with none: the count, then the list under its titles.
    for (const QStringList& expected : {ids, QStringList()}) {
        // The second pass empties the table, so the message must end in 0 and the first column
        // must be empty while the titles stay the same.
        if (expected.isEmpty())
            p.run(QStringLiteral("DELETE FROM Employee"));
        // A list button hides EReports, so each pass opens it again before clicking.
        p.click(p.reports->BitBtn11);
        QVERIFY(p.reports->EReports->isVisible());
        p.program.messages.clear();

        p.clickNamed(button);
        // The message is the prefix followed by the count, e.g. "Number Of Active Employees Are 2"
        // on the first pass.
        QCOMPARE(p.program.messages.texts(),
                 QStringList{message + QString::number(expected.size())});
        QVERIFY(!p.reports->EReports->isVisible());
        QVERIFY(p.reports->DBGrid8->isVisible());
        QVERIFY(p.reports->CloseReportBtn->isVisible());
        QCOMPARE(p.gridTitles(), titles);
        QCOMPARE(p.gridColumn(0), expected);
    }
    // One index lookup, so the list stays instant on a large table (SQLite's plan).
    if (TestProgram::onServer())
        return;
    // The plan is read for the SQL of the list just clicked, after the second pass emptied the
    // table.
    const QString plan = p.reportPlan();
    // Either index form passes; the covering form means SQLite reads the rows from the index
    // alone.
    QVERIFY2(plan.contains(QLatin1String("USING INDEX")) ||
                 plan.contains(QLatin1String("USING COVERING INDEX")),
             qPrintable(plan));
}

// 100000 employees, every tenth of them Retired, so All Active must count 90000 and list them
// quickly.
void ReportsTabTest::largeTableStaysInstant() {
    Program p;
    // A recursive CTE produces i from 1 to 100000 and inserts all rows in one statement, with IDs
    // from 100001 up.
    p.program.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "INSERT INTO Employee (RecordNum, IDNumber, FirstName, LastName, Status, Payroll, "
        "HireDate) SELECT i, CAST(100000 + i AS TEXT), 'First' || i, 'Last' || i, "
        "CASE WHEN i % 10 = 0 THEN 'Retired' ELSE 'Active' END, 'Union', '03/04/2005' FROM n"));
    p.start();
    p.chooseReports();
    p.click(p.reports->BitBtn11);
    p.program.messages.clear();
    // Times the click alone, count and list together, against a bound of 1.5 seconds.
    QElapsedTimer timer;
    timer.start();
    p.click(p.reports->ListActive);
    QVERIFY2(timer.elapsed() < 1500, "count and list");
    QCOMPARE(p.program.messages.texts(),
             QStringList{QStringLiteral("Number Of Active Employees Are 90000")});
    // The grid fetched only what it shows.
    QVERIFY(p.ws->query(10).fetchedRowCount() < 1000);
    // For All Active the second column is Status, so the first row must read "Active".
    QCOMPARE(p.reports->DBGrid8->model()->index(0, 1).data().toString(), QStringLiteral("Active"));
}

// The report grid reads shown rows again from the file; a read that fails reaches the clerk in
// one error box, and the program goes on.
void ReportsTabTest::gridReportsAFailedReadOnce() {
    Program p;
    // 1500 active rows, all with the same last name.
    p.program.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
        "INSERT INTO Employee (RecordNum, IDNumber, LastName, Status) "
        "SELECT i, CAST(1000 + i AS TEXT), 'Last', 'Active' FROM n"));
    p.start();
    p.chooseReports();
    p.click(p.reports->BitBtn11);
    p.clickNamed(QStringLiteral("ListActive"));
    DataGrid* grid = p.reports->DBGrid8;
    QCOMPARE(p.gridColumn(0).size(), 1500); // the first rows are no longer kept decoded
    p.program.messages.clear();
    {
        // ReadDenied exists only inside these braces, so reads of Employee are denied only during
        // the repaints below.
        ReadDenied denied(p.program, p.ws->connection, QStringLiteral("Employee"));
        // Scrolling back to the top and repainting makes the grid read those rows again;
        // QTRY_COMPARE waits until exactly one error has arrived.
        grid->scrollToTop();
        grid->viewport()->repaint();
        QTRY_COMPARE(p.program.messages.errors().size(), 1);
        // A second scroll and repaint while reads are still denied must not add another error box;
        // the short wait gives one time to appear if it would.
        grid->scrollTo(grid->model()->index(20, 0));
        grid->viewport()->repaint();
        QTest::qWait(20);
        QCOMPARE(p.program.messages.errors().size(), 1);
    }
    // Once the braces end, the one error is still the only message of any kind.
    QCOMPARE(p.program.messages.texts().size(), 1);
    // The window stays up and the report can still be closed normally.
    QVERIFY(p.main->isVisible());
    p.click(p.reports->CloseReportBtn);
    QVERIFY(!grid->isVisible());
}

QTEST_MAIN(ReportsTabTest)
#include "tst_reportstab.moc"
