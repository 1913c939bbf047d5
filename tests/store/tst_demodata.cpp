// The sample database: sound, every table filled, the same rows from the same seed, and in the
// program every tab opens and every list and printed report has rows.
#include "app/MainWindow.h"
#include "demo/DemoData.h"
#include "reporting/ReportsTab.h"
#include "store/DbError.h"
#include "support/TestProgram.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/PageControl.h"
#include "ui/Workspace.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// The day the sample data is built for; its ISO form also appears as a literal in the hire-date
// check below, so the two must change together.
const QDate kToday(2024, 6, 1);

// Sets only the employee count; every other DemoSize member keeps its default.
DemoSize smallSize(int employees) {
    DemoSize size;
    size.employees = employees;
    return size;
}

} // namespace

class DemoDataTest : public QObject {
    Q_OBJECT

private slots:
    void smallDemoIsSoundAndFillsEveryTable();
    void demoOpensInEveryTabAndEveryReportHasRows();
};

void DemoDataTest::smallDemoIsSoundAndFillsEveryTable() {
    TestProgram program;
    createDemoDatabase(program.databasePath(), smallSize(30), kToday, QStringLiteral("admin"),
                       QStringLiteral("walnut784"), 1000);
    // SQLite's integrity check returns the single text ok when it finds no problem.
    QCOMPARE(program.scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
             QStringLiteral("ok"));
    // Every listed table must have at least one row, even with 30 employees; the failure message
    // names the table.
    for (const char* table : {"Employee", "Dependent", "Disipline", "Attendance", "Promotions",
                              "EEOC", "Setup", "Timer"})
        QVERIFY2(program.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)))
                         .toInt() > 0,
                 table);
    QCOMPARE(program.scalar(QStringLiteral("SELECT count(*) FROM Employee")).toInt(), 30);
    QCOMPARE(program
                 .scalar(QStringLiteral("SELECT min(IDNumber) || ' ' || max(IDNumber) FROM "
                                        "Employee"))
                 .toString(),
             QStringLiteral("100001 100030"));
    // Each of the five Status values and the four Payroll values must occur at least once.
    QCOMPARE(program
                 .scalar(QStringLiteral("SELECT group_concat(Status) FROM (SELECT DISTINCT "
                                        "Status FROM Employee ORDER BY Status)"))
                 .toString(),
             QStringLiteral("Active,Deceased,InActive,PartTime,Retired"));
    QCOMPARE(program
                 .scalar(QStringLiteral("SELECT group_concat(Payroll) FROM (SELECT DISTINCT "
                                        "Payroll FROM Employee ORDER BY Payroll)"))
                 .toString(),
             QStringLiteral("Commission,Hourly,Salaried,Union"));
    QCOMPARE(program.scalar(QStringLiteral("SELECT count(DISTINCT Categories) FROM EEOC")).toInt(),
             10);
    // Fractional points, as clerks enter them.
    QVERIFY(program
                .scalar(QStringLiteral("SELECT count(*) FROM Disipline WHERE Points <> "
                                       "CAST(Points AS INTEGER)"))
                .toInt() > 0);
    // Every US date has its ISO twin, every stored date is a real one in the past.
    QCOMPARE(program
                 .scalar(QStringLiteral(
                     "SELECT count(*) FROM Employee WHERE ISOHireDate IS NOT "
                     "substr(HireDate, 7, 4) || '-' || substr(HireDate, 1, 2) || '-' "
                     "|| substr(HireDate, 4, 2) OR date(ISOBirthdate) IS NOT "
                     "ISOBirthdate OR ISOHireDate >= '2024-06-01' OR ISOBirthdate >= "
                     "ISOHireDate OR (Status = 'Deceased') <> (DeathDate IS NOT NULL)"))
                 .toInt(),
             0);
    // Dependents' ISO birthdays must come back from date() unchanged, and FullName must be first
    // and last name joined by one space.
    QCOMPARE(program
                 .scalar(QStringLiteral("SELECT count(*) FROM Dependent WHERE "
                                        "date(ISOContactBirthday) IS NOT ISOContactBirthday OR "
                                        "FullName <> ContactFName || ' ' || ContactLName"))
                 .toInt(),
             0);

    // The same seed gives the same rows; an existing file is never overwritten.
    const QString rows = QStringLiteral("SELECT group_concat(FirstName || LastName || HireDate, "
                                        "',') FROM Employee");
    // All employees' names and hire dates in one string, compared with the second file's.
    const QString first = program.scalar(rows).toString();
    TestProgram again;
    createDemoDatabase(again.databasePath(), smallSize(30), kToday, QStringLiteral("admin"),
                       QStringLiteral("walnut784"), 1000);
    QCOMPARE(again.scalar(rows).toString(), first);
    // Building into the first file again must throw DbError, and the count after it shows its 30
    // employees untouched though 5 were asked for.
    QVERIFY_THROWS_EXCEPTION(DbError, createDemoDatabase(program.databasePath(), smallSize(5),
                                                         kToday, QStringLiteral("admin"),
                                                         QStringLiteral("walnut784"), 1000));
    QCOMPARE(program.scalar(QStringLiteral("SELECT count(*) FROM Employee")).toInt(), 30);
}

void DemoDataTest::demoOpensInEveryTabAndEveryReportHasRows() {
    TestProgram program;
    // The program's clock is pinned at noon of the day the data was built for, so the program runs
    // on that same day.
    program.clock.moment = QDateTime(kToday, QTime(12, 0));
    program.databaseFollowsClock = true;
    createDemoDatabase(program.databasePath(), smallSize(120), kToday, QStringLiteral("admin"),
                       QStringLiteral("walnut784"), 1000);
    // Reports are installed before login; program.reports.shown records each report shown and is
    // checked in the loops below.
    program.installReports();
    MainWindow& main = program.startLoggedIn();
    QVERIFY(main.isVisible());
    QCOMPARE(program.messages.errors(), QStringList());
    // Opens every tab by index; no error message may appear on the way.
    for (int tab = 0; tab < main.PageControl1->count(); ++tab) {
        chooseTab(main.PageControl1, tab);
        QCOMPARE(main.PageControl1->currentIndex(), tab);
    }
    QCOMPARE(program.messages.errors(), QStringList());

    ReportsTab& reports = main.workspace().tab<ReportsTab>();
    chooseTab(main.PageControl1, main.PageControl1->indexOf(&reports));
    // A hidden button fails the test with its object name before any click.
    const auto click = [](QAbstractButton* button) {
        QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // Rows in the grid DBGrid8, or 0 while it has no model.
    const auto gridRows = [&] {
        QAbstractItemModel* model = reports.DBGrid8->model();
        return model ? model->rowCount() : 0;
    };
    // The lists of the events panel.
    const QList<QAbstractButton*> lists = {reports.btnBirthday, reports.btnAnnevers,
                                           reports.btnPossRetire};
    // Each list is opened from the events panel and closed again, so the next one starts from the
    // panel.
    for (QAbstractButton* list : lists) {
        click(reports.btnEvents);
        click(list);
        QVERIFY2(gridRows() > 0, qPrintable(list->objectName()));
        click(reports.CloseReportBtn);
    }
    // Every printed report.
    const QList<QPair<QAbstractButton*, QAbstractButton*>> prints = {
        {reports.BitBtn11, reports.PrintActive},
        {reports.BitBtn11, reports.SpeedButton2},
        {reports.BitBtn11, reports.SpeedButton3},
        {reports.BitBtn11, reports.SpeedButton4},
        {reports.BitBtn11, reports.SpeedButton5},
        {reports.BitBtn11, reports.SpeedButton6},
        {reports.BitBtn11, reports.SpeedButton7},
        {reports.BitBtn11, reports.SpeedButton8},
        {reports.OpenDepenReports, reports.SpeedButton1},
        {reports.OpenDepenReports, reports.SpeedButton9}};
    // shown is cleared first so that each print must record exactly one report, with at least one
    // row and no error.
    for (const auto& [panel, print] : prints) {
        program.reports.shown.clear();
        click(panel);
        click(print);
        QCOMPARE(program.messages.errors(), QStringList());
        QCOMPARE(program.reports.shown.size(), 1);
        QVERIFY2(program.reports.shown.first().rowCount > 0, qPrintable(print->objectName()));
    }
    // Accrued points over the last year, two points or more.
    click(reports.CalcAccruedDisipl);
    // The range ends on the pinned day and is entered as ISO text; the grid must have rows before
    // the print is checked.
    reports.StartDate1->setText(QStringLiteral("2023-06-01"));
    reports.EndDate1->setText(QStringLiteral("2024-06-01"));
    reports.HowMany->setText(QStringLiteral("2"));
    click(reports.CalculatePoints);
    QVERIFY(gridRows() > 0);
    program.reports.shown.clear();
    click(reports.PrintDispReport);
    QCOMPARE(program.reports.shown.size(), 1);
    QVERIFY(program.reports.shown.first().rowCount > 0);
    QCOMPARE(program.messages.errors(), QStringList());
}

// QTEST_MAIN makes a full application object, as the main window's widgets need one.
QTEST_MAIN(DemoDataTest)
#include "tst_demodata.moc"
