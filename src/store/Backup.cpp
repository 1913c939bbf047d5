/*
 * Backs up, checks and restores the SQLite database; each function opens its own Handle and copies
 * pages through the online backup API. copy writes into a ".part" file beside the target,
 * optionally checks it, and only then renames it into place. restoreProblem tests a candidate in
 * stages: it must exist, be a database, pass integrity_check, and hold every table and column of
 * the schema, which is built in memory for the comparison. Folder names each backup by its moment
 * so that name order is time order. sealNumbers seals a backup's plain SS numbers and copies the
 * live key ring into it.
 */
#include "store/Backup.h"

#include "store/Connection.h"
#include "store/DbError.h"
#include "store/PrivateFiles.h"
#include "store/Schema.h"
#include "store/SchemaUpgrade.h"
#include "store/SealedSsn.h"
#include "store/SqliteStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <filesystem>
#include <sqlite3.h>

namespace Backup {
namespace {

// One connection of this module's own, closed with the object. The default file system is
// used: these connections never ask SQLite for the time.
class Handle {
public:
    Handle(const QString& path, int flags) {
        const QByteArray name = path.toUtf8();
        const int rc =
            sqlite3_open_v2(name.constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            // sqlite3_open_v2 can hand back a handle even when it fails; its message is used when
            // present, otherwise the generic text for the code.
            const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                         : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close_v2(m_db);
            throw DbError(message);
        }
        // Statements wait up to 5000 ms for another connection's lock before they fail as busy.
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~Handle() { sqlite3_close_v2(m_db); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    sqlite3* db() const { return m_db; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }
    void exec(const char* sql) const {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError(error());
    }
    // The first column of every row; throws on an error.
    QStringList column(const QString& sql, const QString& parameter = QString()) const {
        SqliteStatement statement(m_db, sql.toUtf8());
        // A null parameter means nothing is bound; an empty but non-null string is still bound as
        // ''.
        if (!parameter.isNull())
            statement.bind(1, parameter);
        QStringList values;
        while (statement.next())
            values.append(statement.textAt(0));
        return values;
    }

private:
    sqlite3* m_db = nullptr;
};

constexpr int kReadOnly = SQLITE_OPEN_READONLY;
constexpr int kReadWrite = SQLITE_OPEN_READWRITE;

// Copies every page of from's database into to's in one step, so the copy is one consistent
// moment of the source. A writer holding the file is waited for a while, as the busy timeout
// does for statements.
void copyPages(const Handle& from, const Handle& to) {
    sqlite3_backup* backup = sqlite3_backup_init(to.db(), "main", from.db(), "main");
    if (!backup)
        throw DbError(to.error());
    int rc;
    int waits = 0;
    // A step of -1 copies every page at once. While the source is busy or locked it retries up to
    // 250 times with 20 ms sleeps, about five seconds in all. After the last try the loop breaks
    // with the busy code still in rc.
    while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (++waits > 250)
            break;
        sqlite3_sleep(20);
    }
    // finish runs before rc is judged, so the backup object is released on every path.
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errstr(rc)));
    if (finished != SQLITE_OK)
        throw DbError(to.error());
}

// The schema's tables and their columns, as db/schema.sql declares them.
QList<QPair<QString, QStringList>> expectedTables() {
    // Running the schema text on an in-memory database lets SQLite itself report the tables and
    // columns, instead of the text being parsed here.
    const Handle schema(QStringLiteral(":memory:"), kReadWrite);
    schema.exec(Schema::kSql);
    QList<QPair<QString, QStringList>> tables;
    const QStringList names = schema.column(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    for (const QString& table : names)
        tables.append(
            {table, schema.column(QStringLiteral("SELECT name FROM pragma_table_info(?)"), table)});
    return tables;
}

} // namespace

CheckResult check(const QString& path, bool quick) {
    try {
        const Handle file(path, kReadOnly);
        const QStringList rows = file.column(quick ? QStringLiteral("PRAGMA quick_check")
                                                   : QStringLiteral("PRAGMA integrity_check"));
        // Only a report of exactly one "ok" row counts as sound.
        if (rows == QStringList{QStringLiteral("ok")})
            return {true, rows.first()};
        // A damaged page is reported cell by cell: the first few lines say enough.
        QStringList lines =
            rows.join(QLatin1Char('\n')).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.removeAll(QStringLiteral("*** in database main ***"));
        constexpr int kShown = 4;
        // The list is cut only when more than five lines remain. For example, 9 lines become the
        // first 4 plus "(and 5 more)". Five lines are shown in full, since a line saying "(and 1
        // more)" would save nothing.
        if (lines.size() > kShown + 1)
            lines = lines.mid(0, kShown)
                    << QStringLiteral("(and %1 more)").arg(lines.size() - kShown);
        return {false, lines.join(QLatin1Char('\n'))};
    } catch (const DbError& e) {
        // A file that cannot be opened or read is reported as not ok, with the error's text as the
        // detail.
        return {false, QString::fromUtf8(e.what())};
    }
}

void copy(const QString& source, const QString& target, Verify verify) {
    const QString part = target + QStringLiteral(".part");
    // Any leftover ".part" from an earlier run that did not finish is removed first, so the copy
    // starts from a new file.
    QFile::remove(part);
    try {
        const Handle from(source, kReadOnly);
        const Handle to(part, kReadWrite | SQLITE_OPEN_CREATE);
        // Private before a page of it is written, whatever the umask.
        if (PrivateFiles::tighten(part) == PrivateFiles::Tightening::Failed)
            throw DbError(QStringLiteral("cannot make %1 private").arg(part));
        // A copy that fails is thrown away, so it needs no journal of its own.
        to.exec("PRAGMA journal_mode=OFF");
        copyPages(from, to);
        // The copy of a database in write-ahead mode says so in its header; a backup is one
        // self-contained file, so it is switched back to a rollback journal.
        to.exec("PRAGMA journal_mode=DELETE");
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    // The check opens the finished ".part" after the writing connections have closed.
    const CheckResult result =
        verify == Verify::Checked ? check(part, false) : CheckResult{true, {}};
    if (!result.ok) {
        QFile::remove(part);
        throw DbError(
            QStringLiteral("The backup failed its check and was removed: %1").arg(result.detail));
    }
    std::error_code failed;
    // std::filesystem::rename replaces an existing target; until this line the previous file at
    // target is untouched.
    std::filesystem::rename(part.toStdString(), target.toStdString(), failed);
    if (failed) {
        QFile::remove(part);
        throw DbError(QStringLiteral("cannot write %1: %2")
                          .arg(target, QString::fromStdString(failed.message())));
    }
}

QString restoreProblem(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile())
        return QStringLiteral("The file %1 does not exist.").arg(name);
    try {
        const Handle file(path, kReadOnly);
        // Opening does not read the file, so this query is what makes a file that is not a
        // database fail.
        file.column(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const DbError& e) {
        return QStringLiteral("%1 is not a SQLite database (%2).")
            .arg(name, QString::fromUtf8(e.what()));
    }
    const CheckResult integrity = check(path, false);
    if (!integrity.ok)
        return QStringLiteral("%1 is damaged: %2").arg(name, integrity.detail);
    const Handle file(path, kReadOnly);
    for (const auto& [table, columns] : expectedTables()) {
        const QStringList present =
            file.column(QStringLiteral("SELECT name FROM pragma_table_info(?)"), table);
        // An older program's backup lacks what opening it adds.
        if (present.isEmpty() && SchemaUpgrade::addsTable(table))
            continue;
        if (present.isEmpty())
            return QStringLiteral("%1 is not a Vardeen database: it has no table %2.")
                .arg(name, table);
        for (const QString& column : columns)
            if (!present.contains(column, Qt::CaseInsensitive) &&
                !SchemaUpgrade::addsColumn(table, column))
                return QStringLiteral("%1 is not a Vardeen database: its table %2 has no column "
                                      "%3.")
                    .arg(name, table, column);
    }
    return {};
}

void restore(const QString& backup, const QString& target) {
    const Handle from(backup, kReadOnly);
    // The target is opened without CREATE, so a missing target makes the restore throw rather than
    // create a new file.
    const Handle to(target, kReadWrite);
    copyPages(from, to);
    // In write-ahead mode the restored pages sit in the log: move them into the file, so no
    // log is left that another program could take for newer data.
    to.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

Folder::Folder(const QString& databasePath, const QString& folder)
    : m_database(databasePath)
    , m_folder(folder)
    , m_baseName(QFileInfo(databasePath).completeBaseName()) {
}

QString Folder::fileFor(const QDateTime& moment) const {
    return QDir(m_folder).filePath(
        QStringLiteral("%1-%2.DB")
            .arg(m_baseName, moment.toString(QStringLiteral("yyyy-MM-dd-HHmmss"))));
}

QStringList Folder::files() const {
    // The base name is escaped, so its characters match literally. Only names ending in exactly
    // this timestamp shape count.
    const QRegularExpression pattern(QStringLiteral("^%1-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.DB$")
                                         .arg(QRegularExpression::escape(m_baseName)));
    QStringList found;
    const QDir folder(m_folder);
    // The names sort as their moments do.
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name | QDir::Reversed))
        if (pattern.match(name).hasMatch())
            found.append(folder.filePath(name));
    return found;
}

QDateTime Folder::newest() const {
    const QStringList all = files();
    if (all.isEmpty())
        return {};
    const QString name = QFileInfo(all.first()).completeBaseName();
    // 17 is the length of "yyyy-MM-dd-HHmmss", the timestamp at the end of the base name.
    return QDateTime::fromString(name.right(17), QStringLiteral("yyyy-MM-dd-HHmmss"));
}

QString Folder::backUp(const QDateTime& moment, int kept) {
    PrivateFiles::makeFolder(m_folder);
    const QString file = fileFor(moment);
    // If the checked copy throws, the pruning below never runs and every older backup stays.
    copy(m_database, file);
    // files() already includes the new backup. With kept 5 and 7 files, the two oldest are
    // removed; a kept of 0 or less removes none.
    if (kept > 0)
        for (const QString& old : files().mid(kept))
            QFile::remove(old);
    return file;
}

QString Folder::newestSound() const {
    // Files are tried newest first and the first sound one is returned; each try is a full
    // integrity_check.
    for (const QString& file : files())
        if (check(file, false).ok)
            return file;
    return {};
}

bool holdsPlainNumbers(const QString& path) {
    const Handle file(path, kReadOnly);
    SqliteStatement probe;
    // A file without the table holds no numbers.
    if (probe.prepare(file.db(),
                      QByteArrayLiteral("SELECT 1 FROM Employee WHERE SSNum IS NOT NULL AND SSNum "
                                        "NOT LIKE 'ssn1:%' LIMIT 1")) != SQLITE_OK)
        return false;
    // true as soon as one plain number exists.
    return probe.next();
}

void sealNumbers(const QString& backup, const QString& database, const QByteArray& dataKey) {
    Connection file(Connection::Mode::Implicit);
    file.setDatabasePath(backup);
    file.open();
    // The upgrade runs first so that the backup has the shape the sealing writes into.
    if (SchemaUpgrade::run(file) == SchemaUpgrade::Outcome::NotMade)
        throw DbError(QStringLiteral("The backup %1 cannot be written.")
                          .arg(QDir::toNativeSeparators(backup)));
    // Attaching the live database as "live" lets one connection read its key ring and write the
    // backup's.
    SqliteStatement attach(file.handle(), QByteArrayLiteral("ATTACH DATABASE ? AS live"));
    attach.text(1, database.toUtf8());
    attach.run();
    attach = SqliteStatement();
    file.writeTransaction([&] {
        SealedSsn::sealPlainNumbers(file, dataKey);
        const QString ring = QString::fromLatin1(kKeyRingTable);
        SqliteStatement live(file.handle(),
                             QByteArrayLiteral("SELECT sql FROM live.sqlite_master WHERE type = "
                                               "'table' AND name = ? COLLATE NOCASE"));
        live.text(1, ring.toUtf8());
        // When the live database has no key ring, the numbers are still sealed but no ring is
        // copied.
        if (!live.next())
            return;
        const QString create = live.textAt(0);
        live = SqliteStatement();
        SqliteStatement own(file.handle(),
                            QByteArrayLiteral("SELECT 1 FROM main.sqlite_master WHERE type = "
                                              "'table' AND name = ? COLLATE NOCASE"));
        own.text(1, ring.toUtf8());
        const bool present = own.next();
        own = SqliteStatement();
        // An absent ring table is created from the live table's own CREATE text, so the columns
        // line up for SELECT *.
        if (!present)
            file.check(sqlite3_exec(file.handle(), create.toUtf8().constData(), nullptr, nullptr,
                                    nullptr));
        // The backup's ring rows are replaced wholesale by the live database's rows.
        const QByteArray copy = QStringLiteral("DELETE FROM main.%1; INSERT INTO main.%1 SELECT * "
                                               "FROM live.%1")
                                    .arg(ring)
                                    .toUtf8();
        file.check(sqlite3_exec(file.handle(), copy.constData(), nullptr, nullptr, nullptr));
    });
    // The live database is detached only after the write transaction has ended.
    file.check(sqlite3_exec(file.handle(), "DETACH DATABASE live", nullptr, nullptr, nullptr));
    SealedSsn::clearFreePages(file);
    file.close();
}

} // namespace Backup
