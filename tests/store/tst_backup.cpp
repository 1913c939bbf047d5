// Backups through the online backup API, the automatic backups and how many are kept, restore
// and what it refuses, the start check of a damaged file and the writes it then refuses.
#include "access/SetupTab.h"
#include "app/DatabaseCare.h"
#include "app/MainWindow.h"
#include "employee/EmployeeTab.h"
#include "store/Backup.h"
#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "store/PasswordHash.h"
#include "support/Clerk.h"
#include "support/TestProgram.h"
#include "ui/PageControl.h"
#include "ui/RadioGroup.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <sqlite3.h>

namespace {

// Fixed moment the tests put on the program's clock before starting it, so backup names and
// "taken" stamps can be spelled out in full; backupName(kNow) ends in 173005, and kNow.addSecs(60)
// gives the 173105 seen in the before-restore names.
const QDateTime kNow(QDate(2026, 12, 16), QTime(17, 30, 5));

// Every row of every table, with its rowid, as text: two files with equal dumps hold the same.
// The rows but the change log's rows of that action: the row of a backup goes into the
// database after its copy is made, and a restore's into the restored one.
QStringList without(QStringList rows, const QString& action) {
    // Only rows whose table is ChangeLog (dump puts the table name first) and that hold the action
    // as a whole cell, bounded by separators on both sides, are dropped; every other row stays in
    // its order.
    rows.removeIf([&](const QString& row) {
        return row.startsWith(QLatin1String("ChangeLog|")) && row.contains('|' + action + '|');
    });
    return rows;
}

// Opens read-only and without SQLITE_OPEN_CREATE, so dumping never creates or changes a file; a
// path that does not exist ends the whole run through qFatal instead of giving an empty list that
// could compare equal by accident.
QStringList dump(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    QStringList tables;
    sqlite3_stmt* stmt = nullptr;
    // Tables come sorted by name and rows by rowid, so two files with the same content give the
    // same list whatever order their pages or schema entries were written in.
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1,
                       &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        tables.append(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    QStringList rows;
    for (const QString& table : tables) {
        const QByteArray sql =
            QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(table).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(db));
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList cells{table};
            // Column 0 is the rowid; sqlite3_column_text turns numbers into text, and NULL is
            // spelled <null> so it differs from an empty string.
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                cells.append(sqlite3_column_type(stmt, i) == SQLITE_NULL
                                 ? QStringLiteral("<null>")
                                 : QString::fromUtf8(reinterpret_cast<const char*>(
                                       sqlite3_column_text(stmt, i))));
            rows.append(cells.join(QLatin1Char('|')));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// SHA-256 of the raw bytes, stronger than dump: equal hashes show the file was not touched at all,
// not even on pages that hold no rows; a file that cannot be opened gives an empty array.
QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Employees enough to fill several pages of the table.
void addStaff(TestProgram& program, int count) {
    // RecordNum runs 1..count and IDNumber 1000+count, so with 300 staff the last employee is
    // "1300"; the 60 x's make each row long, so a few hundred rows spread over several leaf pages,
    // which damageEmployeePage needs.
    for (int i = 1; i <= count; ++i)
        program.addEmployee(i, QString::number(1000 + i), QStringLiteral("First%1").arg(i),
                            QStringLiteral("Last%1 %2").arg(i).arg(QString(60, QLatin1Char('x'))),
                            QStringLiteral("06/01/1980"), QStringLiteral("03/15/2010"),
                            QStringLiteral("Active"));
}

// Overwrites the cell pointers of the second leaf page of Employee: the first and the newest
// rows still read, the check finds the damage.
void damageEmployeePage(const QString& path) {
    // dbstat lists each b-tree page of Employee; OFFSET 1 takes the second leaf in page order,
    // leaving the first leaf, and with it the first rows, readable.
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT pageno, (SELECT page_size FROM pragma_page_size) FROM dbstat "
        "WHERE name = 'Employee' AND pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET 1",
        -1, &stmt, nullptr);
    // When there is no second leaf (too few rows) the QCOMPARE fails the test and returns from
    // this helper only; the caller goes on to its own checks.
    QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
    const qint64 page = sqlite3_column_int64(stmt, 0);
    const qint64 size = sqlite3_column_int64(stmt, 1);
    // The statement and the handle are closed before the raw write, so no SQLite handle of this
    // helper holds the file while its bytes are overwritten.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Pages are numbered from 1, so page p starts at (p - 1) * size; a leaf page's header is 8
    // bytes and the cell pointer array follows it, so the 48 bytes cover up to 24 two-byte
    // pointers. QFile's destructor flushes and closes the file.
    QVERIFY(file.seek((page - 1) * size + 8));
    file.write(QByteArray(48, char(0xEE)));
}

QString backupsFolder(TestProgram& program) {
    // The backups folder inside the program's folder, where the automatic backups go and which the
    // tests list.
    return QDir(program.folder()).filePath(QStringLiteral("backups"));
}

QString backupName(const QDateTime& moment) {
    // The quoted parts stay literal; with every field fixed-width from year down to second,
    // sorting the names sorts them by time, which backupsKeptKeepsTheNewest relies on.
    return moment.toString(QStringLiteral("'VARDEEN-'yyyy-MM-dd-HHmmss'.DB'"));
}

QStringList backupNames(TestProgram& program) {
    // File names only, sorted by name; a folder that does not exist gives an empty list.
    return QDir(backupsFolder(program)).entryList(QDir::Files, QDir::Name);
}

// Whatever journal the file is in, a backup and a restore read and write all of it.
void journalRows() {
    QTest::addColumn<QString>("journal");
    QTest::newRow("rollback journal") << "DELETE";
    QTest::newRow("write-ahead log") << "WAL";
}

void trigger(MainWindow& main, const QString& action) {
    // Looks up the action under main by object name through the support's child helper and fires
    // it as the menu would.
    child<QAction>(&main, action)->trigger();
}

// A database file of its own folder, named in the program's AlternateDatabasePath, with
// employees the program's own file does not have.
void makeAlternate(TestProgram& program, TestProgram& other, int staff) {
    // IDNumbers start at 4001, so the alternate's 300 staff end at "4300", never equal to the own
    // file's "1300"; the setting then names the other file's path.
    other.createDatabase();
    for (int i = 1; i <= staff; ++i)
        other.addEmployee(i, QString::number(4000 + i), QStringLiteral("Alt%1").arg(i),
                          QStringLiteral("Other %1").arg(QString(60, QLatin1Char('y'))));
    program.writeSettings({{QStringLiteral("AlternateDatabasePath"), other.databasePath()}});
}

// "Open Data Connection" on the Employee tab.
void openAlternate(MainWindow& main) {
    // The outcome of the click is read back from edMess.
    child<QPushButton>(&main, QStringLiteral("BitBtn1"))->click();
}

QString edMess(MainWindow& main) {
    // Text of the edMess line edit, where the connect button's result shows.
    return child<QLineEdit>(&main, QStringLiteral("edMess"))->text();
}

} // namespace

// Each private slot is one Qt Test function; a slot ending in _data only declares the rows that
// the slot of the same name runs once each.
class BackupTest : public QObject {
    Q_OBJECT

private slots:
    void copyReadsBackRowForRow_data();
    void copyReadsBackRowForRow();
    void copyOfADamagedFileFailsAndKeepsTheOlder();
    void refusedWritesReadAsTheirReason();
    void backUpNowInTheMiddleOfWorkRestoresWhatWasCommitted();
    void restoreReplacesTheDatabaseAndStartsOver_data();
    void restoreReplacesTheDatabaseAndStartsOver();
    void restoreRefusesWhatIsNoVardeenDatabase_data();
    void restoreRefusesWhatIsNoVardeenDatabase();
    void backupsKeptKeepsTheNewest_data();
    void backupsKeptKeepsTheNewest();
    void logInBacksUpOnceADay_data();
    void logInBacksUpOnceADay();
    void failedAutomaticBackupIsReported();
    void damagedFileIsCaughtAtStartAndNotWritten();
    void damagedFileOffersTheNewestSoundBackup();
    void checkDatabaseShowsTheResult();
    void aClerkIsNotOfferedARestore();
    void careFollowsTheFileInUse_data();
    void careFollowsTheFileInUse();
    void damageOfTheOwnFileStaysWithIt();
    void careRefusesWhereNoFileIsOpen();
};

void BackupTest::copyReadsBackRowForRow_data() {
    journalRows();
}

void BackupTest::copyReadsBackRowForRow() {
    QFETCH(QString, journal);
    TestProgram program;
    program.createDatabase();
    // The journal mode is set before any row is added, so in the WAL row all staff and the update
    // go through the log.
    program.exec(QStringLiteral("PRAGMA journal_mode=") + journal);
    addStaff(program, 40);
    // A non-ASCII name checks that text reaches the copy unchanged in UTF-8.
    program.exec(QStringLiteral("INSERT INTO Dependent (IDQuery, ContactFName) VALUES (?, ?)"),
                 {QStringLiteral("1001"), QStringLiteral("Zoë")});
    // A connection that stays open keeps a write-ahead log from being folded into the file, so
    // the copy has to read the log too.
    Connection open(Connection::Mode::Implicit);
    open.setDatabasePath(program.databasePath());
    open.open();
    Dataset write(open, QStringLiteral("write"));
    // With the connection still open in WAL mode this update sits in the log when the copy is
    // taken.
    write.setSql(QStringLiteral("UPDATE Employee SET City = 'Ames' WHERE RecordNum = 7"));
    write.execSql();

    const QString target = QDir(program.folder()).filePath(QStringLiteral("copy.DB"));
    Backup::copy(program.databasePath(), target);
    // The connection is closed only after the copy, so the copy had to be made with the update
    // still in the log.
    open.close();
    // Equal dumps show every row of every table, the update included, reached the copy.
    QCOMPARE(dump(target), dump(program.databasePath()));
    QVERIFY(dump(target).join(QLatin1Char('\n')).contains(QStringLiteral("Ames")));
    // One file, whatever the source's journal: nothing beside it is needed to read it.
    QVERIFY(!QFile::exists(target + QStringLiteral("-wal")));
    // No leftover file under the .part name is left beside the copy either.
    QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
    // The copy passes Backup::check as called here with false.
    QVERIFY(Backup::check(target, false).ok);
}

void BackupTest::copyOfADamagedFileFailsAndKeepsTheOlder() {
    TestProgram program;
    program.createDatabase();
    // 300 staff so damageEmployeePage finds a second leaf page.
    addStaff(program, 300);
    // The folder object pairs the database with backups/; backUp returns the path of the file it
    // made.
    Backup::Folder folder(program.databasePath(), backupsFolder(program));
    const QString older = folder.backUp(kNow.addDays(-2), 10);
    damageEmployeePage(program.databasePath());

    // Backing up the damaged file throws; files() still holds only the older path, so the failed
    // copy left nothing in the folder.
    QVERIFY_THROWS_EXCEPTION(DbError, folder.backUp(kNow, 10));
    QCOMPARE(folder.files(), QStringList{older});
    QVERIFY(Backup::check(older, false).ok);
    // The folder on disk agrees: one file, named for two days before kNow.
    QCOMPARE(backupNames(program), QStringList{backupName(kNow.addDays(-2))});
}

void BackupTest::refusedWritesReadAsTheirReason() {
    TestProgram program;
    program.createDatabase();
    addStaff(program, 2);
    // Hash of the file before any refused write, to show afterwards that not a byte changed.
    const QByteArray before = fileHash(program.databasePath());
    Connection connection(Connection::Mode::Implicit);
    connection.setDatabasePath(program.databasePath());
    connection.open();
    const QString reason = QStringLiteral("the file is damaged");
    // The refusal is set for a path; from here on, every write through this connection to that
    // file fails with the given reason as the DbError text.
    connection.refuseWrites(program.databasePath(), reason);
    Dataset query(connection, QStringLiteral("query"));

    query.setSql(QStringLiteral("DELETE FROM Employee"));
    QVERIFY_THROWS_EXCEPTION(DbError, query.execSql());
    // The second run catches the same DbError to read its text, which must be the reason word for
    // word.
    try {
        query.execSql();
    } catch (const DbError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), reason);
    }
    // The record write sends its own statements.
    query.setSql(QStringLiteral("SELECT * FROM Employee"));
    query.open();
    // Reads are not refused: the first row is still there.
    QCOMPARE(query.field(QStringLiteral("FirstName")), QStringLiteral("First1"));
    query.edit();
    query.setField(QStringLiteral("City"), QStringLiteral("Ames"));
    try {
        // QFAIL is reached only when applyOrDiscard does not throw; the catch then requires the
        // reason as the message.
        query.applyOrDiscard();
        QFAIL("the write went through");
    } catch (const DbError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), reason);
    }
    // Kept across reopening; lifted by an empty reason.
    connection.close();
    // Closing and opening the connection again does not lift the refusal.
    connection.open();
    query.setSql(QStringLiteral("UPDATE Employee SET City = 'Ames'"));
    QVERIFY_THROWS_EXCEPTION(DbError, query.execSql());
    // The unchanged hash shows the refused writes left the file exactly as it was.
    QCOMPARE(fileHash(program.databasePath()), before);
    // The refusal is the file's: another file opened meanwhile is written, this one is refused
    // again when it is opened again, by any spelling of its path.
    TestProgram other;
    other.createDatabase();
    other.addEmployee(1, QStringLiteral("4242"), QStringLiteral("Zed"), QStringLiteral("Other"));
    connection.setDatabasePath(other.databasePath());
    connection.open();
    // The other file opened on the same connection carries no refusal.
    QVERIFY(connection.writeRefusal().isEmpty());
    // The query still holds the UPDATE, which now sets City on the other file's one row.
    query.execSql();
    QCOMPARE(other.scalar(QStringLiteral("SELECT City FROM Employee")),
             QVariant(QStringLiteral("Ames")));
    // The path goes up to the parent and back into the same folder, a different spelling of the
    // same file; the refusal still matches, so it is not keyed by the literal string.
    connection.setDatabasePath(QStringLiteral("%1/../%2/VARDEEN.DB")
                                   .arg(program.folder(), QFileInfo(program.folder()).fileName()));
    connection.open();
    QCOMPARE(connection.writeRefusal(), reason);
    QVERIFY_THROWS_EXCEPTION(DbError, query.execSql());
    QCOMPARE(fileHash(program.databasePath()), before);
    // An empty reason lifts the refusal; the UPDATE then sets City on both of the two staff, hence
    // the count of 2.
    connection.refuseWrites(program.databasePath(), {});
    query.execSql();
    QCOMPARE(
        program.scalar(QStringLiteral("SELECT count(*) FROM Employee WHERE City = 'Ames'")).toInt(),
        2);
}

void BackupTest::backUpNowInTheMiddleOfWorkRestoresWhatWasCommitted() {
    TestProgram program;
    program.createDatabase();
    addStaff(program, 30);
    // Set before the start so the suggested name is built from kNow.
    program.clock.moment = kNow;
    MainWindow& main = program.startLoggedIn();
    Workspace& ws = main.workspace();
    // A record written just before, and a list standing open on its first rows.
    Dataset& write = ws.query(2);
    write.setSql(QStringLiteral("UPDATE Employee SET City = 'Ames' WHERE RecordNum = 3"));
    write.execSql();
    Dataset& list = ws.query(3);
    list.setSql(QStringLiteral("SELECT * FROM Employee"));
    list.open();
    QVERIFY(list.isOpen());

    // The file dialog's answer is queued in files.answers; the chosen file lies in the program's
    // folder, not in backups/.
    const QString target = QDir(program.folder()).filePath(QStringLiteral("chosen.DB"));
    program.files.answers = {target};
    trigger(main, QStringLiteral("actionBackUpNow"));
    QCOMPARE(program.messages.errors(), QStringList());
    // One dialog, suggesting backups/ and kNow's name.
    QCOMPARE(program.files.asked.size(), 1);
    QCOMPARE(program.files.asked.first().suggested,
             QDir(backupsFolder(program)).filePath(backupName(kNow)));
    // The backup leaves the open list open.
    QVERIFY(list.isOpen());
    const QStringList committed = dump(program.databasePath());
    QVERIFY(committed.join(QLatin1Char('\n')).contains(QStringLiteral("Ames")));
    // The source has the "backup made" change log row that the copy was made before, so it is left
    // out of the source's rows for the comparison.
    QCOMPARE(dump(target), without(committed, QStringLiteral("backup made")));

    // A cancelled choice makes nothing.
    const int files = backupNames(program).size();
    trigger(main, QStringLiteral("actionBackUpNow"));
    QCOMPARE(backupNames(program).size(), files);
    QCOMPARE(program.messages.errors(), QStringList());
}

void BackupTest::restoreReplacesTheDatabaseAndStartsOver_data() {
    journalRows();
}

void BackupTest::restoreReplacesTheDatabaseAndStartsOver() {
    QFETCH(QString, journal);
    TestProgram program;
    program.createDatabase();
    program.exec(QStringLiteral("PRAGMA journal_mode=") + journal);
    addStaff(program, 20);
    program.clock.moment = kNow;
    MainWindow& main = program.startLoggedIn();
    const QString backup = QDir(program.folder()).filePath(QStringLiteral("before.DB"));
    program.files.answers = {backup};
    trigger(main, QStringLiteral("actionBackUpNow"));
    // Taken after the backup, so it holds the "backup made" row that before.DB does not.
    const QStringList saved = dump(program.databasePath());

    // Work after the backup: a new employee, a changed one, a deleted one.
    Dataset& write = main.workspace().query(2);
    for (const QString& sql :
         {QStringLiteral("DELETE FROM Employee WHERE RecordNum = 5"),
          QStringLiteral("UPDATE Employee SET City = 'Ames' WHERE RecordNum = 6"),
          QStringLiteral("INSERT INTO Employee (RecordNum, IDNumber, LastName) VALUES (21, "
                         "'2001', 'Newest')")}) {
        write.setSql(sql);
        write.execSql();
    }
    // Committed so the work is in the file, both in the dump just below and in the file the
    // restore keeps aside.
    main.workspace().commit();
    const QStringList changed = dump(program.databasePath());
    auto* pages = child<PageControl>(&main, QStringLiteral("PageControl1"));
    // The view is moved off the Employee tab so the restore's return to it can be seen.
    chooseTab(pages, 1);
    QCOMPARE(pages->currentIndex(), 1);

    program.messages.clear();
    // One minute past kNow, which gives the 173105 in the before-restore name below.
    program.clock.moment = kNow.addSecs(60);
    program.files.answers = {backup};
    trigger(main, QStringLiteral("actionRestoreBackup"));
    QCOMPARE(program.messages.errors(), QStringList());
    const QStringList restored = dump(program.databasePath());
    // Apart from the restore's own change log row and the backup's, the restored file holds
    // exactly what was saved: employee 5 back, 6 unchanged, 21 gone.
    QCOMPARE(without(restored, QStringLiteral("backup restored")),
             without(saved, QStringLiteral("backup made")));
    // Exactly one "backup restored" row was added.
    QVERIFY(restored.size() == without(restored, QStringLiteral("backup restored")).size() + 1);
    const QString kept =
        QDir(backupsFolder(program))
            .filePath(QStringLiteral("VARDEEN-2026-12-16-173105-before-restore.DB"));
    // The file as it was before the restore, with all the work, is kept in backups/.
    QCOMPARE(dump(kept), changed);
    QCOMPARE(program.messages.entries.first().caption, QStringLiteral("Restore From Backup"));
    QCOMPARE(program.messages.texts().last(),
             QStringLiteral("VARDEEN.DB was restored from before.DB. The database as it was "
                            "before is kept as VARDEEN-2026-12-16-173105-before-restore.DB."));
    // Back at the start state, on the restored rows.
    QCOMPARE(pages->currentWidget(), &main.workspace().tab<EmployeeTab>());
    // "1020" is the last of the twenty restored staff; the "2001" row added after the backup went
    // with the replaced file.
    QCOMPARE(main.workspace().currentEmployee(), QStringLiteral("1020"));
    Dataset& read = main.workspace().query(2);
    read.setSql(QStringLiteral("SELECT count(*) FROM Employee"));
    read.open();
    QCOMPARE(read.valueAt(0, 0).toInt(), 20);
    read.close();
    // The program goes on writing into the restored file, and leaves no log behind.
    write.setSql(QStringLiteral("UPDATE Employee SET City = 'Boone' WHERE RecordNum = 1"));
    write.execSql();
    main.workspace().commit();
    // After the program stops, the update made after the restore is in the file and no -wal is
    // left beside it, in either journal mode.
    program.stop();
    QCOMPARE(program.scalar(QStringLiteral("SELECT City FROM Employee WHERE RecordNum = 1")),
             QVariant(QStringLiteral("Boone")));
    QVERIFY(!QFile::exists(program.databasePath() + QStringLiteral("-wal")));
}

void BackupTest::restoreRefusesWhatIsNoVardeenDatabase_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("text file") << "text"
                               << "The backup was not restored. chosen.DB is not a SQLite "
                                  "database (file is not a database).";
    QTest::newRow("other database")
        << "other"
        << "The backup was not restored. chosen.DB is not a Vardeen database: it has no table "
           "Employee.";
    QTest::newRow("a column missing")
        << "column"
        << "The backup was not restored. chosen.DB is not a Vardeen database: its table Timer "
           "has no column AutoShutoff.";
    QTest::newRow("damaged") << "damaged"
                             << "The backup was not restored. chosen.DB is damaged: ";
    QTest::newRow("missing") << "missing"
                             << "The backup was not restored. The file chosen.DB does not exist.";
    QTest::newRow("the database itself")
        << "itself"
        << "The backup was not restored. VARDEEN.DB is the database itself.";
}

void BackupTest::restoreRefusesWhatIsNoVardeenDatabase() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TestProgram program;
    program.createDatabase();
    // 300 staff so that a copy has a second leaf page to damage.
    addStaff(program, 300);
    QString chosen = QDir(program.folder()).filePath(QStringLiteral("chosen.DB"));
    if (kind == QLatin1String("text")) {
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Name,City\nAnn,Ames\n");
    } else if (kind == QLatin1String("other")) {
        sqlite3* db = nullptr;
        sqlite3_open(chosen.toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE Notes (Text TEXT); INSERT INTO Notes VALUES ('x')", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
    } else if (kind == QLatin1String("column") || kind == QLatin1String("damaged")) {
        // The column and damaged rows start from a true copy of the database, so only the dropped
        // column or the damage makes them differ.
        Backup::copy(program.databasePath(), chosen);
        if (kind == QLatin1String("damaged")) {
            damageEmployeePage(chosen);
        } else {
            sqlite3* db = nullptr;
            sqlite3_open(chosen.toUtf8().constData(), &db);
            sqlite3_exec(db, "ALTER TABLE Timer DROP COLUMN AutoShutoff", nullptr, nullptr,
                         nullptr);
            sqlite3_close(db);
        }
    } else if (kind == QLatin1String("itself")) {
        // The chosen file is the live database itself.
        chosen = program.databasePath();
    }
    MainWindow& main = program.startLoggedIn();
    // Baseline taken after the start, so the log-in's own automatic backup is part of it.
    const QStringList before = dump(program.databasePath());
    const QByteArray hash = fileHash(program.databasePath());
    const QStringList backups = backupNames(program);
    // Cleared so only the restore's messages are counted.
    program.messages.clear();

    program.files.answers = {chosen};
    trigger(main, QStringLiteral("actionRestoreBackup"));
    QCOMPARE(program.messages.errors().size(), 1);
    QVERIFY2(program.messages.errors().first().startsWith(reason),
             qPrintable(program.messages.errors().first()));
    // Neither the database nor backups/ changed: a refused restore makes no before-restore copy
    // either.
    QCOMPARE(fileHash(program.databasePath()), hash);
    QCOMPARE(backupNames(program), backups);
    // The program goes on as it was.
    Dataset& read = main.workspace().query(2);
    read.setSql(QStringLiteral("SELECT count(*) FROM Employee"));
    read.open();
    // The program still reads its own 300 staff.
    QCOMPARE(read.valueAt(0, 0).toInt(), 300);
    read.close();
    program.stop();
    QCOMPARE(dump(program.databasePath()), before);
}

void BackupTest::backupsKeptKeepsTheNewest_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("kept");
    // An empty setting is not written at all, and then 10 are kept; "0" turns the backups off.
    QTest::newRow("default") << "" << 10;
    QTest::newRow("three") << "3" << 3;
    QTest::newRow("one") << "1" << 1;
    QTest::newRow("off") << "0" << 0;
}

void BackupTest::backupsKeptKeepsTheNewest() {
    QFETCH(QString, setting);
    QFETCH(int, kept);
    TestProgram program;
    program.createDatabase();
    addStaff(program, 3);
    // BackupsKept is written only for the rows that set it.
    if (!setting.isEmpty())
        program.writeSettings({{QStringLiteral("BackupsKept"), setting}});
    // Eleven older backups, the newest two days old, and files that are not automatic backups.
    QDir().mkpath(backupsFolder(program));
    QStringList older;
    // Days 12 down to 2 give eleven empty files with backup names; they only have to exist for the
    // keeping to count and remove them.
    for (int day = 12; day >= 2; --day) {
        older.append(backupName(kNow.addDays(-day)));
        QFile file(QDir(backupsFolder(program)).filePath(older.last()));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A name outside the automatic pattern and a before-restore name, neither of which may be
    // removed.
    const QStringList others = {QStringLiteral("notes.txt"),
                                QStringLiteral("VARDEEN-2020-01-01-000000-before-restore.DB")};
    for (const QString& name : others) {
        QFile file(QDir(backupsFolder(program)).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    program.clock.moment = kNow;
    // The log-in at kNow makes one backup and the close an hour later another, when backups are
    // on.
    MainWindow& main = program.startLoggedIn();
    const QDateTime closing = kNow.addSecs(3600);
    program.clock.moment = closing;
    main.close();
    QCOMPARE(program.endRequests, 1);
    QCOMPARE(program.messages.texts().last(),
             QStringLiteral("Closing all proceeses - Data Secured"));
    QCOMPARE(program.messages.errors(), QStringList());

    // Worked for "three": 11 older plus kNow's and the closing's make 13 sorted names, mid(10)
    // keeps the last 3 (day 2, kNow, closing); "default" drops days 12, 11 and 10; "off" adds
    // nothing and mid(0) keeps all eleven.
    QStringList all = older;
    if (kept > 0)
        all += {backupName(kNow), backupName(closing)};
    all.sort();
    QStringList expected = all.mid(all.size() - (kept > 0 ? kept : all.size()));
    expected += others;
    expected.sort();
    QCOMPARE(backupNames(program), expected);
    // The closing backup matches the database as it was left.
    if (kept > 0)
        QCOMPARE(dump(QDir(backupsFolder(program)).filePath(backupName(closing))),
                 dump(program.databasePath()));
}

void BackupTest::logInBacksUpOnceADay_data() {
    QTest::addColumn<int>("hoursSinceNewest");
    QTest::addColumn<bool>("backsUp");
    // -1 means no backup exists before the log-in.
    QTest::newRow("none yet") << -1 << true;
    QTest::newRow("23 hours") << 23 << false;
    QTest::newRow("25 hours") << 25 << true;
}

void BackupTest::logInBacksUpOnceADay() {
    QFETCH(int, hoursSinceNewest);
    QFETCH(bool, backsUp);
    TestProgram program;
    program.createDatabase();
    addStaff(program, 3);
    Backup::Folder folder(program.databasePath(), backupsFolder(program));
    // One backup taken the given number of hours before kNow.
    if (hoursSinceNewest >= 0)
        folder.backUp(kNow.addSecs(-3600 * hoursSinceNewest), 10);
    const int before = folder.files().size();
    program.clock.moment = kNow;
    program.startLoggedIn();
    QCOMPARE(program.messages.errors(), QStringList());
    QCOMPARE(folder.files().size(), before + (backsUp ? 1 : 0));
    // files() is expected to put the newest first: in the 25-hour row it holds two paths and the
    // first must be kNow's, while in the 23-hour row the first is the older one.
    QCOMPARE(folder.files().first().endsWith(backupName(kNow)), backsUp);
}

void BackupTest::failedAutomaticBackupIsReported() {
    TestProgram program;
    program.createDatabase();
    // A file where the folder should be.
    QFile blocker(backupsFolder(program));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString failure =
        QStringLiteral("The automatic backup of VARDEEN.DB was not made: cannot create the "
                       "folder %1")
            .arg(backupsFolder(program));
    MainWindow& main = program.startLoggedIn();
    // The log-in reports the failure as its only error and still logs in.
    QCOMPARE(program.messages.errors(), QStringList{failure});

    // The shutdown reports it too, and still ends as it always does.
    program.messages.clear();
    main.close();
    // The shutdown tries again, reports the same failure and then shows its usual closing message.
    QCOMPARE(program.messages.texts(),
             (QStringList{failure, QStringLiteral("Closing all proceeses - Data Secured")}));
    QCOMPARE(program.endRequests, 1);
}

void BackupTest::damagedFileIsCaughtAtStartAndNotWritten() {
    TestProgram program;
    program.createDatabase();
    addStaff(program, 300);
    damageEmployeePage(program.databasePath());
    // Hash of the damaged file, to show at the end nothing was written to it.
    const QByteArray damaged = fileHash(program.databasePath());
    program.clock.moment = kNow;
    MainWindow& main = program.startLoggedIn();

    // No backup to offer: the box says so.
    const QList<RecordingMessages::Entry> entries = program.messages.entries;
    const auto report = std::find_if(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.text.startsWith(QStringLiteral("VARDEEN.DB is damaged. The check found:\n"));
    });
    QVERIFY(report != entries.end());
    // No backup exists yet, so the report says none is found instead of offering one.
    QVERIFY(report->text.contains(QStringLiteral("No backup in ")));
    // The check reports every cell of the page; the box keeps to the first lines.
    QVERIFY2(report->text.count(QLatin1Char('\n')) <= 10, qPrintable(report->text));
    // Lines past the first few are cut, with their number given in parentheses.
    QVERIFY(report->text.contains(QStringLiteral(" more)")));
    QVERIFY(report->text.endsWith(QStringLiteral(
        "passes its check. Until a sound backup is restored (Database, Restore From Backup…), "
        "records can be looked at but no change is saved.")));
    QVERIFY(main.workspace().connection.writeRefusal().startsWith(
        QStringLiteral("VARDEEN.DB is damaged, so this change was not saved.")));

    // Looking still works: the last employees' page is sound.
    QCOMPARE(main.workspace().currentEmployee(), QStringLiteral("1300"));
    // A handler's write ends in one error box with the reason.
    program.messages.clear();
    auto* pages = child<PageControl>(&main, QStringLiteral("PageControl1"));
    // Tab 8 with RadioGroup12 on item 1 and btnSetTimer makes a handler write that meets the
    // refusal.
    chooseTab(pages, 8);
    child<RadioGroup>(&main, QStringLiteral("RadioGroup12"))->setItemIndex(1);
    child<QPushButton>(&main, QStringLiteral("btnSetTimer"))->click();
    // That write gives exactly one error box, and its text is the refusal.
    QCOMPARE(program.messages.errors(), QStringList{main.workspace().connection.writeRefusal()});
    Dataset& write = main.workspace().query(2);
    write.setSql(QStringLiteral("DELETE FROM Employee WHERE RecordNum = 300"));
    QVERIFY_THROWS_EXCEPTION(DbError, write.execSql());

    // A backup of it fails its check and is not kept; the shutdown makes none.
    const QString chosen = QDir(program.folder()).filePath(QStringLiteral("chosen.DB"));
    program.files.answers = {chosen};
    trigger(main, QStringLiteral("actionBackUpNow"));
    // A Back Up Now of the damaged file fails the check after copying and the copy is removed, so
    // the chosen path does not exist.
    QVERIFY(program.messages.errors().last().startsWith(
        QStringLiteral("The backup was not made: The backup failed its check and was removed")));
    QVERIFY(!QFile::exists(chosen));
    program.messages.clear();
    main.close();
    // The shutdown makes no backup of a damaged file and reports nothing but its closing line.
    QCOMPARE(program.messages.texts(),
             QStringList{QStringLiteral("Closing all proceeses - Data Secured")});
    // Nothing in backups/: neither the log-in nor the shutdown backed up the damaged file.
    QCOMPARE(backupNames(program), QStringList());
    program.stop();
    QCOMPARE(fileHash(program.databasePath()), damaged);
}

void BackupTest::damagedFileOffersTheNewestSoundBackup() {
    TestProgram program;
    program.createDatabase();
    addStaff(program, 300);
    Backup::Folder folder(program.databasePath(), backupsFolder(program));
    // Three backups, one, two and three days before kNow; the newest of them is damaged next.
    folder.backUp(kNow.addDays(-3), 10);
    const QString sound = folder.backUp(kNow.addDays(-2), 10);
    const QStringList soundRows = dump(sound);
    // The newest backup is damaged itself and is passed over.
    const QString newest = folder.backUp(kNow.addDays(-1), 10);
    damageEmployeePage(newest);
    // A change made after the last backup, lost once the sound backup is restored.
    program.exec(QStringLiteral("UPDATE Employee SET City = 'Lost' WHERE RecordNum = 1"));
    damageEmployeePage(program.databasePath());

    program.clock.moment = kNow;
    // The queued true accepts the restore offer at the start.
    program.messages.answers = {true};
    MainWindow& main = program.startLoggedIn();
    const auto offer = std::find_if(
        program.messages.entries.begin(), program.messages.entries.end(),
        [](const auto& entry) { return entry.kind == RecordingMessages::Kind::Confirm; });
    QVERIFY(offer != program.messages.entries.end());
    QCOMPARE(offer->caption, QStringLiteral("Damaged Database"));
    // The offered backup is the two-day-old one, stamped with kNow less two days, since the newest
    // fails its check.
    QVERIFY(offer->text.contains(
        QStringLiteral("The newest backup that passes its check is %1, taken 12/14/2026 "
                       "17:30:05.\n\nRestore it now?")
            .arg(backupName(kNow.addDays(-2)))));

    // Restored: the sound backup's rows, writes allowed again, what was left kept aside.
    QCOMPARE(without(dump(program.databasePath()), QStringLiteral("backup restored")), soundRows);
    QVERIFY(main.workspace().connection.writeRefusal().isEmpty());
    // The damaged file is kept aside under kNow's time with a -damaged suffix.
    QVERIFY(QFile::exists(QDir(backupsFolder(program))
                              .filePath(QStringLiteral("VARDEEN-2026-12-16-173005-damaged.DB"))));
    Dataset& write = main.workspace().query(2);
    write.setSql(QStringLiteral("UPDATE Employee SET City = 'Ames' WHERE RecordNum = 1"));
    write.execSql();
    main.workspace().commit();
    QCOMPARE(program.scalar(QStringLiteral("SELECT City FROM Employee WHERE RecordNum = 1")),
             QVariant(QStringLiteral("Ames")));
    // After the restore and a committed write the file passes the check.
    QVERIFY(Backup::check(program.databasePath(), false).ok);
}

void BackupTest::checkDatabaseShowsTheResult() {
    TestProgram program;
    program.createDatabase();
    addStaff(program, 300);
    MainWindow& main = program.startLoggedIn();
    program.messages.clear();
    trigger(main, QStringLiteral("actionCheckDatabase"));
    // A sound file gives one message and no refusal.
    QCOMPARE(program.messages.texts(),
             QStringList{QStringLiteral("Check Database: VARDEEN.DB passed its integrity check.")});
    QVERIFY(main.workspace().connection.writeRefusal().isEmpty());

    // Damaged while the program runs: the full check finds it, offers the backup the log-in
    // made, and writes stop.
    main.workspace().commit();
    damageEmployeePage(program.databasePath());
    program.messages.clear();
    // The queued false declines the offered restore, so the file stays and the refusal stays set.
    program.messages.answers = {false};
    trigger(main, QStringLiteral("actionCheckDatabase"));
    QCOMPARE(program.messages.entries.size(), 1);
    QCOMPARE(program.messages.entries.first().caption, QStringLiteral("Damaged Database"));
    QVERIFY(program.messages.texts().first().startsWith(
        QStringLiteral("VARDEEN.DB is damaged. The check found:\n")));
    QVERIFY(program.messages.texts().first().contains(
        backupName(program.clock.moment) + QStringLiteral(", taken 06/01/2024 12:00:00.")));
    QVERIFY(!main.workspace().connection.writeRefusal().isEmpty());
}

// A Clerk may not restore, so the damage report names the backup and sends them to an
// Administrator instead of offering it; the file stays as it is.
void BackupTest::aClerkIsNotOfferedARestore() {
    TestProgram program;
    program.createDatabase();
    addStaff(program, 300);
    // A Clerk user with a hashed password, for a log-in that is not an Administrator's.
    program.exec(QStringLiteral("INSERT INTO Setup (UserID, RealName, UserName, UserPass, Role, "
                                "SeesSSN) VALUES ('9', 'J Smith', 'jsmith', ?, 'Clerk', 0)"),
                 {PasswordHash::hash(QStringLiteral("jsmith-pw"), 1000)});
    Clerk clerk(program);
    program.start().show();
    clerk.main = &program.program().mainWindow();
    clerk.ws = &clerk.main->workspace();
    QVERIFY(clerk.logIn(QStringLiteral("jsmith"), QStringLiteral("jsmith-pw")));
    // Waits for the program's background work, so what the log-in started is done before the file
    // is damaged.
    program.program().waitForBackgroundWork();
    clerk.ws->commit();
    damageEmployeePage(program.databasePath());
    const QByteArray damaged = fileHash(program.databasePath());
    program.messages.clear();
    // A true is queued, but the clerk is shown only an Info box; no confirm takes it.
    program.messages.answers = {true};
    trigger(*clerk.main, QStringLiteral("actionCheckDatabase"));

    QCOMPARE(program.messages.entries.size(), 1);
    QCOMPARE(program.messages.entries.first().kind, RecordingMessages::Kind::Info);
    QVERIFY(program.messages.texts().first().contains(
        backupName(program.clock.moment) +
        QStringLiteral(", taken 06/01/2024 12:00:00.\n\nAsk an Administrator to restore it.")));
    // No restore happened: the damaged file is byte for byte as it was.
    QCOMPARE(fileHash(program.databasePath()), damaged);
    QVERIFY(!clerk.ws->connection.writeRefusal().isEmpty());
}

void BackupTest::careFollowsTheFileInUse_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("Back Up Now") << "backup";
    QTest::newRow("Check Database, the own file damaged") << "check sound";
    QTest::newRow("Check Database, the alternate damaged") << "check damaged";
    QTest::newRow("Restore From Backup") << "restore";
    QTest::newRow("shutdown backup") << "shutdown";
    QTest::newRow("daily backup at a renewed log-in") << "daily";
}

// After "Open Data Connection" every action of the file's care works on the alternate file,
// its backups go to backups/ beside it, and the program's own file and backups stay as they
// were.
void BackupTest::careFollowsTheFileInUse() {
    QFETCH(QString, action);
    // Skipped on a server run, where there is no alternate database file to open.
    if (TestProgram::onServer())
        QSKIP("the alternate connection is to a database file");
    TestProgram program;
    program.createDatabase();
    addStaff(program, 300);
    TestProgram other;
    makeAlternate(program, other, 300);
    const QString alternate = other.databasePath();
    // Messages show the alternate's path with native separators.
    const QString alternateName = QDir::toNativeSeparators(alternate);
    const QString alternateBackups = backupsFolder(other);
    Backup::Folder alternateFolder(alternate, alternateBackups);
    program.clock.moment = kNow;
    MainWindow& main = program.startLoggedIn();
    Workspace& ws = main.workspace();
    const QStringList ownBackups = backupNames(program);
    // The log-in backed up the own file once, at kNow.
    QCOMPARE(ownBackups, QStringList{backupName(kNow)});
    const QStringList ownRows = dump(program.databasePath());
    openAlternate(main);
    QCOMPARE(edMess(main), QStringLiteral("Connection = OK!"));
    ws.commit();
    // Actions below run a minute after the log-in, so their backup names differ from kNow's.
    const QDateTime later = kNow.addSecs(60);
    program.clock.moment = later;
    program.messages.clear();

    if (action == QLatin1String("backup")) {
        // Never over the program's own file, which the login window keeps open.
        program.files.answers = {program.databasePath()};
        trigger(main, QStringLiteral("actionBackUpNow"));
        QCOMPARE(program.messages.errors(),
                 QStringList{QStringLiteral(
                     "The backup was not made: VARDEEN.DB is the program's own database.")});
        program.messages.clear();
        const QString offered = QDir(alternateBackups).filePath(backupName(later));
        program.files.answers = {offered};
        trigger(main, QStringLiteral("actionBackUpNow"));
        QCOMPARE(program.messages.errors(), QStringList());
        QCOMPARE(program.files.asked.last().suggested, offered);
        // The offered backup holds the alternate's rows except the "backup made" row written after
        // it.
        QCOMPARE(dump(offered), without(dump(alternate), QStringLiteral("backup made")));
    } else if (action == QLatin1String("check sound")) {
        // The own file is damaged, but the check runs on the alternate in use and passes.
        damageEmployeePage(program.databasePath());
        trigger(main, QStringLiteral("actionCheckDatabase"));
        QCOMPARE(program.messages.texts(),
                 QStringList{QStringLiteral("Check Database: %1 passed its integrity check.")
                                 .arg(alternateName)});
        QVERIFY(ws.connection.writeRefusal().isEmpty());
        // Returns before the closing checks on the own file, which this row damaged.
        return;
    } else if (action == QLatin1String("check damaged")) {
        damageEmployeePage(alternate);
        trigger(main, QStringLiteral("actionCheckDatabase"));
        QCOMPARE(program.messages.texts().size(), 1);
        const QString report = program.messages.texts().first();
        QVERIFY2(report.startsWith(
                     QStringLiteral("%1 is damaged. The check found:\n").arg(alternateName)),
                 qPrintable(report));
        QVERIFY2(report.endsWith(QStringLiteral("No backup in %1 passes its check. Until a sound "
                                                "backup is restored (Database, Restore From "
                                                "Backup…), records can be looked at but no "
                                                "change is saved.")
                                     .arg(QDir::toNativeSeparators(alternateBackups))),
                 qPrintable(report));
        QVERIFY(ws.connection.writeRefusal().startsWith(
            QStringLiteral("%1 is damaged, so this change was not saved.").arg(alternateName)));
        // The refusal is the alternate's; the own file's path has none.
        QVERIFY(ws.connection.writeRefusal(program.databasePath()).isEmpty());
        // Nor does the shutdown back up the damaged alternate.
        program.messages.clear();
        main.close();
        QCOMPARE(program.messages.errors(), QStringList());
        // The shutdown made no backup of the damaged alternate: its backups folder was never
        // created.
        QVERIFY(!QDir(alternateBackups).exists());
    } else if (action == QLatin1String("restore")) {
        // A backup of the alternate a day old, then a committed change so the two differ.
        const QString backup = alternateFolder.backUp(kNow.addDays(-1), 10);
        const QStringList saved = dump(backup);
        Dataset& write = ws.query(2);
        write.setSql(QStringLiteral("UPDATE Employee SET City = 'Ames' WHERE RecordNum = 1"));
        write.execSql();
        ws.commit();
        const QStringList changed = dump(alternate);
        QVERIFY(changed != saved);
        program.files.answers = {backup};
        // The queued true accepts the replace confirmation.
        program.messages.answers = {true};
        trigger(main, QStringLiteral("actionRestoreBackup"));
        QCOMPARE(program.messages.errors(), QStringList());
        // The restore dialog starts in the alternate's backups folder.
        QCOMPARE(program.files.asked.last().suggested, alternateBackups);
        QCOMPARE(program.messages.texts().first(),
                 QStringLiteral("Replace the database %1 with the backup %2? The database as it "
                                "is now is backed up first.")
                     .arg(alternateName, backupName(kNow.addDays(-1))));
        const QString kept = QStringLiteral("VARDEEN-2026-12-16-173105-before-restore.DB");
        QCOMPARE(program.messages.texts().last(),
                 QStringLiteral("%1 was restored from %2. The database as it was before is kept "
                                "as %3.")
                     .arg(alternateName, backupName(kNow.addDays(-1)), kept));
        QCOMPARE(without(dump(alternate), QStringLiteral("backup restored")), saved);
        QCOMPARE(dump(QDir(alternateBackups).filePath(kept)), changed);
        // The main window starts over on the alternate and goes on writing into it.
        QCOMPARE(ws.connection.databasePath(), alternate);
        // "4300" is the last of the alternate's 300 staff, so the window started over on it.
        QCOMPARE(ws.currentEmployee(), QStringLiteral("4300"));
        write.setSql(QStringLiteral("UPDATE Employee SET City = 'Boone' WHERE RecordNum = 2"));
        write.execSql();
        ws.commit();
        QCOMPARE(other.scalar(QStringLiteral("SELECT City FROM Employee WHERE RecordNum = 2")),
                 QVariant(QStringLiteral("Boone")));
    } else if (action == QLatin1String("shutdown")) {
        main.close();
        QCOMPARE(program.messages.errors(), QStringList());
        QCOMPARE(program.endRequests, 1);
        QCOMPARE(alternateFolder.files(),
                 QStringList{QDir(alternateBackups).filePath(backupName(later))});
        QCOMPARE(dump(alternateFolder.files().first()), dump(alternate));
    } else if (action == QLatin1String("daily")) {
        // The inactivity lock's log-in, a day after the one that backed up the own file.
        program.clock.moment = kNow.addDays(2);
        // Called directly as the inactivity lock's log-in would, two days after kNow, so a daily
        // backup is due.
        program.program().databaseCare().loggedIn();
        program.program().waitForBackgroundWork();
        QCOMPARE(program.messages.errors(), QStringList());
        QCOMPARE(alternateFolder.files(),
                 QStringList{QDir(alternateBackups).filePath(backupName(kNow.addDays(2)))});
        QCOMPARE(dump(alternateFolder.files().first()), dump(alternate));
    }
    // The own backups and rows are as they were whatever action ran.
    QCOMPARE(backupNames(program), ownBackups);
    program.stop();
    QCOMPARE(dump(program.databasePath()), ownRows);
}

// The start check found the program's own file damaged: its writes are refused, but the
// alternate opened after it is written and backed up as usual; the own file is refused again
// whenever it is open.
void BackupTest::damageOfTheOwnFileStaysWithIt() {
    if (TestProgram::onServer())
        QSKIP("the alternate connection is to a database file");
    TestProgram program;
    program.createDatabase();
    addStaff(program, 300);
    damageEmployeePage(program.databasePath());
    const QByteArray damaged = fileHash(program.databasePath());
    TestProgram other;
    makeAlternate(program, other, 3);
    program.clock.moment = kNow;
    MainWindow& main = program.startLoggedIn();
    Workspace& ws = main.workspace();
    // The start check found the own file damaged and set this refusal.
    const QString refusal = ws.connection.writeRefusal();
    QVERIFY(refusal.startsWith(QStringLiteral("VARDEEN.DB is damaged")));

    openAlternate(main);
    QCOMPARE(edMess(main), QStringLiteral("Connection = OK!"));
    // Once the alternate is open the care no longer reports damage.
    QVERIFY(!program.program().databaseCare().isDamaged());
    program.messages.clear();
    auto* pages = child<PageControl>(&main, QStringLiteral("PageControl1"));
    chooseTab(pages, 8);
    child<RadioGroup>(&main, QStringLiteral("RadioGroup12"))->setItemIndex(1);
    child<QPushButton>(&main, QStringLiteral("btnSetTimer"))->click();
    QCOMPARE(program.messages.errors(), QStringList());
    // The timer write went to the alternate; item 1 of RadioGroup12 stores
    // SetupTab::idleMilliseconds(1).
    QCOMPARE(other.scalar(QStringLiteral("SELECT ShutoffTime FROM Timer")).toLongLong(),
             qint64(SetupTab::idleMilliseconds(1)));
    Dataset& write = ws.query(2);
    write.setSql(QStringLiteral("UPDATE Employee SET City = 'Ames' WHERE RecordNum = 1"));
    write.execSql();
    ws.commit();
    QCOMPARE(other.scalar(QStringLiteral("SELECT City FROM Employee WHERE RecordNum = 1")),
             QVariant(QStringLiteral("Ames")));

    // Back on the own file, by any path to it, the refusal is back.
    ws.connection.close();
    // The own file reached through its parent folder, a different spelling of the same path.
    ws.connection.setDatabasePath(
        QStringLiteral("%1/../%2/VARDEEN.DB")
            .arg(program.folder(), QFileInfo(program.folder()).fileName()));
    ws.connection.open();
    QCOMPARE(ws.connection.writeRefusal(), refusal);
    write.setSql(QStringLiteral("DELETE FROM Employee WHERE RecordNum = 300"));
    QVERIFY_THROWS_EXCEPTION(DbError, write.execSql());
    // Back on the own file, the care reports damage again.
    QVERIFY(program.program().databaseCare().isDamaged());

    // The shutdown on the alternate backs it up beside it; the own file gets none.
    openAlternate(main);
    program.messages.clear();
    main.close();
    QCOMPARE(program.messages.texts(),
             QStringList{QStringLiteral("Closing all proceeses - Data Secured")});
    // One backup made beside the alternate by the shutdown.
    QCOMPARE(Backup::Folder(other.databasePath(), backupsFolder(other)).files().size(), 1);
    QCOMPARE(backupNames(program), QStringList());
    program.stop();
    // The own damaged file was never written.
    QCOMPARE(fileHash(program.databasePath()), damaged);
}

// "Open Data Connection" that failed leaves the main window on no file: the menu's actions say
// why and touch nothing, and the shutdown makes no backup of the program's own file.
void BackupTest::careRefusesWhereNoFileIsOpen() {
    if (TestProgram::onServer())
        QSKIP("the alternate connection is to a database file");
    TestProgram program;
    program.createDatabase();
    addStaff(program, 3);
    // Neither the file nor its gone/ folder exists, so the connect fails.
    const QString missing = QDir(program.folder()).filePath(QStringLiteral("gone/X.DB"));
    program.writeSettings({{QStringLiteral("AlternateDatabasePath"), missing}});
    program.clock.moment = kNow;
    MainWindow& main = program.startLoggedIn();
    const QStringList ownBackups = backupNames(program);
    openAlternate(main);
    const QString reason = QStringLiteral("The database file %1 does not exist").arg(missing);
    QCOMPARE(edMess(main), reason);

    // Two days on, a backup would be due if any care action ran.
    program.clock.moment = kNow.addDays(2);
    program.files.answers = {QDir(program.folder()).filePath(QStringLiteral("chosen.DB"))};
    for (const QString& action :
         {QStringLiteral("actionBackUpNow"), QStringLiteral("actionRestoreBackup"),
          QStringLiteral("actionCheckDatabase")}) {
        program.messages.clear();
        trigger(main, action);
        // Each action shows only the connect failure's reason, and as an error.
        QCOMPARE(program.messages.texts(), QStringList{reason});
        QCOMPARE(program.messages.errors(), QStringList{reason});
    }
    // No file dialog was opened, so the queued answer was never used.
    QVERIFY(program.files.asked.isEmpty());
    QVERIFY(main.workspace().connection.writeRefusal(program.databasePath()).isEmpty());
    // Nothing was created at the missing path, not even its folder.
    QVERIFY(!QFileInfo::exists(missing));
    QVERIFY(!QFileInfo::exists(QFileInfo(missing).absolutePath()));

    program.messages.clear();
    main.close();
    QCOMPARE(program.messages.texts(),
             QStringList{QStringLiteral("Closing all proceeses - Data Secured")});
    // The shutdown added no backup of the own file.
    QCOMPARE(backupNames(program), ownBackups);
}

// QTEST_MAIN supplies main(), creating the application object the widgets need and running each
// private slot in turn; the moc include after it builds the meta-object code for BackupTest,
// declared in this .cpp file.
QTEST_MAIN(BackupTest)
#include "tst_backup.moc"
