/*
 * Looks after the database file the main window uses: it makes the files private to the user's
 * account, checks the program's own file at start, makes automatic backups and runs the Database
 * menu's back up, restore and check. Two worker threads share fields with the main thread. The
 * start check writes m_startResult and m_startSoundBackup, and the daily backup writes
 * m_backupFailure. Each is read only after waitForStartCheck or finishDailyBackup has waited for
 * its thread. attach must come before loggedIn and the menu actions, which all go through m_ws.
 * Each menu action first refuses a server and ends a running daily backup, and only then picks the
 * file.
 */
#include "app/DatabaseCare.h"

#include "app/MainWindow.h"
#include "store/Connection.h"
#include "store/DbError.h"
#include "store/FileLocations.h"
#include "store/PrivateFiles.h"
#include "store/SealedSsn.h"
#include "ui/ErrorGuard.h"
#include "ui/Workspace.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

// The menu path quoted in damage messages, so the user can find where to restore a backup.
const QString kRestoreHint = QStringLiteral("Database, Restore From Backup…");

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

// A target that does not exist yet is never the database, so a new backup name passes this test.
bool isDatabaseItself(const QString& file, const QString& database) {
    return QFileInfo(file).exists() && FileLocations::isSameFile(file, database);
}

} // namespace

DatabaseCare::DatabaseCare(Environment& environment, QObject* parent)
    : QObject(parent)
    , m_env(environment)
    , m_ownFile(environment.databasePath()) {
}

// On a server only the settings are tightened. On a local file the list also covers the data
// folder, the file, its SQLite side files (-wal, -shm, -journal), the backups folder and each
// backup in it.
void DatabaseCare::makeFilesPrivate() {
    QStringList paths{m_env.locations.settingsPath()};
    if (!onServer()) {
        paths << m_env.locations.dataFolder() << m_ownFile;
        for (const char* companion : {"-wal", "-shm", "-journal"})
            paths << m_ownFile + QLatin1String(companion);
        const Backup::Folder backups = folderOf(m_ownFile);
        paths << backups.path() << backups.files();
    }
    // Files that were tightened and files that failed are reported separately, so a single run may
    // show both messages.
    const PrivateFiles::Outcome outcome = PrivateFiles::tightenAll(paths);
    if (!outcome.tightened.isEmpty())
        m_env.messages->inform(QStringLiteral("These files could be read by other users of this "
                                              "computer. They are now private to your account:\n") +
                               outcome.tightened.join(QLatin1Char('\n')));
    if (!outcome.failed.isEmpty())
        m_env.messages->error(QStringLiteral("These files can be read by other users of this "
                                             "computer and could not be made private to your "
                                             "account:\n") +
                              outcome.failed.join(QLatin1Char('\n')));
}

// Both thread lambdas capture this and write its fields, so the object must outlive them.
DatabaseCare::~DatabaseCare() {
    if (m_checkThread)
        m_checkThread->wait();
    if (m_backupThread)
        m_backupThread->wait();
}

// m_ws stays null until attach, so until then the program's own file is the one in use.
QString DatabaseCare::fileInUse() const {
    return m_ws ? m_ws->connection.databasePath() : m_ownFile;
}

QString DatabaseCare::fileToActOn() const {
    const QString database = fileInUse();
    // "Open Data Connection" may have left the main window on a path with no file.
    if (!QFileInfo(database).isFile())
        throw DbError(Connection::missingFileMessage(database));
    return database;
}

// The program's own file keeps its backups in the configured backups folder. Any other file keeps
// them in a folder beside it.
Backup::Folder DatabaseCare::folderOf(const QString& database) const {
    if (FileLocations::isSameFile(database, m_ownFile))
        return Backup::Folder(database, m_env.locations.backupsFolder());
    return Backup::Folder(database, FileLocations::backupsFolderBeside(database));
}

QString DatabaseCare::databaseName(const QString& database) const {
    return FileLocations::isSameFile(database, m_ownFile) ? fileName(database)
                                                          : QDir::toNativeSeparators(database);
}

bool DatabaseCare::isDamaged(const QString& database) const {
    // A damaged file is the one whose writes the connection refuses.
    return m_ws && !m_ws->connection.writeRefusal(database).isEmpty();
}

// The wait makes sure m_startResult is final before it is read.
bool DatabaseCare::ownFileWritable() {
    waitForStartCheck();
    return m_startResult.ok && !isDamaged(m_ownFile);
}

bool DatabaseCare::onServer() const {
    return m_env.settings.server.isSet();
}

void DatabaseCare::refuseOnServer() const {
    // The file's copies and checks do not reach a server: its administrator keeps those.
    if (onServer())
        throw DbError(QStringLiteral("The records are kept on the office's database server. "
                                     "It is backed up, checked and restored there, with the "
                                     "server's own tools (pg_dump), by its administrator."));
}

void DatabaseCare::startCheck() {
    // Started again at a log-in when the file could not be opened at start: a check still
    // running ends first.
    waitForStartCheck();
    // No file to check: creating it at start failed, and the connections never create one.
    if (onServer() || !QFileInfo(m_ownFile).isFile())
        return;
    // The folder is worked out on the calling thread and captured by value. The thread writes only
    // m_startResult and m_startSoundBackup, and the sound backup is looked up only when the check
    // fails.
    m_checkThread.reset(QThread::create([this, folder = folderOf(m_ownFile)] {
        m_startResult = Backup::check(m_ownFile, true);
        if (!m_startResult.ok)
            m_startSoundBackup = folder.newestSound();
    }));
    m_checkThread->start();
}

void DatabaseCare::waitForStartCheck() {
    if (m_checkThread)
        m_checkThread->wait();
}

// The handlers can throw DbError (from refuseOnServer or fileToActOn), so they are connected
// through connectGuarded with the workspace's message sink.
void DatabaseCare::attach(MainWindow& main) {
    m_main = &main;
    m_ws = &main.workspace();
    MessageSink& messages = m_ws->messages;
    connectGuarded(main.actionBackUpNow, &QAction::triggered, this, messages,
                   [this](bool) { backUpNow(); });
    connectGuarded(main.actionRestoreBackup, &QAction::triggered, this, messages,
                   [this](bool) { chooseAndRestore(); });
    connectGuarded(main.actionCheckDatabase, &QAction::triggered, this, messages,
                   [this](bool) { checkDatabase(); });
    main.setOnClosedForShutdown([this] { afterShutdown(); });
}

// Only the first log-in reports the start check. A damaged result returns early, so no daily
// backup is made of that file at that log-in.
void DatabaseCare::loggedIn() {
    if (!m_startReported) {
        m_startReported = true;
        waitForStartCheck();
        // The result is the own file's, whichever file the main window is on by now.
        if (!m_startResult.ok) {
            runGuarded(m_ws->messages, [this] {
                reportDamage(m_ownFile, m_startResult.detail, m_startSoundBackup);
            });
            return;
        }
    }
    // A backup left from an earlier log-in ends, and its failure is reported, before another
    // thread can replace it.
    finishDailyBackup();
    const QString database = fileInUse();
    if (!automaticBackupsOn(database))
        return;
    const QDateTime newest = folderOf(database).newest();
    // A backup is due when there is none yet, or when the newest is more than a day old. For
    // example, a backup taken 30 hours ago plus one day is still 6 hours before now, so a new one
    // starts.
    if (!newest.isValid() || newest.addDays(1) < m_ws->clock.now())
        startDailyBackup(database);
}

// Setting backupsKept to 0 turns off both the daily backup and the shutdown backup.
bool DatabaseCare::automaticBackupsOn(const QString& database) const {
    // A damaged file would only give a backup that fails its check; a path with no file was
    // never opened.
    return m_env.settings.backupsKept > 0 && !onServer() && QFileInfo(database).isFile() &&
           !isDamaged(database);
}

// The failure text is cleared before the thread starts. The moment and the count kept are captured
// by value, so the thread reads nothing from the settings or the clock.
void DatabaseCare::startDailyBackup(const QString& database) {
    m_backupSource = database;
    m_backupFailure.clear();
    m_backupThread.reset(
        QThread::create([this, folder = folderOf(database), moment = m_ws->clock.now(),
                         kept = m_env.settings.backupsKept]() mutable {
            try {
                folder.backUp(moment, kept);
            } catch (const std::exception& e) {
                m_backupFailure = QString::fromUtf8(e.what());
            }
        }));
    // A thread already waited for by a handler is gone by the time its signal arrives.
    connect(m_backupThread.get(), &QThread::finished, this, [this, thread = m_backupThread.get()] {
        // If finishDailyBackup has already waited and reset the thread, or a newer thread has
        // replaced it, the pointers differ and the signal is ignored.
        if (m_backupThread.get() == thread)
            finishDailyBackup();
    });
    m_backupThread->start();
}

void DatabaseCare::sealStoredNumbers() {
    if (!m_ws)
        return;
    runGuarded(m_ws->messages, [this] {
        const Account& account = m_ws->account();
        Connection& connection = m_ws->connection;
        // Nothing happens, and nothing is said, without an Administrator holding the data key and
        // an open connection. A local file must also not be refusing writes or be known to be
        // damaged.
        if (!account.isAdministrator() || account.dataKey.isEmpty() || !connection.isOpen() ||
            (!connection.isServer() && (!connection.writeRefusal().isEmpty() || isDamaged())))
            return;
        if (!SealedSsn::anyPlain(connection))
            return;
        // The daily backup's copy of the file must not run beside the rewrite.
        finishDailyBackup();
        const qint64 sealed = SealedSsn::sealPlainNumbers(connection, account.dataKey);
        // Clearing the free pages is done only on a local file, where the plain numbers could
        // otherwise remain in freed pages.
        if (!connection.isServer())
            SealedSsn::clearFreePages(connection);
        // The write closed the lists, as every write does.
        m_ws->reopenEmployeeLists();
        if (connection.isServer()) {
            m_ws->messages.inform(
                QStringLiteral("The SS numbers stored on the server were encrypted (%1).")
                    .arg(sealed));
            return;
        }
        m_ws->messages.inform(
            QStringLiteral("The SS numbers stored in %1 were encrypted (%2), and the file was "
                           "rewritten without them.")
                .arg(databaseName(fileInUse()), QString::number(sealed)));
        // Reached only for a local file, since the server case has already returned.
        sealBackups(fileInUse(), account.dataKey);
    });
}

// The plain backups are gathered first, so the user is asked once with the count. Each file is
// sealed on its own: a DbError on one is noted and the rest go on. The files already sealed stay
// sealed, and every failure goes into one DbError. Exceptions other than DbError are not caught
// here.
void DatabaseCare::sealBackups(const QString& database, const QByteArray& dataKey) {
    const Backup::Folder folder = folderOf(database);
    QStringList plain;
    for (const QString& file : folder.files())
        if (Backup::holdsPlainNumbers(file))
            plain.append(file);
    if (plain.isEmpty())
        return;
    const QString where = QDir::toNativeSeparators(folder.path());
    if (!m_ws->messages.confirm(
            QStringLiteral("Encrypt Backups"),
            QStringLiteral("Backups in %1 taken before the SS numbers were encrypted hold them "
                           "in plain form (%2). Encrypt the numbers in these backups too?")
                .arg(where, QString::number(plain.size())))) {
        m_ws->messages.inform(
            QStringLiteral("The backups in %1 still hold SS numbers in plain form.").arg(where));
        return;
    }
    QStringList failed;
    for (const QString& file : plain) {
        try {
            Backup::sealNumbers(file, database, dataKey);
        } catch (const DbError& e) {
            failed.append(
                QStringLiteral("%1: %2").arg(fileName(file), QString::fromUtf8(e.what())));
        }
    }
    if (!failed.isEmpty())
        throw DbError(QStringLiteral("These backups in %1 still hold SS numbers in plain form:\n%2")
                          .arg(where, failed.join(QLatin1Char('\n'))));
    m_ws->messages.inform(
        QStringLiteral("The SS numbers in the backups in %1 are encrypted now.").arg(where));
}

// Each finished thread is reported once, since it is reset after the wait. A later call finds no
// thread and returns.
void DatabaseCare::finishDailyBackup() {
    if (!m_backupThread)
        return;
    m_backupThread->wait();
    m_backupThread.reset();
    if (!m_backupFailure.isEmpty())
        reportFailedBackup(m_backupSource, m_backupFailure);
}

void DatabaseCare::reportFailedBackup(const QString& database, const QString& why) {
    m_ws->messages.error(QStringLiteral("The automatic backup of %1 was not made: %2")
                             .arg(databaseName(database), why));
}

// The running daily backup is waited for first, and then a second backup is made on this thread
// after the shutdown.
void DatabaseCare::afterShutdown() {
    finishDailyBackup();
    automaticBackup(fileInUse());
}

// Runs on the calling thread. A failure is reported rather than thrown, so the caller carries on.
void DatabaseCare::automaticBackup(const QString& database) {
    if (!automaticBackupsOn(database))
        return;
    try {
        folderOf(database).backUp(m_ws->clock.now(), m_env.settings.backupsKept);
    } catch (const std::exception& e) {
        reportFailedBackup(database, QString::fromUtf8(e.what()));
    }
}

// The order matters: refuse a server, end the daily backup, make sure the file exists, then create
// the backups folder before the save dialog opens in it.
void DatabaseCare::backUpNow() {
    refuseOnServer();
    finishDailyBackup();
    const QString database = fileToActOn();
    const Backup::Folder folder = folderOf(database);
    PrivateFiles::makeFolder(folder.path());
    const QString target =
        m_env.files->saveFile(QStringLiteral("Back Up Now"), folder.fileFor(m_ws->clock.now()),
                              QStringLiteral("Vardeen databases (*.DB);;All files (*)"));
    if (target.isEmpty())
        return;
    // A target is refused if it is the database in use, or the program's own file, which the login
    // window holds open. Both tests pass for a name that does not exist yet.
    if (isDatabaseItself(target, database))
        throw DbError(QStringLiteral("The backup was not made: %1 is the database itself.")
                          .arg(fileName(target)));
    // The login window has the program's own file open whichever file the main window is on.
    if (isDatabaseItself(target, m_ownFile))
        throw DbError(QStringLiteral("The backup was not made: %1 is the program's own database.")
                          .arg(fileName(target)));
    try {
        Backup::copy(database, target);
    } catch (const std::exception& e) {
        // Any failure while copying becomes a DbError with a common prefix, which the guarded
        // handler shows.
        throw DbError(QStringLiteral("The backup was not made: %1").arg(e.what()));
    }
    recordDone(ChangeLog::event(QStringLiteral("backup made"), QDir::toNativeSeparators(target)),
               QStringLiteral("The backup was made"));
}

// A failure to write the change log is shown as an error, but the backup or restore it records
// still stands.
void DatabaseCare::recordDone(ChangeRow row, const QString& done) {
    try {
        ChangeLog::recordEvent(m_ws->connection, std::move(row));
    } catch (const std::exception& e) {
        m_ws->messages.error(QStringLiteral("%1, but it could not be entered in the change log: %2")
                                 .arg(done, e.what()));
    }
}

void DatabaseCare::chooseAndRestore() {
    // Only an Administrator gets as far as the file dialog. restore checks this again for every
    // caller.
    if (!m_ws->administratorOrRefuse(
            QStringLiteral("Only an Administrator can restore a backup. Nothing was changed.")))
        return;
    refuseOnServer();
    finishDailyBackup();
    const QString database = fileToActOn();
    const QString file =
        m_env.files->openFile(QStringLiteral("Restore From Backup"), folderOf(database).path(),
                              QStringLiteral("Vardeen databases (*.DB);;All files (*)"));
    if (file.isEmpty())
        return;
    if (!m_ws->messages.confirm(
            QStringLiteral("Restore From Backup"),
            QStringLiteral("Replace the database %1 with the backup %2? The database as it is "
                           "now is backed up first.")
                .arg(databaseName(database), fileName(file))))
        return;
    restore(database, file);
}

void DatabaseCare::checkDatabase() {
    refuseOnServer();
    finishDailyBackup();
    const QString database = fileToActOn();
    // The check runs on the main thread, so the window waits for it. A file that fails is handled
    // as at start.
    const Backup::CheckResult result = Backup::check(database, false);
    if (result.ok) {
        m_ws->messages.inform(QStringLiteral("Check Database: %1 passed its integrity check.")
                                  .arg(databaseName(database)));
        return;
    }
    reportDamage(database, result.detail, folderOf(database).newestSound());
}

// Writes are refused before anything is asked, so they stay refused even when no restore follows.
// After that there are three outcomes: no sound backup, a user who is not an Administrator, or an
// Administrator asked whether to restore now.
void DatabaseCare::reportDamage(const QString& database, const QString& detail,
                                const QString& soundBackup) {
    const QString name = databaseName(database);
    m_ws->connection.refuseWrites(
        database,
        QStringLiteral("%1 is damaged, so this change was not saved. Restore a backup (%2) to "
                       "go on working; until then records can be looked at but not changed.")
            .arg(name, kRestoreHint));
    const QString found =
        QStringLiteral("%1 is damaged. The check found:\n%2\n\n").arg(name, detail);
    if (soundBackup.isEmpty()) {
        m_ws->messages.inform(
            found + QStringLiteral("No backup in %1 passes its check. Until a sound "
                                   "backup is restored (%2), records can be looked at "
                                   "but no change is saved.")
                        .arg(QDir::toNativeSeparators(folderOf(database).path()), kRestoreHint));
        return;
    }
    // The last 17 characters of the backup's base name are read as yyyy-MM-dd-HHmmss, which is
    // exactly 17 characters. A name that does not match gives an invalid time, and its text is
    // then empty.
    const QDateTime taken = QDateTime::fromString(
        QFileInfo(soundBackup).completeBaseName().right(17), QStringLiteral("yyyy-MM-dd-HHmmss"));
    if (!m_ws->account().isAdministrator()) {
        m_ws->messages.inform(
            found +
            QStringLiteral("The newest backup that passes its check is %1, taken %2.\n\n"
                           "Ask an Administrator to restore it. Until a backup is "
                           "restored, records can be looked at but no change is saved.")
                .arg(fileName(soundBackup), taken.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"))));
        return;
    }
    const bool restoreNow = m_ws->messages.confirm(
        QStringLiteral("Damaged Database"),
        found +
            QStringLiteral("The newest backup that passes its check is %1, taken %2.\n\n"
                           "Restore it now? Until a backup is restored, records can be "
                           "looked at but no change is saved.")
                .arg(fileName(soundBackup), taken.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"))));
    if (restoreNow)
        restore(database, soundBackup);
}

QString DatabaseCare::keepCurrent(const QString& database, const QString& restoring) {
    // Kept beside the backups but not among them: never pruned, and a damaged file's remains
    // are never offered for a restore.
    const Backup::Folder folder = folderOf(database);
    const bool damaged = isDamaged(database);
    PrivateFiles::makeFolder(folder.path());
    // chop(3) drops the last three characters of the backup name before the suffix is added, so a
    // name ending in ".DB" ends in "-before-restore.DB" or "-damaged.DB" instead.
    QString kept = folder.fileFor(m_ws->clock.now());
    kept.chop(3);
    kept += damaged ? QStringLiteral("-damaged.DB") : QStringLiteral("-before-restore.DB");
    // Copying here would overwrite the very backup that is about to be restored.
    if (QFileInfo(kept).absoluteFilePath() == QFileInfo(restoring).absoluteFilePath())
        throw DbError(QStringLiteral("%1 is about to be replaced by the database as it is now; "
                                     "choose it again in a moment.")
                          .arg(fileName(kept)));
    // A sound file is copied with the default check. A damaged one is copied unchecked, since its
    // copy would fail any check.
    if (!damaged) {
        Backup::copy(database, kept);
        return kept;
    }
    try {
        Backup::copy(database, kept, Backup::Verify::Unchecked);
    } catch (const std::exception&) {
        // Not even its pages can be read: there is nothing left to keep.
        return {};
    }
    return kept;
}

// This is the one place every restore passes through, whether it comes from the menu or the damage
// prompt, so the Administrator rule is enforced here too.
void DatabaseCare::restore(const QString& database, const QString& file) {
    if (!m_ws->account().isAdministrator())
        throw DbError(QStringLiteral("Only an Administrator can restore a backup. Nothing was "
                                     "changed."));
    const QString problem = isDatabaseItself(file, database)
                                ? QStringLiteral("%1 is the database itself.").arg(fileName(file))
                                : Backup::restoreProblem(file);
    if (!problem.isEmpty()) {
        m_ws->messages.error(QStringLiteral("The backup was not restored. ") + problem);
        return;
    }
    // The creation handler opens the connection's file again, so the main window stays on the
    // file it was on.
    if (!m_main->closeDatabase())
        return;
    QString kept;
    try {
        kept = keepCurrent(database, file);
        Backup::restore(file, database);
    } catch (const std::exception& e) {
        // On failure the main window is reopened first, so it is not left without a database, and
        // then the error is thrown.
        m_main->runCreationHandler();
        throw DbError(QStringLiteral("The backup was not restored: %1").arg(e.what()));
    }
    // An empty reason lifts the refusal, so isDamaged is false again for this file.
    m_ws->connection.refuseWrites(database, {});
    m_main->runCreationHandler();
    // Into the restored database: the one it replaced is kept aside.
    recordDone(ChangeLog::event(QStringLiteral("backup restored"), QDir::toNativeSeparators(file)),
               QStringLiteral("The backup was restored"));
    const QString name = databaseName(database);
    m_ws->messages.inform(
        kept.isEmpty()
            ? QStringLiteral("%1 was restored from %2.").arg(name, fileName(file))
            : QStringLiteral("%1 was restored from %2. The database as it was before is kept "
                             "as %3.")
                  .arg(name, fileName(file), fileName(kept)));
}
