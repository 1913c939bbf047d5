// The database file shared with other programs: they can write while Vardeen reads, a busy file
// fails a write cleanly, a write finds its row as it was read, an action's statements are stored
// all or none, and a read-only file is written once it is writable again.
#include "access/SetupTab.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "related/AttendanceTab.h"
#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "support/TestProgram.h"
#include "ui/DataGrid.h"
#include "ui/PageControl.h"
#include "ui/Workspace.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <sqlite3.h>

namespace {

constexpr int kAttendanceTab = 5;
constexpr int kSetupTab = 8;

// Another program on the same file: its own handle, waiting at most a second for a lock.
class OtherProgram {
public:
    explicit OtherProgram(const QString& path) {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        sqlite3_busy_timeout(m_db, 1000);
    }
    ~OtherProgram() { sqlite3_close(m_db); }
    // The SQLite result of the statement; SQLITE_OK when it ran.
    int exec(const QString& sql) {
        return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

private:
    sqlite3* m_db = nullptr;
};

// Writes through another program's handle, which must get its lock within the second it waits.
void otherProgramWrites(TestProgram& program, const QString& sql) {
    OtherProgram other(program.databasePath());
    QElapsedTimer clock;
    clock.start();
    const int rc = other.exec(sql);
    QVERIFY2(rc == SQLITE_OK, qPrintable(other.error()));
    QVERIFY(clock.elapsed() < 1000);
}

void addEmployees(TestProgram& program, int count) {
    program.exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                                "WHERE x < ?) INSERT INTO Employee (RecordNum, IDNumber, "
                                "FirstName, LastName) SELECT x, CAST(1000 + x AS TEXT), "
                                "'First' || x, 'Last' || x FROM n"),
                 {count});
}

// The rows a grid shows once scrolled to its end.
void fetchAll(QAbstractItemModel* model) {
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
}

// A list of every employee on a connection of its own, with the first two rows' cities being
// changed (the second is left to the caller).
struct EmployeeList {
    explicit EmployeeList(TestProgram& program) {
        connection.setDatabasePath(program.databasePath());
        connection.open();
        list.setSql(QStringLiteral("SELECT * FROM Employee ORDER BY RecordNum"));
        list.open();
        list.edit();
        list.setField(QStringLiteral("City"), QStringLiteral("X"));
        list.next();
    }
    void editCurrent(const QString& city) {
        list.edit();
        list.setField(QStringLiteral("City"), city);
        list.post();
    }
    Connection connection{Connection::Mode::Implicit};
    Dataset list{connection, QStringLiteral("list")};
};

QString storedText(TestProgram& program, const QString& sql) {
    return program.scalar(sql).toString();
}

// A VFS that opens one file read-only, as the system does for a file without write permission
// (which tests running as root cannot otherwise see).
namespace readonlyfile {

sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;
QByteArray g_path;

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    if (name && (flags & SQLITE_OPEN_MAIN_DB) && !g_path.isEmpty() &&
        QByteArray(name).endsWith(g_path))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    return g_base->xOpen(g_base, name, file, flags, outFlags);
}

void install() {
    if (g_base)
        return;
    g_base = sqlite3_vfs_find(nullptr);
    g_vfs = *g_base;
    g_vfs.zName = "vardeen-test-readonly";
    g_vfs.xOpen = open;
    sqlite3_vfs_register(&g_vfs, 1);
}

} // namespace readonlyfile

} // namespace

class SharedFileTest : public QObject {
    Q_OBJECT

private slots:
    void otherProgramsWriteWhileVardeenReads();
    void busyFileFailsTheWholeWrite();
    void writeFindsItsRowAsRead_data();
    void writeFindsItsRowAsRead();
    void rewriteHistoryIsAllOrNothing();
    void accountChangesAreAllOrNothing();
    void readOnlyFileIsWrittenOnceWritable();
};

void SharedFileTest::otherProgramsWriteWhileVardeenReads() {
    TestProgram program;
    program.createDatabase();
    addEmployees(program, 500);
    Vardeen& vardeen = program.start();
    vardeen.show();
    // The login window's transaction has read the accounts and counts.
    QVERIFY(vardeen.login().isVisible());
    otherProgramWrites(program,
                       QStringLiteral("UPDATE Employee SET City = 'A' WHERE RecordNum = 1"));

    MainWindow& main = program.logIn();
    Workspace& ws = main.workspace();
    QVERIFY(main.isVisible());
    // The employee list stands on its first rows, the rest not read yet.
    Dataset& list = ws.query(4);
    QVERIFY(list.isOpen());
    QVERIFY(!list.allFetched());
    otherProgramWrites(program,
                       QStringLiteral("UPDATE Employee SET City = 'B' WHERE RecordNum = 2"));

    // A grid scrolled part of the way.
    auto* grid = child<DataGrid>(&main, QStringLiteral("DBGrid2"));
    grid->model()->fetchMore(QModelIndex());
    QVERIFY(!list.allFetched());
    const int read = list.fetchedRowCount();
    QVERIFY(read > 1);
    otherProgramWrites(program, QStringLiteral("INSERT INTO Employee (RecordNum, IDNumber, "
                                               "LastName) VALUES (501, '9999', 'Outside')"));

    // Vardeen writes after the other program, its lists still half read.
    Dataset record(ws.connection, QStringLiteral("Record"));
    record.setSql(QStringLiteral("SELECT * FROM Employee WHERE RecordNum = 3"));
    record.open();
    record.applyOrDiscard([&] {
        record.edit();
        record.setField(QStringLiteral("City"), QStringLiteral("C"));
    });
    QCOMPARE(storedText(program, QStringLiteral("SELECT group_concat(City, '') FROM Employee "
                                                "WHERE RecordNum <= 3")),
             QStringLiteral("ABC"));
    // The half-read list goes on where it stood, and its next refresh shows the new employee.
    list.moveTo(read + 10);
    QCOMPARE(list.field(QStringLiteral("RecordNum")), QString::number(read + 11));
    list.refresh();
    list.last();
    QCOMPARE(list.fetchedRowCount(), 501);
    QCOMPARE(list.field(QStringLiteral("LastName")), QStringLiteral("Outside"));
}

void SharedFileTest::busyFileFailsTheWholeWrite() {
    TestProgram program;
    program.createDatabase();
    addEmployees(program, 3);
    EmployeeList employees(program);
    employees.editCurrent(QStringLiteral("Y"));
    Dataset& list = employees.list;

    OtherProgram other(program.databasePath());
    QCOMPARE(other.exec(QStringLiteral("BEGIN IMMEDIATE")), SQLITE_OK);
    QElapsedTimer clock;
    clock.start();
    try {
        list.applyUpdates();
        QFAIL("a busy file took the write");
    } catch (const DbError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), Connection::busyMessage());
    }
    // It waited for the other program before giving up.
    QVERIFY(clock.elapsed() >= 4000);
    QCOMPARE(other.exec(QStringLiteral("ROLLBACK")), SQLITE_OK);
    QCOMPARE(storedText(program, QStringLiteral("SELECT count(City) FROM Employee")),
             QStringLiteral("0"));
    // Both changes are still pending, and go through once the file is free.
    QVERIFY(list.hasPendingUpdates());
    list.applyUpdates();
    QCOMPARE(storedText(program, QStringLiteral("SELECT group_concat(City, '') FROM Employee")),
             QStringLiteral("XY"));
}

void SharedFileTest::writeFindsItsRowAsRead_data() {
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("removeSecond");
    QTest::newRow("edited row removed") << "DELETE FROM Employee WHERE RecordNum = 2" << false;
    QTest::newRow("edited column changed")
        << "UPDATE Employee SET City = 'Elsewhere' WHERE RecordNum = 2" << false;
    QTest::newRow("removed row removed") << "DELETE FROM Employee WHERE RecordNum = 2" << true;
}

void SharedFileTest::writeFindsItsRowAsRead() {
    QFETCH(QString, meanwhile);
    QFETCH(bool, removeSecond);
    TestProgram program;
    program.createDatabase();
    addEmployees(program, 3);
    const QString before = storedText(
        program, QStringLiteral("SELECT group_concat(RecordNum || ':' || ifnull(City, '-'), ' ') "
                                "FROM Employee"));
    // The first row is changed as it should be; the second is the one another program touches.
    EmployeeList employees(program);
    Dataset& list = employees.list;
    if (removeSecond)
        list.remove();
    else
        employees.editCurrent(QStringLiteral("Second"));
    program.exec(meanwhile);
    const QString after = storedText(
        program, QStringLiteral("SELECT group_concat(RecordNum || ':' || ifnull(City, '-'), ' ') "
                                "FROM Employee"));
    QVERIFY(after != before);

    try {
        list.applyUpdates();
        QFAIL("the write went into nothing");
    } catch (const DbError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), Dataset::changedMeanwhileMessage());
    }
    // Nothing of the write was stored, the first row's change included.
    QCOMPARE(storedText(program, QStringLiteral("SELECT group_concat(RecordNum || ':' || "
                                                "ifnull(City, '-'), ' ') FROM Employee")),
             after);

    // A statement that names a row no longer stored fails the same way.
    Dataset statement(employees.connection, QStringLiteral("statement"));
    statement.setSql(QStringLiteral("DELETE FROM Employee WHERE rowid = :key"));
    statement.setParam(QStringLiteral("key"), 99);
    QVERIFY_THROWS_EXCEPTION(DbError, statement.execRowSql());
}

void SharedFileTest::rewriteHistoryIsAllOrNothing() {
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bob"), QStringLiteral("Ray"));
    const QStringList absences = {
        QStringLiteral("1|1001|2024-01-10|Flu"), QStringLiteral("2|1002|2024-02-10|Court"),
        QStringLiteral("3|1001|2024-03-10|Dentist"), QStringLiteral("4|1001|2024-04-10|Storm")};
    for (const QString& line : absences) {
        const QStringList f = line.split(QLatin1Char('|'));
        program.exec(QStringLiteral("INSERT INTO Attendance (QueryID, EmployeeID, StartDate, "
                                    "EndDate, Reason) VALUES (?, ?, ?, ?, ?)"),
                     {f[0].toInt(), f[1], f[2], f[2], f[3]});
    }
    auto stored = [&] {
        return storedText(program, QStringLiteral("SELECT group_concat(QueryID || '|' || "
                                                  "EmployeeID || '|' || StartDate || '|' || "
                                                  "Reason, ';') FROM (SELECT * FROM Attendance "
                                                  "ORDER BY QueryID)"));
    };
    const QString before = stored();

    MainWindow& main = program.startLoggedIn();
    Workspace& ws = main.workspace();
    AttendanceTab& tab = ws.tab<AttendanceTab>();
    ws.setIds(QStringLiteral("1001"), {1});
    chooseTab(main.PageControl1, kAttendanceTab);
    QTest::mouseClick(tab.ViewHistoryBtn, Qt::LeftButton);
    QAbstractItemModel* model = tab.DBGrid6->model();
    fetchAll(model);
    QCOMPARE(model->rowCount(), 3); // 4, 3, 1: latest first
    const int reason = 3;
    const int queryId = 4;
    QCOMPARE(model->index(2, queryId).data().toString(), QStringLiteral("1"));

    // Remove absence 1, change the reason of 3, give 4 the number of employee 1002's absence.
    Dataset& history = ws.query(8);
    history.moveTo(2);
    history.remove();
    QVERIFY(model->setData(model->index(1, reason), QStringLiteral("Doctor")));
    QVERIFY(model->setData(model->index(0, queryId), 2));
    program.messages.clear();
    QTest::mouseClick(tab.EditAttendBtn, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(program.messages.errors().size(), 1);
    QVERIFY(program.messages.errors().first().contains(QStringLiteral("UNIQUE")));
    QCOMPARE(stored(), before);
    // The corrections stay in the grid, to be mended and written again.
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(1, reason).data().toString(), QStringLiteral("Doctor"));
    QVERIFY(model->setData(model->index(0, queryId), 5));
    program.messages.clear();
    QTest::mouseClick(tab.EditAttendBtn, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(program.messages.texts(), QStringList());
    QCOMPARE(stored(), QStringLiteral("2|1002|2024-02-10|Court;3|1001|2024-03-10|Doctor;"
                                      "5|1001|2024-04-10|Storm"));
}

void SharedFileTest::accountChangesAreAllOrNothing() {
    TestProgram program;
    program.createDatabase();
    program.exec(QStringLiteral("INSERT INTO Setup (RealName, JobTitle, UserName, UserPass, "
                                "UserID) VALUES ('Mia Chen', 'Clerk', 'mchen', 'x', '2')"));
    // Another program's rule refuses one of the changes.
    program.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Setup WHEN "
                                "NEW.RealName = 'Refused' BEGIN SELECT RAISE(ABORT, "
                                "'refused'); END"));
    auto names = [&] {
        return storedText(program, QStringLiteral("SELECT group_concat(RealName, ',') FROM "
                                                  "(SELECT RealName FROM Setup ORDER BY rowid)"));
    };
    const QString before = names();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));

    MainWindow& main = program.startLoggedIn();
    Workspace& ws = main.workspace();
    SetupTab& tab = ws.tab<SetupTab>();
    chooseTab(main.PageControl1, kSetupTab);
    QTest::mouseClick(tab.btnOpenPassChange, Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* grid = child<DataGrid>(&tab, QStringLiteral("DBGrid9"));
    QAbstractItemModel* model = grid->model();
    fetchAll(model);
    QCOMPARE(model->rowCount(), 2);
    const int realName = ws.query(22).fieldIndex(QStringLiteral("RealName"));
    QVERIFY(model->setData(model->index(0, realName), QStringLiteral("Chief")));
    QVERIFY(model->setData(model->index(1, realName), QStringLiteral("Refused")));
    program.messages.clear();
    QTest::mouseClick(tab.ChangePass, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(program.messages.texts().size(), 1);
    QVERIFY(program.messages.texts().first().contains(QStringLiteral("refused")));
    QCOMPARE(names(), before);
    QVERIFY(ws.query(22).hasPendingUpdates());
}

void SharedFileTest::readOnlyFileIsWrittenOnceWritable() {
    readonlyfile::install();
    TestProgram program;
    program.createDatabase();
    addEmployees(program, 2);
    readonlyfile::g_path = QByteArray("/") + QFileInfo(program.folder()).fileName().toUtf8() +
                           QByteArray("/VARDEEN.DB");
    Connection connection(Connection::Mode::Implicit);
    connection.setDatabasePath(program.databasePath());
    connection.open();
    Dataset statement(connection, QStringLiteral("statement"));
    statement.setSql(QStringLiteral("UPDATE Employee SET City = 'Here' WHERE RecordNum = 1"));
    QVERIFY_THROWS_EXCEPTION(DbError, statement.execSql());

    // The file is made writable again: the next write finds it so.
    readonlyfile::g_path.clear();
    QCOMPARE(statement.execSql(), 1);
    QCOMPARE(storedText(program, QStringLiteral("SELECT City FROM Employee WHERE RecordNum = 1")),
             QStringLiteral("Here"));
}

QTEST_MAIN(SharedFileTest)
#include "tst_sharedfile.moc"
