// An older database (Setup without Role and SeesSSN, no ChangeLog) brought up to date when it is
// opened, on the file and on the server; left as it is where it may not be written.
#include "store/Backup.h"
#include "store/Connection.h"
#include "store/Schema.h"
#include "store/SchemaUpgrade.h"
#include "support/TestProgram.h"

#include <QTest>

namespace {

// What a database made by the program before roles and the change log holds: two accounts.
void makeOlder(TestProgram& program) {
    // The second account is added before the database is made older, so it too lacks Role and
    // SeesSSN. Upgrading must then fill both accounts.
    program.exec(QStringLiteral("INSERT INTO Setup (UserID, RealName, UserName, UserPass) "
                                "VALUES ('2', 'Dana Cruz', 'dcruz', 'x')"));
    program.makeOlderDatabase();
}

// The change log's table, indexes and triggers as the database holds them.
QString changeLogShape(TestProgram& program) {
    // On the server the shape is the index definitions, the non-internal triggers and the column
    // types. Each is sorted and joined, and the three parts are separated by '|'. On the file it
    // is every sqlite_master entry for the table with its SQL, sorted by name. Two databases built
    // the same way therefore give equal text.
    if (TestProgram::onServer())
        return program.joined(
                   QStringLiteral(
                       "SELECT indexdef FROM pg_indexes WHERE tablename = 'changelog' ORDER BY "
                       "indexname"),
                   QStringLiteral(";")) +
               '|' +
               program.joined(
                   QStringLiteral("SELECT pg_get_triggerdef(oid) FROM pg_trigger WHERE tgrelid = "
                                  "'changelog'::regclass AND NOT tgisinternal ORDER BY tgname"),
                   QStringLiteral(";")) +
               '|' +
               program.joined(QStringLiteral(
                   "SELECT column_name || ' ' || data_type FROM information_schema.columns "
                   "WHERE table_name = 'changelog' ORDER BY ordinal_position"));
    return program.joined(QStringLiteral("SELECT type || ' ' || name || ' ' || sql FROM "
                                         "sqlite_master WHERE tbl_name = 'ChangeLog' ORDER BY "
                                         "name"),
                          QStringLiteral(";"));
}

// One "name role sees" entry per account, ordered by UserID. The expected strings show the entries
// joined with commas.
QString accounts(TestProgram& program) {
    return program.joined(QStringLiteral("SELECT UserName || ' ' || Role || ' ' || SeesSSN FROM "
                                         "Setup ORDER BY UserID"));
}

} // namespace

class SchemaUpgradeTest : public QObject {
    Q_OBJECT

private slots:
    void olderDatabaseIsUpgradedOnce();
    void refusedWriteLeavesItAsItIs();
    void olderBackupMayBeRestored();
};

void SchemaUpgradeTest::olderDatabaseIsUpgradedOnce() {
    // A newly created database is the reference for what the upgraded change log must look like.
    TestProgram fresh;
    fresh.createDatabase();
    TestProgram program;
    program.createDatabase();
    makeOlder(program);

    Connection connection(Connection::Mode::Implicit);
    program.useDatabase(connection);
    connection.open();
    // Before the upgrade the shape reports neither roles nor a change log.
    QVERIFY(!SchemaUpgrade::shapeOf(connection).roles);
    QVERIFY(!SchemaUpgrade::shapeOf(connection).changeLog);
    QCOMPARE(SchemaUpgrade::run(connection), SchemaUpgrade::Outcome::Upgraded);
    // Both existing accounts come out as Administrator with SeesSSN 1.
    QCOMPARE(accounts(program), QStringLiteral("admin Administrator 1,dcruz Administrator 1"));
    QCOMPARE(changeLogShape(program), changeLogShape(fresh));
    // Keeps the equality above from passing with two empty shapes.
    QVERIFY(!changeLogShape(program).isEmpty());

    // Opened again: nothing is added or reset.
    program.exec(QStringLiteral("UPDATE Setup SET Role = 'Clerk', SeesSSN = 0 WHERE UserID = '2'"));
    QCOMPARE(SchemaUpgrade::run(connection), SchemaUpgrade::Outcome::Current);
    QCOMPARE(accounts(program), QStringLiteral("admin Administrator 1,dcruz Clerk 0"));
    QCOMPARE(changeLogShape(program), changeLogShape(fresh));
}

void SchemaUpgradeTest::refusedWriteLeavesItAsItIs() {
    TestProgram program;
    program.createDatabase();
    makeOlder(program);
    Connection connection(Connection::Mode::Implicit);
    program.useDatabase(connection);
    connection.open();
    // Each backend is made to refuse schema changes its own way. On the server an event trigger
    // raises at the start of every DDL command. On the file, writes to the database path are
    // refused.
    if (TestProgram::onServer()) {
        // The server refuses every change of its tables, as to a role that does not own them.
        program.exec(QStringLiteral("CREATE FUNCTION refuse_ddl() RETURNS event_trigger LANGUAGE "
                                    "plpgsql AS $$ BEGIN RAISE EXCEPTION 'not the owner'; END $$"));
        program.exec(QStringLiteral("CREATE EVENT TRIGGER refuse_ddl ON ddl_command_start "
                                    "EXECUTE FUNCTION refuse_ddl()"));
    } else {
        connection.refuseWrites(program.databasePath(), QStringLiteral("The file is damaged."));
    }
    // A refused upgrade reports NotMade. The shape is still the older one, and both accounts
    // remain.
    QCOMPARE(SchemaUpgrade::run(connection), SchemaUpgrade::Outcome::NotMade);
    const SchemaUpgrade::Shape shape = SchemaUpgrade::shapeOf(connection);
    QVERIFY(!shape.roles);
    QVERIFY(!shape.changeLog);
    QCOMPARE(program.joined(QStringLiteral("SELECT UserName FROM Setup ORDER BY UserID")),
             QStringLiteral("admin,dcruz"));
    // An event trigger belongs to the server database, not to this connection, so it is dropped
    // before the next test uses that database.
    if (TestProgram::onServer())
        program.exec(QStringLiteral("DROP EVENT TRIGGER refuse_ddl"));
}

// An older database is still accepted for restore. Once UserPass is dropped, restoreProblem is no
// longer empty and names that column.
void SchemaUpgradeTest::olderBackupMayBeRestored() {
    if (TestProgram::onServer())
        QSKIP("backups are the file's own");
    TestProgram program;
    program.createDatabase();
    makeOlder(program);
    QCOMPARE(Backup::restoreProblem(program.databasePath()), QString());
    program.exec(QStringLiteral("ALTER TABLE Setup DROP COLUMN UserPass"));
    QVERIFY(Backup::restoreProblem(program.databasePath()).contains(QStringLiteral("UserPass")));
}

QTEST_MAIN(SchemaUpgradeTest)
#include "tst_schemaupgrade.moc"
