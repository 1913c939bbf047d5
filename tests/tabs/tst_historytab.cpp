// The "History" tab: the loading step with its list latest first, the entry panel with "Other"
// chosen and its record number, and writes that keep the panel open.
#include "app/MainWindow.h"
#include "related/HistoryTab.h"
#include "support/Clerk.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/PageControl.h"
#include "ui/RadioGroup.h"
#include "ui/Workspace.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <sqlite3.h>

namespace {

// Inserts one history row for an employee. Its detail is derived from the query ID, so entry 3
// reads "Detail 3", as the list checks expect.
void addEntry(TestProgram& program, int queryId, const QString& id, const QString& date,
              const QString& type) {
    program.exec(QStringLiteral("INSERT INTO Promotions (QueryID, EmployeeID, Date, Type, Detail) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {queryId, id, date, type, QStringLiteral("Detail %1").arg(queryId)});
}

// Employees 1002 and 1001 (the current one, stored last), each with a history.
void addFixture(TestProgram& program) {
    // 1001 gets a middle name and suffix so the tab's full name can be checked. Its entries are
    // stored oldest first (2021, then 2023), so the list's latest-first order is not just stored
    // order. Entry 2 belongs to 1002 and must stay out of 1001's list.
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1002"), QStringLiteral("Bob"), QStringLiteral("Smith"));
    program.addEmployee(2, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    program.exec(QStringLiteral("UPDATE Employee SET MiddleName = 'Marie', Suffix = 'Sr' "
                                "WHERE IDNumber = '1001'"));
    addEntry(program, 1, QStringLiteral("1001"), QStringLiteral("2021-03-01"),
             QStringLiteral("NEW HIRE"));
    addEntry(program, 2, QStringLiteral("1002"), QStringLiteral("2022-01-01"),
             QStringLiteral("NEW HIRE"));
    addEntry(program, 3, QStringLiteral("1001"), QStringLiteral("2023-07-15"),
             QStringLiteral("PROMOTION"));
}

// The program logged in, standing on the "History" tab of its current employee.
class History : public Clerk {
public:
    // Logs in, settles events after each later action, and chooses the History tab so its loading
    // step runs. Messages from logging in and loading are cleared, so a test sees only those of
    // its own steps.
    explicit History(TestProgram& fixture)
        : Clerk(fixture)
        , tab(startLoggedIn().workspace().tab<HistoryTab>()) {
        afterEach = Settle::Events;
        chooseTab(QStringLiteral("History"));
        program.messages.clear();
    }

    // No settling here: the write click that follows settles events anyway.
    void chooseType(int item) { choose(tab.PromoType, item, Settle::None); }
    QList<QStringList> gridRows() const { return Clerk::gridRows(tab.DBGrid7); }
    // Every stored entry as "QueryID|EmployeeID|Date|Type|Detail", in stored order.
    QStringList stored() {
        return program
            .joined(QStringLiteral("SELECT QueryID || '|' || COALESCE(EmployeeID, '') || '|' || "
                                   "COALESCE(Date, '') || '|' || COALESCE(Type, '') || '|' || "
                                   "COALESCE(Detail, '') AS line FROM Promotions ORDER BY rowid"),
                    QStringLiteral(";"))
            .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }

    // Bound once from the logged-in workspace; it stays valid while the program under test lives.
    HistoryTab& tab;
};

} // namespace

class HistoryTabTest : public QObject {
    Q_OBJECT

private slots:
    void loadingStep();
    void addRecord();
    void writeRecord_data();
    void writeRecord();
    void twoWritesStoreTwoEqualEntries();
    void listReadsThroughAnIndex();
};

// After loading, the entry panel is hidden with no type chosen, its record and detail boxes show
// their default texts, and the name is built from all four name parts. ID boxes 2, 3 and 6 take
// 1001, the employee stored last.
void HistoryTabTest::loadingStep() {
    TestProgram program;
    addFixture(program);
    History run(program);
    HistoryTab& tab = run.tab;
    QVERIFY(tab.Panel33->isHidden());
    QCOMPARE(tab.PromoType->itemIndex(), -1);
    QCOMPARE(tab.PromoRecordNum->text(), QStringLiteral("Record"));
    QCOMPARE(tab.PromoDetail->text(), QStringLiteral("Detail"));
    QCOMPARE(tab.PromoName->text(), QStringLiteral("Ann Marie Lee Sr"));
    QCOMPARE(tab.Label160->text(), QStringLiteral("Today is 2024-06-01 ISO Format"));
    QCOMPARE(tab.Label161->text(), QStringLiteral("Today is 06/01/2024 US Format"));
    for (int box : {2, 3, 6})
        QCOMPARE(run.ws->idBox(box)->text(), QStringLiteral("1001"));

    // Header titles come from the model's horizontal header data, one per column.
    QAbstractItemModel* model = tab.DBGrid7->model();
    QStringList titles;
    for (int column = 0; column < model->columnCount(); ++column)
        titles << model->headerData(column, Qt::Horizontal).toString();
    // SQLite names a plain column by its declared name.
    QCOMPARE(titles, (QStringList{"EmployeeID", "Date", "Type", "Detail"}));
    // Only 1001's two entries appear, 2023 before 2021, though they were stored the other way
    // round. QueryID is not shown, and cells are not editable.
    QCOMPARE(run.gridRows(), (QList<QStringList>{{"1001", "2023-07-15", "PROMOTION", "Detail 3"},
                                                 {"1001", "2021-03-01", "NEW HIRE", "Detail 1"}}));
    QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(program.messages.texts().isEmpty());
}

// Nine extra entries for 1002 make twelve stored rows, so Add shows 13, one past them. Add also
// shows the ISO-date notice, and after setIds moved the current employee and ID box 2 to 1002,
// both are expected at 1001 again, with the list empty. Cancel hides the panel and stores nothing.
void HistoryTabTest::addRecord() {
    TestProgram program;
    addFixture(program);
    for (int queryId = 4; queryId <= 12; ++queryId)
        addEntry(program, queryId, QStringLiteral("1002"), QStringLiteral("2022-02-02"),
                 QStringLiteral("OTHER"));
    History run(program);
    HistoryTab& tab = run.tab;
    // Another step changed the current employee without a tab change.
    run.ws->setIds(QStringLiteral("1002"), {1, 2});

    run.click(tab.AddPromoRecord);
    QVERIFY(tab.Panel33->isVisible());
    QCOMPARE(tab.PromoRecordNum->text(), QStringLiteral("13"));
    QCOMPARE(tab.PromoType->itemIndex(), 5);
    QCOMPARE(tab.PromoType->chosenText(), QStringLiteral("Other"));
    QCOMPARE(program.messages.texts(),
             QStringList{
                 QStringLiteral("DATE INTEGRITY REQUIRES DATE IN ISO FORMAT IE: YEAR-MONTH-DAY")});
    QCOMPARE(run.ws->currentEmployee(), QStringLiteral("1001"));
    QCOMPARE(run.ws->idBox(2)->text(), QStringLiteral("1001"));
    QCOMPARE(tab.DBGrid7->model()->rowCount(), 0);

    run.click(tab.CancelPromo);
    QVERIFY(tab.Panel33->isHidden());
    QCOMPARE(run.stored().size(), 12);
}

// item is the PromoType index to choose after Add; -1 keeps the Other that Add picks. The type
// column is the stored text, in upper case and with the list's own spelling.
void HistoryTabTest::writeRecord_data() {
    QTest::addColumn<int>("item"); // -1: left at "Other"
    QTest::addColumn<QString>("type");
    QTest::newRow("left at Other") << -1 << "OTHER";
    QTest::newRow("New Hire") << 0 << "NEW HIRE";
    QTest::newRow("Promotion") << 1 << "PROMOTION";
    QTest::newRow("Demotion") << 2 << "DEMOTION";
    QTest::newRow("Transfer") << 3 << "TRANSFER";
    QTest::newRow("Latteral Change") << 4 << "LATTERAL CHANGE";
}

// With three entries stored, Add numbers the new one 4. Messages are cleared after filling so only
// the write's "Record Written" counts. The written row is the last stored, under 1001, with the
// chosen type. The panel stays open with its number and detail, and the list grows to three with
// the new 2024-05-20 entry first.
void HistoryTabTest::writeRecord() {
    QFETCH(int, item);
    QFETCH(QString, type);
    TestProgram program;
    addFixture(program);
    History run(program);
    HistoryTab& tab = run.tab;
    run.click(tab.AddPromoRecord);
    if (item >= 0)
        run.chooseType(item);
    tab.PromoDate->setText(QStringLiteral("2024-05-20"));
    tab.PromoDetail->setText(QStringLiteral("Night shift lead"));
    program.messages.clear();

    run.click(tab.WriteNewPromo);
    QCOMPARE(program.messages.texts(), QStringList{QStringLiteral("Record Written")});
    QCOMPARE(run.stored().last(),
             QStringList({"4", "1001", "2024-05-20", type, "Night shift lead"}).join('|'));
    QVERIFY(tab.Panel33->isVisible());
    QCOMPARE(tab.PromoRecordNum->text(), QStringLiteral("4"));
    QCOMPARE(tab.PromoDetail->text(), QStringLiteral("Night shift lead"));
    QCOMPARE(run.gridRows().first(), (QStringList{"1001", "2024-05-20", type, "Night shift lead"}));
    QCOMPARE(run.gridRows().size(), 3);
}

// Writing twice from one opened panel stores two identical rows, both under QueryID 4, making five
// with the three fixture rows, and reports no error. The detail stored is the box's default text
// "Detail".
void HistoryTabTest::twoWritesStoreTwoEqualEntries() {
    TestProgram program;
    addFixture(program);
    History run(program);
    run.click(run.tab.AddPromoRecord);
    // The date is stored as typed, an empty one as nothing.
    run.click(run.tab.WriteNewPromo);
    run.click(run.tab.WriteNewPromo);
    const QStringList stored = run.stored();
    QCOMPARE(stored.size(), 5);
    QCOMPARE(stored.at(3), QStringLiteral("4|1001||OTHER|Detail"));
    QCOMPARE(stored.at(4), stored.at(3));
    QCOMPARE(program.messages.errors(), QStringList());
}

// Runs the workspace's query 9 through SQLite's EXPLAIN QUERY PLAN on the raw connection handle.
// On a server that form of plan does not apply, so the test is skipped. The plan must search
// Promotions through an index and must never scan the whole table.
void HistoryTabTest::listReadsThroughAnIndex() {
    if (TestProgram::onServer())
        QSKIP("SQLite's query plans");
    TestProgram program;
    addFixture(program);
    History run(program);
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = QByteArray("EXPLAIN QUERY PLAN ") + run.ws->query(9).sql().toUtf8();
    QCOMPARE(sqlite3_prepare_v2(run.ws->connection.handle(), sql.constData(), -1, &stmt, nullptr),
             SQLITE_OK);
    QStringList steps;
    // Column 3 of each plan row is its detail text, e.g. a line starting "SEARCH Promotions USING
    // INDEX".
    while (sqlite3_step(stmt) == SQLITE_ROW)
        steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
    sqlite3_finalize(stmt);
    const QString plan = steps.join(QLatin1Char('\n'));
    QVERIFY2(plan.contains(QStringLiteral("SEARCH Promotions USING INDEX")), qPrintable(plan));
    QVERIFY2(!plan.contains(QStringLiteral("SCAN Promotions")), qPrintable(plan));
}

// QTEST_MAIN creates the application and runs each private slot of HistoryTabTest.
QTEST_MAIN(HistoryTabTest)
#include "tst_historytab.moc"
