#pragma once

#include "app/Vardeen.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QVariant>
#include <memory>

// A program folder of its own (database, settings) and the seams a test reads: the recorded
// messages, a fixed clock, and whether the program asked to end.
class Connection;
class MainWindow;
class PageControl;
class ServerLink;
class ServerResult;
class TestProgram;

// While it lives, the program's connection may not read the table: statements started from then
// on (a row read again by its key among them) fail. On a file an authorizer on the connection
// refuses; on a server the table is out of sight under another name.
class ReadDenied {
public:
    ReadDenied(TestProgram& program, Connection& connection, const QString& table);
    ~ReadDenied();
    ReadDenied(const ReadDenied&) = delete;
    ReadDenied& operator=(const ReadDenied&) = delete;

private:
    TestProgram& m_program;
    QString m_table;
    std::unique_ptr<TableReadDenied> m_file;
};

// The user's choice of a tab: a click on its tab, so the tab change runs.
void chooseTab(PageControl* pages, int index);

class TestProgram {
public:
    TestProgram();
    ~TestProgram();

    // Tests run on a PostgreSQL server (the PG* environment's) instead of database files
    // while VARDEEN_TEST_SERVER is set.
    static bool onServer();
    // The server database of this program; unset on a file.
    const ServerSettings& server() const { return m_server; }
    // Works on the server database of another program, as a second desk of the same office.
    void shareServerOf(const TestProgram& first);
    // Points a connection of the test's own at the program's database.
    void useDatabase(Connection& connection) const;

    QString folder() const { return m_dir.path(); }
    // The program's database file, where locations put it.
    QString databasePath() const;

    // A new database with the initial administrator account and its key ring; cheap password
    // hashes. Keeps the ring's keys in dataKey and recoveryKey.
    void createDatabase(const QString& user = QStringLiteral("admin"),
                        const QString& password = QStringLiteral("walnut784"));
    // Another login account; its password is user + "-pw", cheaply hashed. It holds the data key
    // when the database has one.
    void addAccount(const QString& user, const QString& role, const QString& realName = QString(),
                    bool seesSsn = false);
    // Runs SQL on the file through a connection of the test's own.
    void exec(const QString& sql, const QVariantList& values = {});
    // Makes the database one of the program before roles, the key ring, the prefix hashes and
    // the change log: Setup without Role and SeesSSN, no KeyRing, no SsnPrefix, no ChangeLog.
    void makeOlderDatabase();
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    // The text with every sealed SS number in it opened with dataKey, for comparing what was
    // stored with what was typed.
    QString openedSsns(const QString& text) const;
    // From now on the database refuses `event` (INSERT or UPDATE) on the table with the message,
    // for rows where condition (SQL over NEW) holds, or for every row.
    void refuse(const QString& table, const QString& event, const QString& message,
                const QString& condition = QString());
    // The first column of every row the query gives, as text, NULLs left out, joined.
    QString joined(const QString& sql, const QString& separator = QStringLiteral(","));
    void writeSettings(const QList<QPair<QString, QString>>& values);

    // Employee rows for fixtures; dates in the US form, ISO twins derived.
    void addEmployee(int recordNum, const QString& id, const QString& first, const QString& last,
                     const QString& birth = QString(), const QString& hire = QString(),
                     const QString& status = QString());

    // Five employees whose record order, and the order of their last names and SS numbers as
    // stored, differ from the order of a case-folded index on those columns: IDs 1004, 1002,
    // 1003, 1001, 1005 named Lee, leeds, LEE, lea and NULL, SS numbers ending 0001, 0004, 0002,
    // 0003 and NULL.
    void addEmployeesOutOfIndexOrder();

    // Copies the delivered report templates into the program's reports folder.
    void installReports();

    // Starts the program: both windows with their creation handlers; cheap new password hashes.
    Vardeen& start();
    Vardeen& program() { return *m_program; }
    // Starts the program and logs in as the initial administrator through the login window,
    // as a user would; the main window is then shown and, where the platform allows, active.
    // After the log-in the login window's transaction no longer holds the database file.
    MainWindow& startLoggedIn();
    // Logs in through the shown login window of the started program, as startLoggedIn does.
    MainWindow& logIn();
    // Gives the account logged in the data key, as a log-in that unwrapped it would.
    void giveDataKey(const QByteArray& key);
    void stop() { m_program.reset(); }

    RecordingMessages messages;
    RecordingReports reports;
    ScriptedFiles files;
    FixedClock clock{QDateTime(QDate(2024, 6, 1), QTime(12, 0))};
    // Set before start(): the database's 'now' follows the clock too.
    bool databaseFollowsClock = false;
    // Where the program's files live: a portable copy in folder() unless a test says otherwise.
    FileLocations locations;
    int endRequests = 0;
    // The keys of the ring createDatabase() made.
    QByteArray dataKey;
    QString recoveryKey;

private:
    static ServerLink& maintenance();
    void createServerDatabase(const QString& user, const QString& password);
    void writeServerSettings();
    ServerLink& link();
    ServerResult onServerExec(const QString& sql, const QVariantList& values);

    QTemporaryDir m_dir;
    ServerSettings m_server;
    bool m_ownsServerDatabase = false;
    std::unique_ptr<ServerLink> m_link;
    std::unique_ptr<Vardeen> m_program;
};
