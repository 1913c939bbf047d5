// The store layer: datasets, the record write, commits and the grid over a dataset.
#include "store/Connection.h"
#include "store/DatabaseClock.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "store/LikeMatch.h"
#include "store/PasswordHash.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "support/TestProgram.h"
#include "ui/DataGrid.h"
#include "ui/DatasetModel.h"
#include "ui/RecordNavigator.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

namespace {

const QString kSecret = QStringLiteral("Open-Sesame-42");

} // namespace

class StoreTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init before every test function and cleanup after it, so each function, and each
    // data row of a data-driven function, starts with a new database and connection.
    void init();
    void cleanup();

    void namesMatchWithoutRegardToCase();
    void updateNamesExactlyOneRowOfATableWithoutKey();
    void editWithoutRowAppendsAndEmptyTextIsNull();
    void commitClosesEveryOpenDataset();
    void pendingChangesCanBeDroppedOrApplied();
    void removedRowsAreDeletedOrPutBack();
    void refusedWriteLeavesNothingPending();
    // Each slot ending in _data fills the table that QFETCH reads in the slot of the same name,
    // and that slot runs once per row.
    void failureCarriesSqliteMessage_data();
    void failureCarriesSqliteMessage();
    void parametersAreNeverSql();
    void textRoundTripsExactly_data();
    void textRoundTripsExactly();
    void rowsAreFetchedLazily();
    void rowsSteppedPastReadAsStored();
    void groupedRowsAreFetchedAsShown();
    void removeIsPendingUntilApplied_data();
    void removeIsPendingUntilApplied();
    void gridShowsDatasetByPosition();
    void gridHighlightAndDatasetMoveTogether_data();
    void gridHighlightAndDatasetMoveTogether();
    void gridReportsAFailedReadOnce();
    void navigatorFollowsDatasetState();
    void newDatabaseNeverOverwritesAFile();
    void databaseNowFollowsTheClockSource();
    void enginesAgree_data();
    void enginesAgree();
    void tlsIsSkippedOnlyForThisMachine_data();
    void tlsIsSkippedOnlyForThisMachine();
    void failedConnectionNamesTheServerButNoPassword_data();
    void failedConnectionNamesTheServerButNoPassword();

private:
    // Promotions rows 1 to count, with Detail "d1", "d2", ...
    void addPromotions(int count);
    // `grid` over `query`, opened on the Promotions rows by QueryID.
    void openPromotions(DataGrid& grid, Dataset& query);

    // Both are rebuilt for each test; a test that needs a different connection or a closed
    // database resets or replaces these itself.
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<Connection> m_connection;
};

// The recursive CTE counts i from 1 up to the bound parameter, so a count of 3 inserts (1, 'd1'),
// (2, 'd2') and (3, 'd3'). The seed row is unconditional, so a count below 1 still inserts row 1.
void StoreTest::addPromotions(int count) {
    m_program->exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "?) INSERT INTO Promotions (QueryID, Detail) SELECT i, 'd' || i FROM n"),
        {count});
}

// The grid is given the dataset before the SQL is set and the dataset opened. Ordering by QueryID
// makes row r hold Detail "d(r+1)"; for example, row 3 holds "d4".
void StoreTest::openPromotions(DataGrid& grid, Dataset& query) {
    grid.setDataset(&query);
    query.setSql(QStringLiteral("SELECT QueryID, Detail FROM Promotions ORDER BY QueryID"));
    query.open();
    grid.resize(400, 300);
}

// In implicit mode, as commitClosesEveryOpenDataset shows, opening a query starts a transaction
// and a commit closes every open dataset; the tests below rely on both.
void StoreTest::init() {
    m_program = std::make_unique<TestProgram>();
    m_program->createDatabase();
    m_connection = std::make_unique<Connection>(Connection::Mode::Implicit);
    m_program->useDatabase(*m_connection);
    m_connection->open();
}

// The connection is reset before the program, so it goes before the TestProgram whose database it
// was pointed at.
void StoreTest::cleanup() {
    m_connection.reset();
    m_program.reset();
}

// Table, column and parameter names must match whatever their letter case. The table is made in
// capitals, the SQL writes it in lower case, the parameter is declared as :rn and set as "RN", and
// fields are read and written in two more casings. The edit must still land in HIREDATE.
void StoreTest::namesMatchWithoutRegardToCase() {
    // A file from another version with its names in capitals.
    TestProgram upper;
    // This TestProgram never calls createDatabase, so its database holds only the table made here.
    upper.exec(QStringLiteral("CREATE TABLE EMPLOYEE (RECORDNUM INTEGER PRIMARY KEY, "
                              "IDNUMBER TEXT, HIREDATE TEXT)"));
    upper.exec(QStringLiteral("INSERT INTO EMPLOYEE VALUES (1, '1001', '07/04/2019')"));
    Connection connection(Connection::Mode::Implicit);
    upper.useDatabase(connection);
    connection.open();
    Dataset query(connection, QStringLiteral("q"));
    query.setSql(QStringLiteral("SELECT * FROM employee WHERE RecordNum = :rn"));
    query.setParam(QStringLiteral("RN"), 1);
    query.open();
    QCOMPARE(query.field(QStringLiteral("IDNumber")), QStringLiteral("1001"));
    QCOMPARE(query.field(QStringLiteral("Hiredate")), QStringLiteral("07/04/2019"));
    query.edit();
    query.setField(QStringLiteral("hiredate"), QStringLiteral("08/01/2020"));
    // Post leaves the change pending in the dataset, applyUpdates sends it, and commit ends the
    // transaction; the value is read back only after all three.
    query.post();
    query.applyUpdates();
    connection.commit();
    QCOMPARE(upper.scalar(QStringLiteral("SELECT HIREDATE FROM EMPLOYEE")).toString(),
             QStringLiteral("08/01/2020"));
}

// The two inserted rows are identical, so only the row's identity can pick one. Editing row 1 must
// change the second row and leave the first as it was; read by rowid, the result is the old name
// followed by the new one.
void StoreTest::updateNamesExactlyOneRowOfATableWithoutKey() {
    // Two identical contacts: only the rowid tells them apart.
    for (int i = 0; i < 2; ++i)
        m_program->exec(QStringLiteral("INSERT INTO Dependent (IDQuery, ContactFName) "
                                       "VALUES ('1001', 'Ann')"));
    Dataset query(*m_connection, QStringLiteral("q"));
    // The bound value has no wildcard, so here LIKE selects the same rows as equality would.
    query.setSql(QStringLiteral("SELECT * FROM Dependent WHERE IDQuery LIKE :id"));
    query.setParam(QStringLiteral("id"), QStringLiteral("1001"));
    query.open();
    query.next();
    // Rows are numbered from 0: open leaves the dataset on row 0, and one next moves it to row 1.
    QCOMPARE(query.currentRow(), 1);
    query.edit();
    query.setField(QStringLiteral("ContactFName"), QStringLiteral("Beth"));
    query.post();
    query.applyUpdates();
    m_connection->commit();
    QCOMPARE(m_program->joined(QStringLiteral("SELECT ContactFName FROM Dependent ORDER BY rowid")),
             QStringLiteral("Ann,Beth"));
}

// The Timer table is emptied, and edit is then called with no current row. The test expects a new
// row to be written from it. Setting an empty QString must store NULL, and an int must be stored
// as an integer.
void StoreTest::editWithoutRowAppendsAndEmptyTextIsNull() {
    Dataset query(*m_connection, QStringLiteral("q"));
    query.setSql(QStringLiteral("SELECT * from Timer"));
    // The delete runs after setSql but before open, so the dataset opens on an empty table.
    m_program->exec(QStringLiteral("DELETE FROM Timer"));
    query.open();
    QVERIFY(query.isEmpty());
    // Reading a field when there is no row returns a null QString rather than throwing.
    QCOMPARE(query.field(QStringLiteral("AutoShutoff")), QString());
    query.edit();
    query.setField(QStringLiteral("AutoShutoff"), QString());
    query.setField(QStringLiteral("ShutoffTime"), 15000);
    query.post();
    query.applyUpdates();
    m_connection->commit();
    QCOMPARE(m_program->scalar(QStringLiteral("SELECT count(*) FROM Timer")).toInt(), 1);
    QCOMPARE(m_program->scalar(QStringLiteral("SELECT AutoShutoff IS NULL FROM Timer")).toInt(), 1);
    // LongLong shows that 15000 reached the column as an integer, not as text.
    QCOMPARE(m_program->scalar(QStringLiteral("SELECT ShutoffTime FROM Timer")).typeId(),
             QMetaType::LongLong);
}

// Two datasets are opened and a third never is. A single commit must close both open ones, leave
// the unopened one closed, and end the transaction. A later open starts a new transaction.
void StoreTest::commitClosesEveryOpenDataset() {
    Dataset a(*m_connection, QStringLiteral("a"));
    Dataset b(*m_connection, QStringLiteral("b"));
    // This dataset is never opened; the commit must leave it closed and must not throw on it.
    Dataset closed(*m_connection, QStringLiteral("c"));
    a.setSql(QStringLiteral("SELECT * FROM Setup"));
    b.setSql(QStringLiteral("SELECT count(*) FROM Employee"));
    a.open();
    b.open();
    // In implicit mode, running the two opening queries is enough to make a transaction active.
    QVERIFY(m_connection->transactionActive());
    m_connection->commit();
    QVERIFY(!a.isOpen());
    QVERIFY(!b.isOpen());
    QVERIFY(!closed.isOpen());
    QVERIFY(!m_connection->transactionActive());
    a.open(); // the next query makes the transaction active again
    QVERIFY(m_connection->transactionActive());
}

// Setup already holds one account, whose UserName reads "admin" at row 0, and a second is added at
// row 1. The first part posts edits on both rows and then drops them with cancelUpdates. The
// second part edits row 1, appends without posting, and applies; the stored names must include the
// unposted edit and the unposted appended row.
void StoreTest::pendingChangesCanBeDroppedOrApplied() {
    m_program->exec(QStringLiteral("INSERT INTO Setup (UserID, UserName) VALUES ('2', 'bob')"));
    Dataset query(*m_connection, QStringLiteral("q"));
    query.setSql(QStringLiteral("SELECT UserID, UserName FROM Setup"));
    query.open();
    query.edit();
    query.setField(QStringLiteral("UserName"), QStringLiteral("root"));
    query.post();
    query.next();
    query.edit();
    query.setField(QStringLiteral("UserName"), QStringLiteral("robert"));
    query.post();
    QVERIFY(query.hasPendingUpdates());
    query.cancelUpdates();
    QVERIFY(!query.hasPendingUpdates());
    // After cancelUpdates, row 0 reads its stored name again, not the posted "root".
    QCOMPARE(query.valueAt(0, 1).toString(), QStringLiteral("admin"));

    query.moveTo(1);
    query.edit();
    query.setField(QStringLiteral("UserName"), QStringLiteral("robert"));
    // The edit on row 1 is not posted before append. The stored "robert" below shows that append
    // keeps the edit.
    query.append();
    query.setField(QStringLiteral("UserID"), QStringLiteral("3"));
    query.setField(QStringLiteral("UserName"), QStringLiteral("carol"));
    // The appended row is not posted either, yet applyUpdates writes it; the stored "carol" below
    // shows this.
    query.applyUpdates();
    m_connection->commit();
    QCOMPARE(m_program->joined(QStringLiteral("SELECT UserName FROM Setup ORDER BY UserID")),
             QStringLiteral("admin,robert,carol"));
}

// TestProgram is asked, through its arguments, to refuse inserts into Promotions whose Detail is
// 'bad', with the message "refused".
void StoreTest::refusedWriteLeavesNothingPending() {
    m_program->refuse(QStringLiteral("Promotions"), QStringLiteral("INSERT"),
                      QStringLiteral("refused"), QStringLiteral("NEW.Detail = 'bad'"));
    Dataset query(*m_connection, QStringLiteral("q"));
    // Each call sets the SQL again, opens, appends one row and runs the assignment inside
    // applyOrDiscard. With "bad", the database refuses the insert. With failInAssignment, the
    // assignment throws before anything is sent. Both cases must leave the dataset closed with
    // nothing pending.
    const auto write = [&query](const QString& detail, bool failInAssignment) {
        // WHERE 1 = 0 opens the columns with no rows, so the appended row is the only row the
        // dataset holds.
        query.setSql(QStringLiteral("SELECT QueryID, Detail FROM Promotions WHERE 1 = 0"));
        query.open();
        query.append();
        query.applyOrDiscard([&] {
            query.setField(QStringLiteral("Detail"), detail);
            if (failInAssignment)
                throw DbError(QStringLiteral("bad input"));
        });
    };
    // The refused insert reaches the caller as a DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, write(QStringLiteral("bad"), false));
    QVERIFY(!query.isOpen());
    QVERIFY(!query.hasPendingUpdates());
    // An exception thrown inside the assignment also reaches the caller as a DbError and leaves
    // the same state as a refused write.
    QVERIFY_THROWS_EXCEPTION(DbError, write(QStringLiteral("half"), true));
    QVERIFY(!query.isOpen());
    QVERIFY(!query.hasPendingUpdates());

    // The next write sends its own row only.
    write(QStringLiteral("good"), false);
    // After the commit, the table must hold "good" alone. That shows neither the refused row nor
    // the half-assigned row was kept and sent with the third write.
    m_connection->commit();
    QCOMPARE(m_program->joined(QStringLiteral("SELECT Detail FROM Promotions")),
             QStringLiteral("good"));
}

// With 200 rows and no ORDER BY, the steps are: change row 2 then remove it, remove row 0, then
// append a row and remove it. The first check is that cancelUpdates restores all 200 rows. The
// second part removes two rows, appends one and applies. The stored() check looks only at QueryIDs
// 1, 2, 3, 200 and rows with a NULL QueryID.
void StoreTest::removedRowsAreDeletedOrPutBack() {
    addPromotions(200);
    Dataset query(*m_connection, QStringLiteral("q"));
    DataGrid grid(m_program->messages);
    grid.setDataset(&query);
    query.setSql(QStringLiteral("SELECT QueryID, Detail FROM Promotions"));
    query.open();
    // Column 0 is hidden before the removes; the check after the removes requires that they do not
    // show it again.
    grid.hideColumnAt(0);
    auto shown = [&query](int rows) {
        QStringList details;
        for (int row = 0; row < rows; ++row)
            details << query.valueAt(row, 1).toString();
        return details.join(QLatin1Char(','));
    };
    // The result has the form "count:details". An appended row is given no QueryID, so it is
    // caught only by the IS NULL branch.
    auto stored = [this] {
        const QString rows = QStringLiteral("FROM Promotions WHERE QueryID IN (1, 2, 3, 200) OR "
                                            "QueryID IS NULL");
        return m_program->scalar(QStringLiteral("SELECT count(*) ") + rows).toString() +
               QLatin1Char(':') +
               m_program->joined(QStringLiteral("SELECT Detail ") + rows +
                                 QStringLiteral(" ORDER BY rowid"));
    };

    // A changed row, then an earlier one, removed before the rest is fetched; then a row
    // appended and removed again.
    query.moveTo(2);
    query.edit();
    query.setField(QStringLiteral("Detail"), QStringLiteral("changed"));
    query.post();
    // Removing the current row moves the dataset onto the row that followed it: row 2 held the
    // edited "d3", and the current row now reads "d4".
    query.remove();
    QCOMPARE(query.field(QStringLiteral("Detail")), QStringLiteral("d4"));
    query.moveTo(0);
    query.remove();
    QVERIFY(grid.isColumnHidden(0));
    query.append();
    query.setField(QStringLiteral("Detail"), QStringLiteral("new"));
    query.post();
    // 199 is 200 rows, less the two removed, plus the one appended.
    QCOMPARE(query.fetchedRowCount(), 199);
    query.remove();
    // Once the appended row is removed as well, the first three rows are d2, d4 and d5.
    QCOMPARE(shown(3), QStringLiteral("d2,d4,d5"));
    QVERIFY(query.hasPendingUpdates());

    query.cancelUpdates();
    QVERIFY(!query.hasPendingUpdates());
    // Cancelling puts back both removed rows and drops the appended one and the edit: the count is
    // 200 again and the first rows read d1 to d4.
    QCOMPARE(query.fetchedRowCount(), 200);
    QCOMPARE(shown(4), QStringLiteral("d1,d2,d3,d4"));

    query.moveTo(0);
    query.remove();
    // After row 0 (d1) is removed, position 1 holds d3, so this second remove takes d3.
    query.moveTo(1);
    query.remove();
    query.append();
    query.setField(QStringLiteral("Detail"), QStringLiteral("new"));
    query.post();
    query.applyUpdates();
    QVERIFY(!query.hasPendingUpdates());
    // d1 and d3 are deleted, d2 and d200 remain, and the appended row has a NULL QueryID. That
    // gives 3 rows, listed in rowid order.
    QCOMPARE(stored(), QStringLiteral("3:d2,d200,new"));
    // Nothing left to put back once applied.
    query.cancelUpdates();
    // After applyUpdates there is nothing left to put back: row 0 is d2 and row 1 is d4, since d3
    // is gone.
    QCOMPARE(shown(2), QStringLiteral("d2,d4"));
}

// Each row gives a failing statement with the error text SQLite reports and the text PostgreSQL
// reports.
void StoreTest::failureCarriesSqliteMessage_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("serverMessage");
    QTest::newRow("missing table") << "SELECT * FROM Nope"
                                   << "no such table: Nope"
                                   << "relation \"nope\" does not exist";
    QTest::newRow("missing column") << "SELECT Nope FROM Employee"
                                    << "no such column: Nope"
                                    << "column \"nope\" does not exist";
    QTest::newRow("syntax") << "SELEC 1"
                            << "near \"SELEC\": syntax error"
                            << "syntax error at or near \"SELEC\"";
}

void StoreTest::failureCarriesSqliteMessage() {
    QFETCH(QString, sql);
    QFETCH(QString, message);
    QFETCH(QString, serverMessage);
    Dataset query(*m_connection, QStringLiteral("q"));
    query.setSql(sql);
    try {
        query.open();
        QFAIL("no error");
    } catch (const DbError& e) {
        // The DbError must carry the engine's own text unchanged; onServer chooses which engine's
        // text is expected.
        QCOMPARE(QString::fromUtf8(e.what()), TestProgram::onServer() ? serverMessage : message);
    }
    // A failed open must not leave the dataset half open.
    QVERIFY(!query.isOpen());
}

// Three checks follow. A parameter holding a quote and a % still works as a LIKE pattern. A
// parameter that would widen the WHERE if it were spliced into the SQL matches nothing. SQL
// holding two statements raises a DbError, and the second statement never runs, so both employees
// remain.
void StoreTest::parametersAreNeverSql() {
    m_program->addEmployee(1, QStringLiteral("1001"), QStringLiteral("Pat"),
                           QStringLiteral("O'Brien"));
    m_program->addEmployee(2, QStringLiteral("1002"), QStringLiteral("Lee"),
                           QStringLiteral("Smith"));
    Dataset query(*m_connection, QStringLiteral("q"));
    query.setSql(QStringLiteral("SELECT IDNumber FROM Employee WHERE LastName LIKE :term"));
    // The quote in the bound value needs no doubling, and the trailing % still acts as a wildcard,
    // so the O'Brien row matches.
    query.setParam(QStringLiteral("term"), QStringLiteral("O'Brien%"));
    query.open();
    QCOMPARE(query.field(QStringLiteral("IDNumber")), QStringLiteral("1001"));
    query.setSql(query.sql());
    // As a bound value this is only text compared against LastName, so no row matches it.
    query.setParam(QStringLiteral("term"), QStringLiteral("x' OR '1'='1"));
    query.open();
    QVERIFY(query.isEmpty());
    query.setSql(QStringLiteral("SELECT 1; DROP TABLE Employee"));
    QVERIFY_THROWS_EXCEPTION(DbError, query.open());
    // The count is still 2, so the DROP in the refused text did not run.
    QCOMPARE(m_program->scalar(QStringLiteral("SELECT count(*) FROM Employee")).toInt(), 2);
}

// U+FEFF at the start, doubled, alone or inside a value must survive unchanged, as must other
// non-ASCII text.
void StoreTest::textRoundTripsExactly_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("leading U+FEFF") << QStringLiteral("\uFEFF1001");
    QTest::newRow("two leading U+FEFF") << QStringLiteral("\uFEFF\uFEFFAnn");
    QTest::newRow("U+FEFF only") << QStringLiteral("\uFEFF");
    QTest::newRow("U+FEFF inside") << QStringLiteral("Ann\uFEFFLee");
    QTest::newRow("other text") << QStringLiteral("Zoë Ångström 李");
}

void StoreTest::textRoundTripsExactly() {
    QFETCH(QString, text);
    // The value is bound, not written into the SQL, so the table holds exactly these characters.
    m_program->exec(QStringLiteral("INSERT INTO Employee (RecordNum, IDNumber) VALUES (1, ?)"),
                    {text});
    Dataset query(*m_connection, QStringLiteral("q"));
    query.setSql(QStringLiteral("SELECT * FROM Employee"));
    query.open();
    // The value is checked both through field by name and through valueAt by row and column index.
    QCOMPARE(query.field(QStringLiteral("IDNumber")), text);
    QCOMPARE(query.valueAt(0, query.fieldIndex(QStringLiteral("IDNumber"))).toString(), text);
    // What was read, written into another column, is the same bytes.
    query.edit();
    query.setField(QStringLiteral("Title"), query.field(QStringLiteral("IDNumber")));
    query.post();
    query.applyUpdates();
    m_connection->commit();
    // The comparison is done in SQL on the stored values, so any character dropped or added on the
    // way through the dataset would make it 0.
    QCOMPARE(m_program->scalar(QStringLiteral("SELECT Title = IDNumber FROM Employee")).toInt(), 1);
    QCOMPARE(m_program->scalar(QStringLiteral("SELECT Title FROM Employee")).toString(), text);
}

// The table holds 100000 employees, with RecordNum and IDNumber both equal to i. Opening and
// stepping twice must be quick, and fewer than 1000 rows may be fetched. Refresh, last and prior
// must then still find the right records.
void StoreTest::rowsAreFetchedLazily() {
    m_program->exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "INSERT INTO Employee (RecordNum, IDNumber, LastName) SELECT i, i, 'Name' || i FROM n"));
    Dataset query(*m_connection, QStringLiteral("q"));
    query.setSql(QStringLiteral("SELECT * FROM Employee"));
    QElapsedTimer timer;
    timer.start();
    query.open();
    query.next();
    // Two steps from row 0 land on row 2, which is the third record, with IDNumber "3".
    query.next();
    // A server sends every key of a keyed list when it opens (never the rows), so its bound
    // leaves room for that on a loaded machine.
    QVERIFY(timer.elapsed() < (TestProgram::onServer() ? 1000 : 200));
    QVERIFY2(query.fetchedRowCount() < 1000, "opening read the whole table");
    QCOMPARE(query.field(QStringLiteral("IDNumber")), QStringLiteral("3"));
    // Refresh keeps the dataset on the same record, which still reads "3".
    query.refresh();
    QCOMPARE(query.field(QStringLiteral("IDNumber")), QStringLiteral("3"));
    // last must reach record 100000 even though opening read only part of the table.
    query.last();
    QCOMPARE(query.field(QStringLiteral("IDNumber")), QStringLiteral("100000"));
    query.prior();
    QCOMPARE(query.field(QStringLiteral("IDNumber")), QStringLiteral("99999"));
}

// There are 5000 employees, and only record 3 has a Photo. The query skips record 1 and sorts
// descending, so 4999 rows come back and row r holds record 5000 − r.
void StoreTest::rowsSteppedPastReadAsStored() {
    m_program->exec(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
            "INSERT INTO Employee (RecordNum, IDNumber, LastName, Photo) "
            "SELECT i, i, 'Name' || i, CASE WHEN i = 3 THEN %1 END FROM n")
            .arg(TestProgram::onServer() ? QStringLiteral("'\\x00ff'::bytea")
                                         : QStringLiteral("x'00ff'")));
    Dataset query(*m_connection, QStringLiteral("q"));
    query.setSql(QStringLiteral("SELECT RecordNum, IDNumber, LastName, Photo FROM Employee "
                                "WHERE RecordNum > :from ORDER BY RecordNum DESC"));
    query.setParam(QStringLiteral("from"), 1);
    query.open();
    // last reads every row in one go; the rows it passes are checked below.
    query.last();
    QCOMPARE(query.fetchedRowCount(), 4999);
    // Every row, the ones stepped past without being shown included, in result order.
    for (int row : {0, 1, 2500, 4996, 4997, 4998}) {
        // For example, row 0 is record 5000, row 2500 is record 2500, and row 4998 is record 2.
        const int record = 5000 - row;
        QCOMPARE(query.valueAt(row, 0), QVariant(qint64(record)));
        QCOMPARE(query.valueAt(row, 1).toString(), QString::number(record));
        QCOMPARE(query.valueAt(row, 2).toString(), QStringLiteral("Name%1").arg(record));
    }
    // Row 4997 is record 3, the only record given a Photo. The row after it, record 4, has none
    // and reads as null.
    QCOMPARE(query.valueAt(4997, 3), QVariant(QByteArray("\x00\xff", 2)));
    QVERIFY(query.valueAt(4996, 3).isNull());

    // An edit shows at once; once applied the row reads as stored.
    query.moveTo(2500);
    query.edit();
    query.setField(QStringLiteral("LastName"), QStringLiteral("Edited"));
    query.post();
    QCOMPARE(query.valueAt(2500, 2).toString(), QStringLiteral("Edited"));
    query.applyUpdates();
    QCOMPARE(query.valueAt(2500, 2).toString(), QStringLiteral("Edited"));
    // Only the edited row changes; row 2501 is record 2499 and keeps its name.
    QCOMPARE(query.valueAt(2501, 2).toString(), QStringLiteral("Name2499"));
    // An appended row, once applied, reads back what the table stored, its new key included.
    query.append();
    query.setField(QStringLiteral("IDNumber"), QStringLiteral("new"));
    query.post();
    query.applyUpdates();
    // The appended row follows the 4999 existing rows at index 4999. It reads back RecordNum 5001,
    // which the test never set, so the value came from the table.
    QCOMPARE(query.valueAt(4999, 0), QVariant(qint64(5001)));
    QCOMPARE(query.valueAt(4999, 1).toString(), QStringLiteral("new"));
    QCOMPARE(m_program->scalar(QStringLiteral("SELECT LastName FROM Employee WHERE "
                                              "RecordNum = 2500")),
             QVariant(QStringLiteral("Edited")));
}

// A list that is not keyed (a grouping) also reads its rows as they are needed, and holds
// nothing that keeps another desk or program from writing meanwhile.
void StoreTest::groupedRowsAreFetchedAsShown() {
    // There are 300 groups of one row each. Opening fetches at most 64 of them. The table is then
    // emptied through TestProgram's own handle while the dataset is still open, and last must
    // still bring back all 300 groups as they stood at the open.
    addPromotions(300);
    Dataset query(*m_connection, QStringLiteral("q"));
    query.setSql(QStringLiteral("SELECT QueryID, count(*) AS n FROM Promotions GROUP BY QueryID "
                                "ORDER BY QueryID"));
    query.open();
    QVERIFY(query.fetchedRowCount() <= 64);
    QVERIFY(!query.allFetched());
    // This delete succeeds while the dataset is open; the count of 0 after it confirms the delete
    // took place.
    m_program->exec(QStringLiteral("DELETE FROM Promotions"));
    QCOMPARE(m_program->scalar(QStringLiteral("SELECT count(*) FROM Promotions")).toInt(), 0);
    query.last();
    QCOMPARE(query.fetchedRowCount(), 300);
    QVERIFY(query.allFetched());
    // Row 299 is the 300th group, QueryID 300. Row 150 is a group of one, like every other group.
    QCOMPARE(query.valueAt(299, 0).toInt(), 300);
    QCOMPARE(query.valueAt(150, 1).toInt(), 1);
    query.close();
}

void StoreTest::removeIsPendingUntilApplied_data() {
    // Each letter is one step. Any letter other than r, n and e counts as an append.
    QTest::addColumn<QString>("steps");  // r: remove, e: edit, a: append, n: next
    QTest::addColumn<bool>("apply");     // else cancelUpdates
    QTest::addColumn<QString>("shown");  // the dataset's names, in order
    QTest::addColumn<QString>("stored"); // the table's names, by rowid

    // Three contacts without a key, two of them identical.
    QTest::newRow("remove, apply") << "r" << true << "Bo,Bo"
                                   << "Bo,Bo";
    QTest::newRow("remove, cancel") << "r" << false << "Al,Bo,Bo"
                                    << "Al,Bo,Bo";
    // Row 0 is the first name. Next moves to row 1, the first of the two identical names, and only
    // that one row must be deleted.
    QTest::newRow("remove one of two alike") << "nr" << true << "Al,Bo"
                                             << "Al,Bo";
    QTest::newRow("remove two, cancel") << "rr" << false << "Al,Bo,Bo"
                                        << "Al,Bo,Bo";
    QTest::newRow("edit, then remove it") << "er" << true << "Bo,Bo"
                                          << "Bo,Bo";
    QTest::newRow("edit, remove, cancel") << "er" << false << "Al,Bo,Bo"
                                          << "Al,Bo,Bo";
    // A row appended and then removed before the apply leaves the table as it was.
    QTest::newRow("remove an appended row") << "ar" << true << "Al,Bo,Bo"
                                            << "Al,Bo,Bo";
    // The first row is removed and the new name is appended at the end; both the dataset and the
    // table show this once applied.
    QTest::newRow("remove, append, apply") << "ra" << true << "Bo,Bo,Cy"
                                           << "Bo,Bo,Cy";
    QTest::newRow("remove, append, cancel") << "ra" << false << "Al,Bo,Bo"
                                            << "Al,Bo,Bo";
}

void StoreTest::removeIsPendingUntilApplied() {
    QFETCH(QString, steps);
    QFETCH(bool, apply);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    // Three contacts are inserted under IDQuery '7'. The second and third are identical, so they
    // differ only by rowid.
    for (const char* name : {"Al", "Bo", "Bo"})
        m_program->exec(QStringLiteral("INSERT INTO Dependent (IDQuery, ContactFName) "
                                       "VALUES ('7', ?)"),
                        {QString::fromLatin1(name)});
    Dataset query(*m_connection, QStringLiteral("q"));
    query.setSql(QStringLiteral("SELECT ContactFName FROM Dependent WHERE IDQuery = :id"));
    query.setParam(QStringLiteral("id"), QStringLiteral("7"));
    query.open();
    // remove, next and edit act on the current row. Edit and append both post before the next
    // step.
    for (QChar step : steps) {
        if (step == u'r') {
            query.remove();
        } else if (step == u'n') {
            query.next();
        } else if (step == u'e') {
            query.edit();
            query.setField(QStringLiteral("ContactFName"), QStringLiteral("Ed"));
            query.post();
        } else {
            query.append();
            query.setField(QStringLiteral("ContactFName"), QStringLiteral("Cy"));
            query.post();
        }
    }
    // Nothing is written before the apply.
    QCOMPARE(m_program->scalar(QStringLiteral("SELECT count(*) FROM Dependent")).toInt(), 3);
    if (apply)
        query.applyUpdates();
    else
        query.cancelUpdates();
    QVERIFY(!query.hasPendingUpdates());
    // The loop below reads only fetched rows, so fetchMore runs first to bring in any row not yet
    // read.
    query.fetchMore(10);
    QStringList names;
    for (int row = 0; row < query.fetchedRowCount(); ++row)
        names << query.valueAt(row, 0).toString();
    QCOMPARE(names.join(u','), shown);
    m_connection->commit();
    QCOMPARE(m_program->joined(QStringLiteral("SELECT ContactFName FROM Dependent ORDER BY rowid")),
             stored);
}

// The grid shows the dataset's columns by position. Hiding a column and giving it a title last
// only until the next open. An edit made through the model becomes a pending update that
// applyUpdates writes. After the commit closes the dataset, the model shows no rows.
void StoreTest::gridShowsDatasetByPosition() {
    m_program->exec(QStringLiteral("INSERT INTO Dependent (IDQuery, IsEmergencyContact, "
                                   "ContactFName, ContactAddress) VALUES ('7', 'YES', 'Ann', ?)"),
                    {QString(300, QLatin1Char('x'))});
    Dataset query(*m_connection, QStringLiteral("q"));
    DataGrid grid(m_program->messages);
    grid.setDataset(&query);
    query.setSql(QStringLiteral("SELECT * FROM Dependent"));
    query.open();
    DatasetModel* model = grid.datasetModel();
    QCOMPARE(model->columnCount(), 15);
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("ContactFName"));
    grid.hideColumnAt(0);
    grid.setColumnTitle(1, QStringLiteral("Emergency Contact"));
    QVERIFY(grid.isColumnHidden(0));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Emergency Contact"));
    // Column 13 holds the 300-character address, and the model returns it in full.
    QCOMPARE(model->data(model->index(0, 13)).toString().size(), 300);

    // Each opening starts again with every column shown under its name.
    query.open();
    QVERIFY(!grid.isColumnHidden(0));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("IsEmergencyContact"));

    // setData is refused until the grid is editable; after that, the edit goes through the model
    // to the dataset.
    grid.setEditable(true);
    QVERIFY(model->setData(model->index(0, 2), QStringLiteral("Anne")));
    QVERIFY(query.hasPendingUpdates());
    query.applyUpdates();
    QCOMPARE(m_program->scalar(QStringLiteral("SELECT ContactFName FROM Dependent")).toString(),
             QStringLiteral("Anne"));
    m_connection->commit();
    // The commit closes the dataset, as commitClosesEveryOpenDataset checks, and the model then
    // reports 0 rows.
    QCOMPARE(model->rowCount(), 0);
}

// Every row starts from a click on row 1. Down leads to row 2, and down, down, up also ends on 2.
// Up leads to row 0, and Ctrl+End followed by Ctrl+Home leads to 0. For page down and Ctrl+End
// alone, row is -1; the test then only requires the highlight to have moved past row 1.
void StoreTest::gridHighlightAndDatasetMoveTogether_data() {
    QTest::addColumn<QList<int>>("keys"); // key combinations pressed after a click on row 1
    QTest::addColumn<int>("row");         // -1: wherever the grid's highlight went, not row 1
    QTest::newRow("down") << QList<int>{Qt::Key_Down} << 2;
    QTest::newRow("down, down, up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 2;
    QTest::newRow("up") << QList<int>{Qt::Key_Up} << 0;
    QTest::newRow("page down") << QList<int>{Qt::Key_PageDown} << -1;
    QTest::newRow("ctrl+end")
        << QList<int>{QKeyCombination(Qt::ControlModifier, Qt::Key_End).toCombined()} << -1;
    QTest::newRow("ctrl+end, ctrl+home")
        << QList<int>{QKeyCombination(Qt::ControlModifier, Qt::Key_End).toCombined(),
                      QKeyCombination(Qt::ControlModifier, Qt::Key_Home).toCombined()}
        << 0;
}

// However the highlight moves, the dataset's current row is the highlighted one; and a move
// of the dataset moves the highlight.
void StoreTest::gridHighlightAndDatasetMoveTogether() {
    QFETCH(QList<int>, keys);
    QFETCH(int, row);
    addPromotions(300);
    Dataset query(*m_connection, QStringLiteral("q"));
    DataGrid grid(m_program->messages);
    openPromotions(grid, query);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTRY_VERIFY(grid.model()->rowCount() > 20); // the view fetches what it shows
    // The click goes to the centre of row 1, column 1, so that row 1 is made current by the mouse
    // and not by code.
    const QRect cell = grid.visualRect(grid.model()->index(1, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(query.currentRow(), 1);

    for (int key : keys) {
        const QKeyCombination combination = QKeyCombination::fromCombined(key);
        QTest::keyClick(&grid, combination.key(), combination.keyboardModifiers());
    }
    const int highlighted = grid.currentIndex().row();
    if (row >= 0)
        QCOMPARE(highlighted, row);
    else
        QVERIFY(highlighted > 1);
    QCOMPARE(query.currentRow(), highlighted);
    // With openPromotions' ordering, row r holds "d(r+1)". For example, a highlight on row 2 must
    // read "d3".
    QCOMPARE(query.field(QStringLiteral("Detail")), QStringLiteral("d%1").arg(highlighted + 1));

    // The move in the other direction, from the dataset, must move the grid's current index too.
    query.moveTo(5);
    QCOMPARE(grid.currentIndex().row(), 5);
    // None of these moves may raise a message for the clerk.
    QCOMPARE(m_program->messages.texts(), QStringList());
}

// A row that cannot be read again while the grid paints it reaches the clerk in one error box,
// however often the grid paints; an edit whose read fails is refused with its own box.
void StoreTest::gridReportsAFailedReadOnce() {
    // Reads of Promotions are denied while the grid paints rows it has not read. Painting must
    // raise exactly one error box, and painting again must raise no second one. An edit that
    // cannot read its row raises its own box and leaves nothing pending. After the denial is
    // lifted, an open shows the rows with no new error.
    addPromotions(300);
    Dataset query(*m_connection, QStringLiteral("q"));
    DataGrid grid(m_program->messages);
    grid.setEditable(true);
    openPromotions(grid, query);
    query.moveTo(250); // rows stepped past in one go are kept as rowids only
    // first returns to row 0, so rows 1 to 249 were passed over in one step.
    query.first();
    {
        // The block bounds ReadDenied's lifetime, so the open below runs after it has gone.
        ReadDenied denied(*m_program, *m_connection, QStringLiteral("Promotions"));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The first rows may have been read with the list (on a server they are).
        grid.scrollTo(grid.model()->index(200, 0));
        grid.viewport()->repaint();
        // QTRY_COMPARE waits for the paint to run and then requires exactly one error.
        QTRY_COMPARE(m_program->messages.errors().size(), 1);
        const QString error = m_program->messages.errors().first();
        // The text may be either engine's, since both SQLite and PostgreSQL are accepted here.
        QVERIFY2(error.contains(QStringLiteral("prohibited")) ||
                     error.contains(QStringLiteral("does not exist")),
                 qPrintable(error));
        grid.scrollTo(grid.model()->index(150, 0));
        grid.viewport()->repaint();
        // The short wait lets any paint caused by the repaint run before the count is checked
        // again.
        QTest::qWait(20);
        QCOMPARE(m_program->messages.errors().size(), 1);

        // setData returns false. The failed read of row 220 adds a second box, and no change is
        // left pending.
        QVERIFY(!grid.model()->setData(grid.model()->index(220, 1), QStringLiteral("x")));
        QCOMPARE(m_program->messages.errors().size(), 2);
        QVERIFY(!query.hasPendingUpdates());
    }
    // The next opening shows the rows, and reports again should it fail again.
    query.open();
    // Row 3 reads "d4". The count of errors stays at 2, so the open reported nothing new.
    QCOMPARE(grid.model()->index(3, 1).data().toString(), QStringLiteral("d4"));
    QCOMPARE(m_program->messages.errors().size(), 2);
}

// Only the First, Next and Refresh buttons are asked for, so no Last button exists. Next is
// enabled only while the dataset is open: before it opens and after the commit closes it, Next is
// disabled.
void StoreTest::navigatorFollowsDatasetState() {
    Dataset query(*m_connection, QStringLiteral("q"));
    RecordNavigator navigator(RecordNavigator::First | RecordNavigator::Next |
                              RecordNavigator::Refresh);
    navigator.setDataset(&query);
    QToolButton* next = navigator.findChild<QToolButton*>(QStringLiteral("Next"));
    QVERIFY(next);
    QVERIFY(!navigator.findChild<QToolButton*>(QStringLiteral("Last")));
    QVERIFY(!next->isEnabled());
    query.setSql(QStringLiteral("SELECT * FROM Setup"));
    query.open();
    QVERIFY(next->isEnabled());
    m_connection->commit();
    QVERIFY(!next->isEnabled());
}

// createDatabase on the fixture's existing file must throw and leave the file as it was, with both
// accounts. A new database must store the initial password in hash form, and the password must
// verify against it.
void StoreTest::newDatabaseNeverOverwritesAFile() {
    if (TestProgram::onServer())
        QSKIP("a database file's own behaviour");
    // The fixture's database already exists and holds an extra account.
    m_program->exec(QStringLiteral("INSERT INTO Setup (UserID, UserName) VALUES ('2', 'kept')"));
    // The fixture's connection is dropped before the attempt.
    m_connection.reset();
    QVERIFY_THROWS_EXCEPTION(DbError, Schema::createDatabase(m_program->databasePath(),
                                                             QStringLiteral("admin"),
                                                             QStringLiteral("x"), 1000));
    QCOMPARE(m_program->scalar(QStringLiteral("SELECT count(*) FROM Setup")).toInt(), 2);

    // A new one holds the initial account, hashed, and the lock settings.
    TestProgram fresh;
    fresh.createDatabase(QStringLiteral("chief"), QStringLiteral("s3cret"));
    const QString stored =
        fresh.scalar(QStringLiteral("SELECT UserPass FROM Setup WHERE UserName = 'chief'"))
            .toString();
    QVERIFY(PasswordHash::isHashForm(stored));
    QVERIFY(PasswordHash::verify(QStringLiteral("s3cret"), stored));
    // The concatenation reads both Timer columns at once, ShutoffTime followed by AutoShutoff.
    QCOMPARE(
        fresh.scalar(QStringLiteral("SELECT ShutoffTime || AutoShutoff FROM Timer")).toString(),
        QStringLiteral("1800000True"));
}

void StoreTest::databaseNowFollowsTheClockSource() {
    if (TestProgram::onServer())
        QSKIP("a database file's own behaviour");
    // Each call builds and opens its own dataset on the given connection, so each read runs a new
    // query.
    auto now = [](Connection& connection) {
        Dataset query(connection, QStringLiteral("now"));
        query.setSql(QStringLiteral("SELECT datetime('now') AS at"));
        query.open();
        return query.field(QStringLiteral("at"));
    };
    // A fixed UTC instant. Every datetime('now') on a connection opened while this source is set
    // must return exactly that instant.
    const QDateTime fixed(QDate(2023, 12, 31), QTime(23, 30), Qt::UTC);
    DatabaseClock::setSource([fixed] { return fixed; });
    Connection clocked(Connection::Mode::Implicit);
    clocked.setDatabasePath(m_program->databasePath());
    clocked.open();
    QCOMPARE(now(clocked), QStringLiteral("2023-12-31 23:30:00"));

    // Without a source, new connections and those still open read the system time again.
    DatabaseClock::setSource({});
    Connection plain(Connection::Mode::Implicit);
    plain.setDatabasePath(m_program->databasePath());
    plain.open();
    // The ISO date has the form yyyy-MM-dd, which is the first 10 characters of datetime('now')'s
    // "YYYY-MM-DD HH:MM:SS".
    const QString today = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
    QCOMPARE(now(plain).left(10), today);
    QCOMPARE(now(clocked).left(10), today);
}

// Where SQLite and PostgreSQL differ by nature (LIKE's letter case, where NULL sorts, how a sum of
// whole numbers reads), the program must see the same on both.
void StoreTest::enginesAgree_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expected");
    // %1 is written into the SQL text itself, so each row's pattern is part of the statement, not
    // a parameter.
    const QString last = QStringLiteral("SELECT LastName FROM Employee WHERE LastName LIKE '%1' "
                                        "ORDER BY LastName");
    QTest::newRow("LIKE ignores ASCII case")
        << last.arg(QStringLiteral("sm%")) << QString() << QStringLiteral("SMYTH,Smith,smalley");
    QTest::newRow("LIKE keeps other letters' case")
        << last.arg(QStringLiteral("émile")) << QString() << QString();
    QTest::newRow("LIKE wildcard before a non-ASCII word")
        << last.arg(QStringLiteral("%mile")) << QString() << QStringLiteral("Émile");
    QTest::newRow("backslash without ESCAPE is a plain character")
        << last.arg(QStringLiteral("o\\%")) << QString() << QStringLiteral("o\\%");
    QTest::newRow("stored ID matched literally")
        << QStringLiteral("SELECT IDNumber FROM Employee WHERE IDNumber LIKE :id ESCAPE '\\' "
                          "ORDER BY IDNumber")
        << likeLiteral(QStringLiteral("10_2")) << QStringLiteral("10_2");
    QTest::newRow("search term keeps its wildcard")
        << QStringLiteral("SELECT IDNumber FROM Employee WHERE IDNumber LIKE :id ORDER BY IDNumber")
        << QStringLiteral("10_2") << QStringLiteral("1002,10_2,10x2");
    QTest::newRow("names differing in case sort alike, NULL first")
        << QStringLiteral("SELECT RecordNum FROM Employee WHERE RecordNum > 7 ORDER BY FirstName, "
                          "RecordNum")
        << QString() << QStringLiteral("8,12,11,10,9");
    QTest::newRow("NOCASE order folds ASCII letters only, ties in record order")
        << QStringLiteral("SELECT RecordNum FROM Employee ORDER BY LastName COLLATE NOCASE, "
                          "FirstName COLLATE NOCASE, rowid")
        << QString() << QStringLiteral("8,10,12,9,11,5,6,3,1,2,4");
    QTest::newRow("NOCASE order descending, qualified")
        << QStringLiteral("SELECT RecordNum FROM Employee WHERE RecordNum > 7 ORDER BY "
                          "Employee.FirstName COLLATE NOCASE DESC, rowid DESC")
        << QString() << QStringLiteral("11,9,12,10,8");
    QTest::newRow("descending puts NULL last")
        << QStringLiteral("SELECT RecordNum FROM Employee WHERE RecordNum > 7 ORDER BY FirstName "
                          "DESC")
        << QString() << QStringLiteral("9,10,11,12,8");
    QTest::newRow("sum of whole points reads whole")
        << QStringLiteral("SELECT sum(Points) FROM Disipline WHERE IDNumber = '1'") << QString()
        << QStringLiteral("3");
    QTest::newRow("sum of part points")
        << QStringLiteral("SELECT sum(Points) FROM Disipline WHERE IDNumber = '2'") << QString()
        << QStringLiteral("2.5");
    QTest::newRow("count is whole")
        << QStringLiteral("SELECT count(*) FROM Disipline") << QString() << QStringLiteral("4");
}

void StoreTest::enginesAgree() {
    QFETCH(QString, sql);
    QFETCH(QString, id);
    QFETCH(QString, expected);
    // Employees 1 to 6 get these last names. Records 1 to 3 then get the three IDs, and records 8
    // to 12 get only the FirstNames below.
    const QStringList names = {QStringLiteral("Smith"),   QStringLiteral("SMYTH"),
                               QStringLiteral("smalley"), QStringLiteral("Émile"),
                               QStringLiteral("o\\%"),    QStringLiteral("oxx")};
    for (int i = 0; i < names.size(); ++i)
        m_program->exec(QStringLiteral("INSERT INTO Employee (RecordNum, LastName) VALUES (?, ?)"),
                        {i + 1, names[i]});
    const QStringList ids = {QStringLiteral("1002"), QStringLiteral("10_2"),
                             QStringLiteral("10x2")};
    for (int i = 0; i < ids.size(); ++i)
        m_program->exec(QStringLiteral("UPDATE Employee SET IDNumber = ? WHERE RecordNum = ?"),
                        {ids[i], i + 1});
    const QList<QVariant> firsts = {QVariant(), QStringLiteral("b"), QStringLiteral("a"),
                                    QStringLiteral("B"), QStringLiteral("A")};
    for (int i = 0; i < firsts.size(); ++i)
        m_program->exec(QStringLiteral("INSERT INTO Employee (RecordNum, FirstName) VALUES (?, ?)"),
                        {i + 8, firsts[i]});
    // Employee '1' gets points 1 and 2, a sum of 3. Employee '2' gets 1 and 1.5, a sum of 2.5.
    // That makes four rows for count(*).
    const QList<QPair<QString, double>> points = {{QStringLiteral("1"), 1},
                                                  {QStringLiteral("1"), 2},
                                                  {QStringLiteral("2"), 1},
                                                  {QStringLiteral("2"), 1.5}};
    for (const auto& [who, howMany] : points)
        m_program->exec(QStringLiteral("INSERT INTO Disipline (IDNumber, Points) VALUES (?, ?)"),
                        {who, howMany});

    Dataset query(*m_connection, QStringLiteral("q"));
    query.setSql(sql);
    // Only the rows that use :id set it, and an empty id means the SQL has no parameter.
    if (!id.isEmpty())
        query.setParam(QStringLiteral("id"), id);
    query.open();
    QStringList found;
    // The loop collects column 0 of every row, from first until eof, and joins the values with
    // commas.
    for (query.first(); !query.eof(); query.next())
        found.append(query.valueAt(query.currentRow(), 0).toString());
    QCOMPARE(found.join(QLatin1Char(',')), expected);
}

// Without TLS the password crosses the network in clear; only this machine may be spared it,
// named so that no name server can send the desk elsewhere.
void StoreTest::tlsIsSkippedOnlyForThisMachine_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("loopback");
    QTest::newRow("IPv4 loopback") << "127.0.0.1" << true;
    QTest::newRow("other loopback address") << "127.10.0.3" << true;
    QTest::newRow("IPv6 loopback") << "::1" << true;
    QTest::newRow("localhost") << "localhost" << true;
    QTest::newRow("socket folder") << "/var/run/postgresql" << true;
    QTest::newRow("all of a list") << "/tmp,127.0.0.1,localhost" << true;
    QTest::newRow("name beginning like a loopback address") << "127.anything.example" << false;
    QTest::newRow("name beginning with localhost") << "localhost.example" << false;
    QTest::newRow("name of this machine") << "runsc" << false;
    QTest::newRow("list with another host") << "127.0.0.1,db.example" << false;
    QTest::newRow("list ending in a name") << "localhost,127.0.0.1.example" << false;
    QTest::newRow("empty part of a list") << "127.0.0.1," << false;
    QTest::newRow("padded address") << " 127.0.0.1" << false;
    QTest::newRow("any address") << "0.0.0.0" << false;
    QTest::newRow("network address") << "10.0.0.5" << false;
}

void StoreTest::tlsIsSkippedOnlyForThisMachine() {
    QFETCH(QString, host);
    QFETCH(bool, loopback);
    ServerSettings server;
    server.host = host;
    // Only host is set. Every other setting keeps its default.
    QCOMPARE(server.isLoopback(), loopback);
}

// A connection that fails names the server and libpq's reason; no form of the password reaches
// the message (which the clerk sees and the tools write to standard error).
void StoreTest::failedConnectionNamesTheServerButNoPassword_data() {
    QTest::addColumn<QString>("connectionString"); // empty: the settings' fields
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("named");
    QTcpServer probe;
    // Listening on the loopback address gets a free port from the system. Closing the probe right
    // after leaves that port with nothing listening.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const int free = probe.serverPort();
    probe.close(); // nothing listens there now
    const QString port = QString::number(free);
    const QString where = QStringLiteral("Cannot connect to the database staff on 127.0.0.1, port "
                                         "%1: connection to server at \"127.0.0.1\", port %1 "
                                         "failed")
                              .arg(port);
    // An empty connection string makes the test fill the settings' fields instead. The expected
    // text is the same as for the connection-string forms.
    QTest::newRow("settings") << QString() << free << where;
    QTest::newRow("connection string")
        << QStringLiteral("host=127.0.0.1 port=%1 dbname=staff password=%2").arg(port, kSecret)
        << free << where;
    QTest::newRow("quoted in a connection string")
        << QStringLiteral("password='%2' host=127.0.0.1 port=%1 dbname=staff").arg(port, kSecret)
        << free << where;
    QTest::newRow("address")
        << QStringLiteral("postgresql://clerk:%2@127.0.0.1:%1/staff").arg(port, kSecret) << free
        << where;
    // libpq's own complaint would quote the word after the first space.
    QTest::newRow("unreadable connection string")
        << QStringLiteral("host=127.0.0.1 password=Open Sesame 42") << free
        << QStringLiteral("The database server's connection string cannot be read");
}

void StoreTest::failedConnectionNamesTheServerButNoPassword() {
    QFETCH(QString, connectionString);
    QFETCH(int, port);
    QFETCH(QString, named);
    ServerSettings server;
    server.connectionString = connectionString;
    // The fields are filled only when there is no connection string, so each row tests a single
    // source of settings.
    if (connectionString.isEmpty()) {
        server.host = QStringLiteral("127.0.0.1");
        server.port = port;
        server.database = QStringLiteral("staff");
        server.password = kSecret;
    }
    Connection connection(Connection::Mode::Implicit);
    connection.setServer(server);
    try {
        connection.open();
        QFAIL("connected to a port where nothing listens");
    } catch (const DbError& e) {
        const QString message = QString::fromUtf8(e.what());
        QVERIFY2(message.startsWith(named), qPrintable(message));
        // "Sesame" appears in every row's form of the password, including the unreadable one where
        // spaces split it. That makes a single word a check that holds for all the rows.
        QVERIFY2(!message.contains(QStringLiteral("Sesame")), qPrintable(message));
    }
    // The failed open must leave the connection closed.
    QVERIFY(!connection.isOpen());
}

// QTEST_MAIN creates the application object and runs the private slots. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(StoreTest)
#include "tst_store.moc"
