// Several desks on one PostgreSQL server: what one desk does while another works, a server
// that goes away, and a database file brought onto the server. Runs on a server only.
#include "app/MainWindow.h"
#include "demo/DemoData.h"
#include "employee/EmployeeTab.h"
#include "store/ChangeLog.h"
#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "store/KeyRing.h"
#include "store/PasswordHash.h"
#include "store/Schema.h"
#include "store/SealedSsn.h"
#include "store/ServerLink.h"
#include "support/TestProgram.h"
#include "ui/DataGrid.h"
#include "ui/RecordNavigator.h"
#include "ui/Workspace.h"

#include <QAction>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <unistd.h>

class DesksTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void staleEdit_data();
    void staleEdit();
    void sameNewIdAtBothDesks();
    void secondDeskSeesTheFirstDesksNewEmployee();
    void serverRestartedWhileBothDesksWork();
    void importKeepsEveryRow();
    void fileCareIsTheServersOwn();
};

namespace {

// A desk: a connection of its own to the office's database.
struct Desk {
    explicit Desk(const TestProgram& program)
        : connection(Connection::Mode::Implicit) {
        program.useDatabase(connection);
        connection.open();
    }
    Connection connection;
};

QString describe(Dataset& query) {
    QStringList rows;
    for (query.first(); !query.eof(); query.next()) {
        QStringList cells;
        for (int column = 0; column < query.fieldCount(); ++column)
            cells << query.valueAt(query.currentRow(), column).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

} // namespace

void DesksTest::initTestCase() {
    if (!TestProgram::onServer())
        QSKIP("several desks work on a PostgreSQL server (VARDEEN_TEST_SERVER)");
}

void DesksTest::staleEdit_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("refused");
    QTest::newRow("same column as the other desk") << QStringLiteral("City") << true;
    QTest::newRow("another column") << QStringLiteral("Phone1") << false;
}

// Both desks show the same employee; the first stores a new city. The second desk's change,
// made on what it read before, is refused when it would overwrite that city and applied when
// it changes something else.
void DesksTest::staleEdit() {
    QFETCH(QString, column);
    QFETCH(bool, refused);
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    program.exec(
        QStringLiteral("UPDATE Employee SET City = 'Old', Phone1 = '1' WHERE RecordNum = 1"));
    Desk first(program);
    Desk second(program);
    Dataset one(first.connection, QStringLiteral("one"));
    Dataset two(second.connection, QStringLiteral("two"));
    for (Dataset* query : {&one, &two}) {
        query->setSql(QStringLiteral("SELECT * FROM Employee WHERE RecordNum = 1"));
        query->open();
    }
    one.applyOrDiscard([&] {
        one.edit();
        one.setField(QStringLiteral("City"), QStringLiteral("First"));
    });
    const auto change = [&] {
        two.applyOrDiscard([&] {
            two.edit();
            two.setField(column, QStringLiteral("Second"));
        });
    };
    if (refused) {
        try {
            change();
            QFAIL("the stale change was stored");
        } catch (const DbError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), second.connection.changedMeanwhileMessage());
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("another desk")));
        }
    } else {
        change();
    }
    QCOMPARE(
        program.scalar(QStringLiteral("SELECT City || '|' || Phone1 FROM Employee")).toString(),
        refused ? QStringLiteral("First|1") : QStringLiteral("First|Second"));
}

// Two desks check that an ID is free before either stores it; the server stores the first and
// refuses the second, so the office never has two employees under one ID.
void DesksTest::sameNewIdAtBothDesks() {
    TestProgram program;
    program.createDatabase();
    Desk first(program);
    Desk second(program);
    Dataset check(second.connection, QStringLiteral("check"));
    check.setSql(QStringLiteral("SELECT count(*) FROM Employee WHERE IDNumber = :id"));
    check.setParam(QStringLiteral("id"), QStringLiteral("2002"));
    check.open();
    QCOMPARE(check.valueAt(0, 0).toInt(), 0);
    check.close();

    const auto store = [](Connection& desk, int record, const QString& name) {
        Dataset insert(desk, QStringLiteral("insert"));
        desk.writeTransaction([&] {
            insert.setSql(QStringLiteral("INSERT INTO Employee (RecordNum, IDNumber, LastName) "
                                         "VALUES (:record, '2002', :name)"));
            insert.setParam(QStringLiteral("record"), record);
            insert.setParam(QStringLiteral("name"), name);
            insert.execSql();
        });
    };
    store(first.connection, 1, QStringLiteral("First"));
    QVERIFY_THROWS_EXCEPTION(DbError, store(second.connection, 2, QStringLiteral("Second")));
    QCOMPARE(program.joined(QStringLiteral("SELECT RecordNum || ':' || LastName FROM Employee")),
             QStringLiteral("1:First"));
}

// The acceptance case of several desks: a refresh at the second desk shows what the first
// desk stored.
void DesksTest::secondDeskSeesTheFirstDesksNewEmployee() {
    TestProgram first;
    first.createDatabase();
    first.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    TestProgram second;
    second.shareServerOf(first);
    MainWindow& secondMain = second.startLoggedIn();
    MainWindow& firstMain = first.startLoggedIn();
    EmployeeTab& secondTab = secondMain.workspace().tab<EmployeeTab>();
    Dataset* list = secondTab.DBGrid2->dataset();
    QCOMPARE(describe(*list).count(QLatin1Char('\n')), 0);

    Dataset add(firstMain.workspace().connection, QStringLiteral("add"));
    add.setSql(QStringLiteral("SELECT * FROM Employee WHERE 1 = 0"));
    add.open();
    add.applyOrDiscard([&] {
        add.append();
        add.setField(QStringLiteral("RecordNum"), 2);
        add.setField(QStringLiteral("IDNumber"), QStringLiteral("1002"));
        add.setField(QStringLiteral("LastName"), QStringLiteral("Second Desk"));
    });

    QTest::mouseClick(secondTab.DBNavigator2->button(RecordNavigator::Refresh), Qt::LeftButton);
    QVERIFY2(describe(*list).contains(QStringLiteral("Second Desk")), qPrintable(describe(*list)));
    QCOMPARE(second.messages.errors(), QStringList());
}

// The server restarts while both desks have lists open: each desk's next action says the
// connection was lost and stores nothing; the action after that connects again and works.
void DesksTest::serverRestartedWhileBothDesksWork() {
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    Desk first(program);
    Desk second(program);
    Dataset one(first.connection, QStringLiteral("one"));
    Dataset two(second.connection, QStringLiteral("two"));
    for (Dataset* query : {&one, &two}) {
        query->setSql(QStringLiteral("SELECT * FROM Employee"));
        query->open();
    }

    // pg_ctl restarts the throw-away cluster, as its owner; the server's output goes to a log
    // so that nothing waits on it.
    const QString data = program.scalar(QStringLiteral("SHOW data_directory")).toString();
    QProcess config;
    config.start(qEnvironmentVariable("PG_CONFIG", QStringLiteral("pg_config")),
                 {QStringLiteral("--bindir")});
    QVERIFY(config.waitForFinished());
    const QString pgCtl = QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed() +
                          QStringLiteral("/pg_ctl");
    QTemporaryDir logs;
    QFile::setPermissions(logs.path(), QFile::ReadOther | QFile::WriteOther | QFile::ExeOther |
                                           QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QStringList command = {pgCtl,
                           QStringLiteral("-D"),
                           data,
                           QStringLiteral("-l"),
                           logs.filePath(QStringLiteral("restart.log")),
                           QStringLiteral("-w"),
                           QStringLiteral("-m"),
                           QStringLiteral("fast"),
                           QStringLiteral("restart")};
    if (geteuid() == 0)
        command = QStringList{QStringLiteral("-u"), QFileInfo(data).owner(), QStringLiteral("--")} +
                  command;
    QProcess restart;
    restart.start(geteuid() == 0 ? QStringLiteral("runuser") : command.takeFirst(), command);
    QVERIFY(restart.waitForFinished(60000));
    QVERIFY2(restart.exitCode() == 0, restart.readAllStandardError().constData());

    // The open list still shows what it read.
    QCOMPARE(one.field(QStringLiteral("LastName")), QStringLiteral("Lee"));
    try {
        one.applyOrDiscard([&] {
            one.edit();
            one.setField(QStringLiteral("City"), QStringLiteral("Lost"));
        });
        QFAIL("a write on a lost connection was reported as stored");
    } catch (const DbError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), ServerLink::lostMessage());
    }
    QVERIFY_THROWS_EXCEPTION(DbError, two.refresh());

    // The next action connects again.
    one.open();
    one.applyOrDiscard([&] {
        one.edit();
        one.setField(QStringLiteral("City"), QStringLiteral("Back"));
    });
    two.open();
    QCOMPARE(two.field(QStringLiteral("City")), QStringLiteral("Back"));
}

// Every table of a database file arrives on the server row for row, in the file's order; a
// second import into the same database is refused.
void DesksTest::importKeepsEveryRow() {
    TestProgram source;
    DemoSize size;
    size.employees = 60;
    const KeyRing::Fresh ring =
        createDemoDatabase(source.databasePath(), size, QDate(2024, 6, 1), QStringLiteral("admin"),
                           QStringLiteral("walnut784"), 1000);
    TestProgram target;
    target.createDatabase();
    // The server's tables are made by the import itself.
    for (const char* table : {"Employee", "Dependent", "Disipline", "Attendance", "Promotions",
                              "EEOC", "Setup", "Timer"})
        target.exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
    target.exec(QStringLiteral("DROP TABLE ChangeLog"));
    target.exec(QStringLiteral("DROP TABLE KeyRing"));
    target.exec(QStringLiteral("DROP FUNCTION next_employee_number"));
    target.exec(QStringLiteral("DROP FUNCTION next_attendance_number"));
    target.exec(QStringLiteral("DROP FUNCTION changelog_keep"));
    target.exec(QStringLiteral("DROP TABLE SsnPrefix"));
    target.exec(QStringLiteral("DROP FUNCTION ssnprefix_gone"));
    // A log written on the file arrives whole, its chain unbroken; sealed numbers arrive with
    // their prefix hashes.
    {
        Connection file(Connection::Mode::Implicit);
        file.setDatabasePath(source.databasePath());
        file.open();
        file.setRecorder(ChangeLog::Recorder{QStringLiteral("admin"), [] {
                                                 return QDateTime(QDate(2024, 6, 1), QTime(12, 0));
                                             }});
        // An account whose row number is not its place in the table: the one before it was
        // deleted. Its wrap names it by that number.
        for (const QString& user : {QStringLiteral("gone"), QStringLiteral("jsmith")})
            source.exec(QStringLiteral("INSERT INTO Setup (UserID, UserName, UserPass) VALUES "
                                       "('2', ?, ?)"),
                        {user, PasswordHash::hash(QStringLiteral("jsmith-pw"), 1000)});
        source.exec(QStringLiteral("DELETE FROM Setup WHERE UserName = 'gone'"));
        const qint64 jsmith =
            source.scalar(QStringLiteral("SELECT rowid FROM Setup WHERE UserName = 'jsmith'"))
                .toLongLong();
        QCOMPARE(jsmith, 3);
        file.writeTransaction([&] {
            KeyRing::store(
                file, {KeyRing::wrap(jsmith, ring.dataKey,
                                     KeyRing::wrappingFor(QStringLiteral("jsmith-pw"), 1000))});
        });
        file.writeTransaction([&] {
            ChangeLog::record(
                file, {ChangeLog::changed(QStringLiteral("Employee"), 1, QStringLiteral("E1"),
                                          QStringLiteral("LastName"), QStringLiteral("Lee"),
                                          QStringLiteral("Raymond")),
                       ChangeLog::removed(QStringLiteral("Employee"), 2, QStringLiteral("E2"))});
        });
        QVERIFY(SealedSsn::sealPlainNumbers(file, QByteArray(32, 'k')) > 0);
    }
    const qint64 copied = Schema::importFile(target.server(), source.databasePath());
    QVERIFY(copied > 60);

    Connection file(Connection::Mode::Implicit);
    file.setDatabasePath(source.databasePath());
    file.open();
    Connection server(Connection::Mode::Implicit);
    target.useDatabase(server);
    server.open();
    qint64 compared = 0;
    for (const char* table : {"Employee", "Dependent", "Disipline", "Attendance", "Promotions",
                              "EEOC", "Setup", "Timer", "KeyRing", "ChangeLog"}) {
        const QString sql =
            QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table));
        Dataset fromFile(file, QStringLiteral("file"));
        Dataset fromServer(server, QStringLiteral("server"));
        fromFile.setSql(sql);
        fromServer.setSql(sql);
        fromFile.open();
        fromServer.open();
        QCOMPARE(fromServer.fieldNames(), fromFile.fieldNames());
        const QString rows = describe(fromFile);
        QCOMPARE(describe(fromServer), rows);
        fromFile.last();
        compared += fromFile.isEmpty() ? 0 : fromFile.fetchedRowCount();
    }
    const auto prefixes = [](Connection& connection) {
        Dataset count(connection, QStringLiteral("prefixes"));
        count.setSql(QStringLiteral("SELECT count(*) FROM SsnPrefix"));
        count.open();
        return count.valueAt(0, 0).toLongLong();
    };
    QVERIFY(prefixes(file) > 0);
    QCOMPARE(prefixes(server), prefixes(file));
    compared += prefixes(file);
    QCOMPARE(compared, copied);
    QVERIFY(!ChangeLog::verify(server).firstBreak);
    // Every account reads the file's key on the server; an account added there gets a row of
    // its own.
    QCOMPARE(KeyRing::unlock(server, 3, QStringLiteral("jsmith-pw")).dataKey, ring.dataKey);
    QCOMPARE(KeyRing::unlock(server, 1, QStringLiteral("walnut784")).dataKey, ring.dataKey);
    target.exec(QStringLiteral("INSERT INTO Setup (UserName) VALUES ('next')"));
    QCOMPARE(target.scalar(QStringLiteral("SELECT rowid FROM Setup WHERE UserName = 'next'"))
                 .toLongLong(),
             4);
    QVERIFY_THROWS_EXCEPTION(DbError, Schema::importFile(target.server(), source.databasePath()));
}

// Backups, restore and the check are the file's: on a server each command says who keeps
// those, and asks for no file.
void DesksTest::fileCareIsTheServersOwn() {
    TestProgram program;
    program.createDatabase();
    MainWindow& main = program.startLoggedIn();
    for (QAction* command :
         {main.actionBackUpNow, main.actionRestoreBackup, main.actionCheckDatabase}) {
        program.messages.clear();
        command->trigger();
        QCOMPARE(program.messages.errors().size(), 1);
        QVERIFY(program.messages.errors().first().contains(QStringLiteral("pg_dump")));
    }
    QVERIFY(program.files.asked.isEmpty());
    QVERIFY(!QFile::exists(program.databasePath()));
}

QTEST_MAIN(DesksTest)
#include "tst_desks.moc"
