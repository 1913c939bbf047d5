/*
 * Builds a private copy of the program for tests. A temporary folder holds its portable file
 * locations. Fixture methods fill the database with accounts, employees and triggers, and start()
 * builds the Vardeen object with the test's messages, clock, reports and files. Fixture SQL goes
 * to SQLite through a short-lived handle per call. Once a server is set, it goes instead through
 * ServerSql::translate and a link made on first use. When VARDEEN_TEST_SERVER is set,
 * createDatabase makes a uniquely named server database, and the destructor drops it after the
 * program and the link are gone.
 */
#include "support/TestProgram.h"

#include "store/Connection.h"
#include "store/DateText.h"
#include "store/KeyRing.h"
#include "store/PasswordHash.h"
#include "store/Schema.h"
#include "store/SealedSsn.h"
#include "store/ServerLink.h"
#include "store/ServerSql.h"
#include "store/Utf8Text.h"

#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "ui/PageControl.h"
#include "ui/Workspace.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabBar>
#include <QTest>
#include <sqlite3.h>

namespace {

// Opens the database file for one fixture call and closes it on scope exit, so no fixture
// connection stays open between calls.
struct Handle {
    explicit Handle(const QString& path) {
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            qFatal("cannot open %s", qPrintable(path));
        // Fixtures need no crash safety: no waiting for the disk after each statement.
        sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    }
    ~Handle() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

// Binds values by position starting at 1. A null QVariant binds NULL, Int and LongLong bind as
// integers, and every other type binds as its string text. A bool or a double therefore arrives as
// text.
sqlite3_stmt* prepared(sqlite3* db, const QString& sql, const QVariantList& values) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("bad fixture SQL %s: %s", qPrintable(sql), sqlite3_errmsg(db));
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        if (v.isNull())
            sqlite3_bind_null(stmt, i + 1);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
        else
            sqlite3_bind_text(stmt, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    return stmt;
}

} // namespace

TestProgram::TestProgram() {
    QVERIFY2(m_dir.isValid(), "no temporary folder");
    // Every file the program uses lies under the temporary folder.
    locations = FileLocations::portable(m_dir.path());
}

TestProgram::~TestProgram() {
    // The program and the fixture link are closed before the database is dropped.
    m_program.reset();
    m_link.reset();
    if (m_ownsServerDatabase) {
        // A failed drop only warns, since the destructor must not throw.
        try {
            maintenance().exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                   .arg(m_server.database)
                                   .toUtf8());
        } catch (const std::exception& e) {
            qWarning("test database %s was not dropped: %s", qPrintable(m_server.database),
                     e.what());
        }
    }
}

bool TestProgram::onServer() {
    return qEnvironmentVariableIsSet("VARDEEN_TEST_SERVER");
}

ServerLink& TestProgram::maintenance() {
    // Made once per test process and shared by every TestProgram. It connects to PGDATABASE, or to
    // postgres when that is unset, and is never deleted.
    static ServerLink* link = [] {
        ServerSettings settings;
        settings.connectionString =
            QStringLiteral("dbname=%1").arg(qEnvironmentVariable("PGDATABASE", "postgres"));
        auto* made = new ServerLink(settings);
        made->connect();
        return made;
    }();
    return *link;
}

void TestProgram::useDatabase(Connection& connection) const {
    // Both are set; the connection is given the file path and the server settings alike.
    connection.setDatabasePath(databasePath());
    connection.setServer(m_server);
}

void TestProgram::createServerDatabase(const QString& user, const QString& password) {
    // The process id plus a counter keeps names apart, both between programs in one process and
    // between processes. For example, the third database made in process 4321 is
    // vardeen_test_4321_3.
    static int made = 0;
    const QString name =
        QStringLiteral("vardeen_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    // C collation: LIKE and ORDER BY treat letters as SQLite does.
    maintenance().exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 LC_COLLATE 'C' "
                                      "LC_CTYPE 'C' ENCODING 'UTF8'")
                           .arg(name)
                           .toUtf8());
    m_server.host = qEnvironmentVariable("PGHOST", QStringLiteral("localhost"));
    m_server.port = qEnvironmentVariableIntValue("PGPORT");
    // An unset or unreadable PGPORT reads as 0 and falls back to 5432.
    if (m_server.port == 0)
        m_server.port = 5432;
    m_server.database = name;
    m_server.user = qEnvironmentVariable("PGUSER");
    m_server.password = qEnvironmentVariable("PGPASSWORD");
    // Set only once CREATE DATABASE has returned, so the destructor drops only databases this
    // object made.
    m_ownsServerDatabase = true;
    // The keys are kept so addAccount can wrap the data key and openedSsns can open sealed values.
    const KeyRing::Fresh ring = Schema::createServerTables(m_server, user, password, 1000);
    dataKey = ring.dataKey;
    recoveryKey = ring.recoveryKey;
    writeServerSettings();
}

void TestProgram::shareServerOf(const TestProgram& first) {
    // Points a second program at the same server database without setting m_ownsServerDatabase, so
    // the destructor of that program does not drop it.
    m_server = first.m_server;
    writeServerSettings();
}

void TestProgram::writeServerSettings() {
    writeSettings({{QStringLiteral("Server"), m_server.host},
                   {QStringLiteral("Port"), QString::number(m_server.port)},
                   {QStringLiteral("Database"), m_server.database},
                   {QStringLiteral("User"), m_server.user},
                   {QStringLiteral("Password"), m_server.password}});
    // The settings file holds the server password, so only its owner may read or write it.
    QFile::setPermissions(locations.settingsPath(), QFile::ReadOwner | QFile::WriteOwner);
}

ServerLink& TestProgram::link() {
    if (!m_link) {
        m_link = std::make_unique<ServerLink>(m_server);
        m_link->connect();
    }
    return *m_link;
}

ServerResult TestProgram::onServerExec(const QString& sql, const QVariantList& values) {
    const ServerSql::Statement statement = ServerSql::translate(sql);
    try {
        // Any error ends the test program, naming the SQL as the fixture wrote it.
        return link().exec(statement.text, QVector<QVariant>(values.begin(), values.end()));
    } catch (const std::exception& e) {
        qFatal("fixture SQL failed %s: %s", qPrintable(sql), e.what());
    }
}

QString TestProgram::databasePath() const {
    return locations.databasePath();
}

void TestProgram::createDatabase(const QString& user, const QString& password) {
    // On a server the file database is not made at all.
    if (onServer()) {
        createServerDatabase(user, password);
        return;
    }
    const KeyRing::Fresh ring = Schema::createDatabase(databasePath(), user, password, 1000);
    dataKey = ring.dataKey;
    recoveryKey = ring.recoveryKey;
}

void TestProgram::addAccount(const QString& user, const QString& role, const QString& realName,
                             bool seesSsn) {
    // The same rule startLoggedInAs uses to log the account in.
    const QString password = user + QStringLiteral("-pw");
    exec(QStringLiteral("INSERT INTO Setup (UserID, RealName, UserName, UserPass, Role, SeesSSN) "
                        "VALUES (?, ?, ?, ?, ?, ?)"),
         {QStringLiteral("9"), realName.isEmpty() ? user : realName, user,
          PasswordHash::hash(password, 1000), role, seesSsn ? 1 : 0});
    // Without a data key, no KeyRing row is written. That is the case before createDatabase and
    // after makeOlderDatabase clears the key.
    if (dataKey.isEmpty())
        return;
    // The key wrapped for it, as "ADD NEW" does.
    const qint64 holder =
        scalar(onServer() ? QStringLiteral("SELECT rowkey FROM Setup WHERE UserName = ?")
                          : QStringLiteral("SELECT rowid FROM Setup WHERE UserName = ?"),
               {user})
            .toLongLong();
    const KeyRing::Row row = KeyRing::wrap(holder, dataKey, KeyRing::wrappingFor(password, 1000));
    exec(QStringLiteral(
             "INSERT INTO KeyRing (Holder, Salt, Iterations, Sealed) VALUES (?, ?, ?, ?)"),
         {row.holder, row.salt, row.iterations, row.sealed});
}

QString TestProgram::openedSsns(const QString& text) const {
    static const QRegularExpression sealed(QStringLiteral("ssn1:[0-9]+:[A-Za-z0-9+/=]+"));
    QString opened;
    qsizetype done = 0;
    // Copies the text between matches unchanged and replaces each match with its opened value. A
    // value that cannot be opened becomes "(unreadable)". For example, "A ssn1:… B" becomes "A "
    // plus the opened number plus " B".
    for (const QRegularExpressionMatch& match : sealed.globalMatch(text)) {
        opened += text.mid(done, match.capturedStart() - done);
        opened +=
            SealedSsn::open(dataKey, match.captured()).value_or(QStringLiteral("(unreadable)"));
        done = match.capturedEnd();
    }
    return opened + text.mid(done);
}

void TestProgram::exec(const QString& sql, const QVariantList& values) {
    if (m_server.isSet()) {
        onServerExec(sql, values);
        return;
    }
    Handle handle(databasePath());
    sqlite3_stmt* stmt = prepared(handle.db, sql, values);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    // SQLITE_ROW also counts as success, so a statement that returns rows passes; only its first
    // row is stepped.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        qFatal("fixture SQL failed %s: %s", qPrintable(sql), sqlite3_errmsg(handle.db));
}

QVariant TestProgram::scalar(const QString& sql, const QVariantList& values) {
    if (m_server.isSet()) {
        const ServerResult result = onServerExec(sql, values);
        // An empty result gives a null QVariant, as the SQLite path does.
        return result.rows() > 0 ? result.value(0, 0) : QVariant();
    }
    Handle handle(databasePath());
    sqlite3_stmt* stmt = prepared(handle.db, sql, values);
    QVariant result;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        // NULL leaves the QVariant invalid. Integers and floats keep their type. Text and anything
        // else are read as text using their byte length.
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            result = qint64(sqlite3_column_int64(stmt, 0));
            break;
        case SQLITE_FLOAT:
            result = sqlite3_column_double(stmt, 0);
            break;
        default:
            result = textFromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                  sqlite3_column_bytes(stmt, 0));
        }
    }
    sqlite3_finalize(stmt);
    return result;
}

void TestProgram::refuse(const QString& table, const QString& event, const QString& message,
                         const QString& condition) {
    static int made = 0;
    // The counter gives refuse1, refuse2, and so on, unique within the process.
    const QString name = QStringLiteral("refuse%1").arg(++made);
    // On the server, a plpgsql function raises the message when the condition holds. RETURN NEW
    // lets the row through otherwise. An empty condition means always.
    if (m_server.isSet()) {
        exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                            "IF %2 THEN RAISE EXCEPTION '%3'; END IF; RETURN NEW; END $$")
                 .arg(name, condition.isEmpty() ? QStringLiteral("true") : condition, message));
        exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                 .arg(name, event, table));
        return;
    }
    // In SQLite, the condition becomes the trigger's WHEN clause. An empty condition leaves no
    // WHEN clause, so every row is refused.
    exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, '%5'); END")
             .arg(name, event, table,
                  condition.isEmpty() ? QString() : QStringLiteral("WHEN ") + condition, message));
}

ReadDenied::ReadDenied(TestProgram& program, Connection& connection, const QString& table)
    : m_program(program)
    , m_table(table) {
    // On the server, the table is renamed with a _hidden suffix, so reads by its name fail. For a
    // file, TableReadDenied works on the connection's own handle.
    if (program.server().isSet())
        program.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_hidden").arg(table));
    else
        m_file = std::make_unique<TableReadDenied>(connection.handle(), table);
}

ReadDenied::~ReadDenied() {
    // Only the server rename is reversed here.
    if (!m_file)
        m_program.exec(QStringLiteral("ALTER TABLE %1_hidden RENAME TO %1").arg(m_table));
}

QString TestProgram::joined(const QString& sql, const QString& separator) {
    QStringList texts;
    // NULL values are skipped in both paths. For example, rows "a", NULL, "b" with ", " give "a,
    // b".
    if (m_server.isSet()) {
        const ServerResult result = onServerExec(sql, {});
        for (int r = 0; r < result.rows(); ++r)
            if (!result.isNull(r, 0))
                texts.append(result.value(r, 0).toString());
        return texts.join(separator);
    }
    Handle handle(databasePath());
    sqlite3_stmt* stmt = prepared(handle.db, sql, {});
    while (sqlite3_step(stmt) == SQLITE_ROW)
        if (sqlite3_column_type(stmt, 0) != SQLITE_NULL)
            texts.append(textFromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                      sqlite3_column_bytes(stmt, 0)));
    sqlite3_finalize(stmt);
    return texts.join(separator);
}

void TestProgram::writeSettings(const QList<QPair<QString, QString>>& values) {
    // Keys already in the file are kept; the given ones are set or overwritten.
    QSettings file(locations.settingsPath(), QSettings::IniFormat);
    for (const auto& [key, value] : values)
        file.setValue(key, value);
}

void TestProgram::addEmployee(int recordNum, const QString& id, const QString& first,
                              const QString& last, const QString& birth, const QString& hire,
                              const QString& status) {
    // DateText::usToIso is given the test clock's today, not the machine's date.
    const QDate today = clock.today();
    auto iso = [&](const QString& us) {
        return us.isEmpty() ? QVariant() : QVariant(DateText::usToIso(us, today));
    };
    // Empty text is stored as NULL rather than as an empty string.
    auto text = [](const QString& s) {
        return s.isEmpty() ? QVariant() : QVariant(s);
    };
    exec(QStringLiteral("INSERT INTO Employee (RecordNum, IDNumber, FirstName, LastName, "
                        "Birthdate, ISOBirthdate, HireDate, ISOHireDate, Status, Active) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {recordNum, id, first, last, text(birth), iso(birth), text(hire), iso(hire), text(status),
          status == QLatin1String("Active") ? QVariant(status) : QVariant()});
}

// Record numbers, ID numbers, last names and SSNs each sort in a different order. The last names
// differ in case, and one last name and one SSN are NULL. For example, RecordNum 1 has ID 1004 and
// the last name Lee.
void TestProgram::addEmployeesOutOfIndexOrder() {
    const QVariantList last = {QStringLiteral("Lee"), QStringLiteral("leeds"),
                               QStringLiteral("LEE"), QStringLiteral("lea"), QVariant()};
    const QStringList id = {QStringLiteral("1004"), QStringLiteral("1002"), QStringLiteral("1003"),
                            QStringLiteral("1001"), QStringLiteral("1005")};
    const QVariantList ss = {QStringLiteral("123-45-0001"), QStringLiteral("123-45-0004"),
                             QStringLiteral("123-45-0002"), QStringLiteral("123-45-0003"),
                             QVariant()};
    for (int i = 0; i < id.size(); ++i) {
        // The UPDATE sets the last name and SSN afterwards, so both can be NULL, which
        // addEmployee's plain last-name text cannot give.
        addEmployee(i + 1, id[i], QStringLiteral("F"), QStringLiteral("x"));
        exec(QStringLiteral("UPDATE Employee SET LastName = ?, SSNum = ? WHERE RecordNum = ?"),
             {last[i], ss[i], i + 1});
    }
}

void TestProgram::installReports() {
    // VARDEEN_REPORTS_DIR comes from the build. Every .lrf file there is copied, and QFile::copy
    // keeps any file already in the folder.
    const QDir source(QStringLiteral(VARDEEN_REPORTS_DIR));
    const QDir folder(locations.reportsFolder());
    folder.mkpath(QStringLiteral("."));
    for (const QString& name : source.entryList({QStringLiteral("*.lrf")}, QDir::Files))
        QFile::copy(source.filePath(name), folder.filePath(name));
}

Vardeen& TestProgram::start() {
    Environment environment;
    environment.locations = locations;
    environment.messages = &messages;
    environment.clock = &clock;
    environment.reports = &reports;
    environment.files = &files;
    environment.databaseFollowsClock = databaseFollowsClock;
    // The same iteration count the fixtures use for hashes and key wrapping, so logging in stays
    // quick.
    environment.passwordIterations = 1000;
    // A request to end the program is only counted, so the test process keeps running.
    environment.endProgram = [this] {
        ++endRequests;
    };
    // Replaces any Vardeen made by an earlier start().
    m_program = std::make_unique<Vardeen>(environment);
    // The start check reads the file on a thread of its own; fixtures written after start()
    // must not meet its read lock.
    m_program->waitForBackgroundWork();
    return *m_program;
}

MainWindow& TestProgram::startLoggedIn() {
    Vardeen& vardeen = start();
    vardeen.show();
    return logIn();
}

MainWindow& TestProgram::logIn() {
    // Needs start() first, since m_program is dereferenced unchecked.
    Vardeen& vardeen = *m_program;
    LoginWindow& login = vardeen.login();
    QTest::keyClicks(child<QLineEdit>(&login, QStringLiteral("edtUsername")),
                     QStringLiteral("admin"));
    QTest::keyClicks(child<QLineEdit>(&login, QStringLiteral("edtPassword")),
                     QStringLiteral("walnut784"));
    QTest::mouseClick(child<QPushButton>(&login, QStringLiteral("btnLogin")), Qt::LeftButton);
    // So does the daily backup a log-in starts.
    vardeen.waitForBackgroundWork();
    MainWindow& main = vardeen.mainWindow();
    // Activation is attempted only after a successful log-in, and the result of the wait is
    // ignored.
    if (main.isVisible()) {
        QApplication::setActiveWindow(&main);
        (void)QTest::qWaitForWindowActive(&main);
    }
    return main;
}

// Clicks the tab's centre on the bar, so the tab change runs along the same path as a user's
// click.
void chooseTab(PageControl* pages, int index) {
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// Needs a started program. The account is copied, given the key, and set back on the workspace.
void TestProgram::giveDataKey(const QByteArray& key) {
    Workspace& workspace = m_program->mainWindow().workspace();
    Account account = workspace.account();
    account.dataKey = key;
    workspace.setAccount(account);
}

void TestProgram::makeOlderDatabase() {
    // With the keys cleared, addAccount stops writing KeyRing rows.
    dataKey.clear();
    recoveryKey.clear();
    exec(QStringLiteral("DROP TABLE ChangeLog"));
    exec(QStringLiteral("DROP TABLE KeyRing"));
    exec(QStringLiteral("DROP TABLE SsnPrefix"));
    if (onServer()) {
        // CASCADE also drops the trigger that calls this function.
        exec(QStringLiteral("DROP FUNCTION ssnprefix_gone() CASCADE"));
        exec(QStringLiteral("DROP FUNCTION changelog_keep()"));
        exec(QStringLiteral("ALTER TABLE Setup DROP COLUMN Role"));
        exec(QStringLiteral("ALTER TABLE Setup DROP COLUMN SeesSSN"));
        return;
    }
    exec(QStringLiteral("DROP TRIGGER SsnPrefixGone"));
    // The table as the older program made it.
    exec(QStringLiteral("ALTER TABLE Setup RENAME TO SetupNow"));
    exec(QStringLiteral("CREATE TABLE Setup (UserID TEXT, RealName TEXT, JobTitle TEXT, "
                        "UserName TEXT, UserPass TEXT)"));
    exec(QStringLiteral("INSERT INTO Setup (rowid, UserID, RealName, JobTitle, UserName, "
                        "UserPass) SELECT rowid, UserID, RealName, JobTitle, UserName, "
                        "UserPass FROM SetupNow"));
    exec(QStringLiteral("DROP TABLE SetupNow"));
}
