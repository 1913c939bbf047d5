#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Copies, checks and restores the database file. Every copy goes through SQLite's online backup
// API on connections of its own, never a file copy: it is consistent while the program has the
// file open, whatever the journal mode. The functions open their own connections (no shared
// state), so the start check may run on a thread of its own.
namespace Backup {

struct CheckResult {
    bool ok = false;
    // "ok", or the first lines of SQLite's report of what is wrong, or why the file could not
    // be read.
    QString detail;
};

// PRAGMA quick_check (quick) or PRAGMA integrity_check on the file, read-only.
CheckResult check(const QString& path, bool quick);

// Copies the database at source into target and runs integrity_check on the copy. The copy is
// written beside target and takes its name only once it passed, so an existing target is
// replaced only by a sound copy. Throws DbError (the copy is removed) when either fails.
// Unchecked, a damaged database can still be kept as it is before it is replaced.
enum class Verify { Checked, Unchecked };
void copy(const QString& source, const QString& target, Verify verify = Verify::Checked);

// Why the file cannot be restored: not a SQLite database, damaged, or missing a table or column
// the program reads (db/schema.sql). Empty when it can.
QString restoreProblem(const QString& path);

// Replaces the content of the database at target with the backup's, through the backup API on
// a connection of its own to target (the file is never deleted or overwritten while it is
// open). Leaves no write-ahead log behind. Throws DbError.
void restore(const QString& backup, const QString& target);

// The table of the wrapped data keys; a backup whose numbers are sealed holds the database's
// rows of it, so that it is readable once restored.
inline constexpr char kKeyRingTable[] = "KeyRing";
// Whether the file holds an SS number that is not sealed.
bool holdsPlainNumbers(const QString& path);
// Seals the backup's plain SS numbers with the key, copies the key ring of the database into
// it, and rewrites it so that no plain number is left in a free page. Throws DbError.
void sealNumbers(const QString& backup, const QString& database, const QByteArray& dataKey);

// The automatic backups of one database: a folder of their own (FileLocations::backupsFolder),
// one file per backup named by its moment, e.g. VARDEEN-2026-12-16-173005.DB.
class Folder {
public:
    Folder(const QString& databasePath, const QString& folder);

    QString path() const { return m_folder; }
    QString fileFor(const QDateTime& moment) const;
    // The backups' paths, newest first; files of other names are not counted.
    QStringList files() const;
    // The moment the newest backup was taken; invalid when there is none.
    QDateTime newest() const;
    // Copies the database into the folder as the backup of that moment and then keeps only the
    // newest `kept` backups. A copy that fails leaves the older ones alone. Returns the file.
    QString backUp(const QDateTime& moment, int kept);
    // The newest backup that passes integrity_check; empty when none does.
    QString newestSound() const;

private:
    QString m_database;
    QString m_folder;
    QString m_baseName;
};

} // namespace Backup
