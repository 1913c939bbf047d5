#include "app/DatabaseCare.h"

#include "app/MainWindow.h"
#include "store/DbError.h"
#include "ui/ErrorGuard.h"
#include "ui/Workspace.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

const QString kRestoreHint = QStringLiteral("Database, Restore From Backup…");

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

DatabaseCare::DatabaseCare(Environment& environment, QObject* parent)
    : QObject(parent)
    , m_env(environment)
    , m_database(environment.databasePath())
    , m_folder(m_database, environment.locations.backupsFolder()) {
}

DatabaseCare::~DatabaseCare() {
    if (m_checkThread)
        m_checkThread->wait();
    if (m_backupThread)
        m_backupThread->wait();
}

QString DatabaseCare::databaseName() const {
    return fileName(m_database);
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
    // Nothing to check in a file that is not there yet; the connections create it.
    if (onServer() || !QFileInfo(m_database).isFile())
        return;
    m_checkThread.reset(QThread::create([this] {
        m_startResult = Backup::check(m_database, true);
        if (!m_startResult.ok)
            m_startSoundBackup = m_folder.newestSound();
    }));
    m_checkThread->start();
}

void DatabaseCare::waitForStartCheck() {
    if (m_checkThread)
        m_checkThread->wait();
}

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

void DatabaseCare::loggedIn() {
    if (!m_startReported) {
        m_startReported = true;
        waitForStartCheck();
        if (!m_startResult.ok) {
            runGuarded(m_ws->messages,
                       [this] { reportDamage(m_startResult.detail, m_startSoundBackup); });
            return;
        }
    }
    finishDailyBackup();
    const QDateTime newest = m_folder.newest();
    if (!newest.isValid() || newest.addDays(1) < m_ws->clock.now())
        startDailyBackup();
}

bool DatabaseCare::automaticBackupsOn() const {
    // A damaged file would only give a backup that fails its check.
    return m_env.settings.backupsKept > 0 && !m_damaged && !onServer();
}

void DatabaseCare::startDailyBackup() {
    if (!automaticBackupsOn())
        return;
    m_backupFailure.clear();
    m_backupThread.reset(
        QThread::create([this, moment = m_ws->clock.now(), kept = m_env.settings.backupsKept] {
            try {
                m_folder.backUp(moment, kept);
            } catch (const std::exception& e) {
                m_backupFailure = QString::fromUtf8(e.what());
            }
        }));
    // A thread already waited for by a handler is gone by the time its signal arrives.
    connect(m_backupThread.get(), &QThread::finished, this, [this, thread = m_backupThread.get()] {
        if (m_backupThread.get() == thread)
            finishDailyBackup();
    });
    m_backupThread->start();
}

void DatabaseCare::finishDailyBackup() {
    if (!m_backupThread)
        return;
    m_backupThread->wait();
    m_backupThread.reset();
    if (!m_backupFailure.isEmpty())
        reportFailedBackup(m_backupFailure);
}

void DatabaseCare::reportFailedBackup(const QString& why) {
    m_ws->messages.error(
        QStringLiteral("The automatic backup of %1 was not made: %2").arg(databaseName(), why));
}

void DatabaseCare::afterShutdown() {
    finishDailyBackup();
    automaticBackup();
}

void DatabaseCare::automaticBackup() {
    if (!automaticBackupsOn())
        return;
    try {
        m_folder.backUp(m_ws->clock.now(), m_env.settings.backupsKept);
    } catch (const std::exception& e) {
        reportFailedBackup(QString::fromUtf8(e.what()));
    }
}

bool DatabaseCare::isDatabaseItself(const QString& file) const {
    const QString chosen = QFileInfo(file).canonicalFilePath();
    return !chosen.isEmpty() && chosen == QFileInfo(m_database).canonicalFilePath();
}

void DatabaseCare::backUpNow() {
    refuseOnServer();
    finishDailyBackup();
    QDir().mkpath(m_folder.path());
    const QString target =
        m_env.files->saveFile(QStringLiteral("Back Up Now"), m_folder.fileFor(m_ws->clock.now()),
                              QStringLiteral("Vardeen databases (*.DB);;All files (*)"));
    if (target.isEmpty())
        return;
    if (isDatabaseItself(target))
        throw DbError(QStringLiteral("The backup was not made: %1 is the database itself.")
                          .arg(fileName(target)));
    try {
        Backup::copy(m_database, target);
    } catch (const std::exception& e) {
        throw DbError(QStringLiteral("The backup was not made: %1").arg(e.what()));
    }
}

void DatabaseCare::chooseAndRestore() {
    refuseOnServer();
    finishDailyBackup();
    const QString file =
        m_env.files->openFile(QStringLiteral("Restore From Backup"), m_folder.path(),
                              QStringLiteral("Vardeen databases (*.DB);;All files (*)"));
    if (file.isEmpty())
        return;
    if (!m_ws->messages.confirm(
            QStringLiteral("Restore From Backup"),
            QStringLiteral("Replace the database %1 with the backup %2? The database as it is "
                           "now is backed up first.")
                .arg(databaseName(), fileName(file))))
        return;
    restore(file);
}

void DatabaseCare::checkDatabase() {
    refuseOnServer();
    finishDailyBackup();
    const Backup::CheckResult result = Backup::check(m_database, false);
    if (result.ok) {
        m_ws->messages.inform(
            QStringLiteral("Check Database: %1 passed its integrity check.").arg(databaseName()));
        return;
    }
    reportDamage(result.detail, m_folder.newestSound());
}

void DatabaseCare::reportDamage(const QString& detail, const QString& soundBackup) {
    m_damaged = true;
    m_ws->connection.refuseWrites(
        QStringLiteral("%1 is damaged, so this change was not saved. Restore a backup (%2) to "
                       "go on working; until then records can be looked at but not changed.")
            .arg(databaseName(), kRestoreHint));
    const QString found =
        QStringLiteral("%1 is damaged. The check found:\n%2\n\n").arg(databaseName(), detail);
    if (soundBackup.isEmpty()) {
        m_ws->messages.inform(found +
                              QStringLiteral("No backup in %1 passes its check. Until a sound "
                                             "backup is restored (%2), records can be looked at "
                                             "but no change is saved.")
                                  .arg(QDir::toNativeSeparators(m_folder.path()), kRestoreHint));
        return;
    }
    const QDateTime taken = QDateTime::fromString(
        QFileInfo(soundBackup).completeBaseName().right(17), QStringLiteral("yyyy-MM-dd-HHmmss"));
    const bool restoreNow = m_ws->messages.confirm(
        QStringLiteral("Damaged Database"),
        found +
            QStringLiteral("The newest backup that passes its check is %1, taken %2.\n\n"
                           "Restore it now? Until a backup is restored, records can be "
                           "looked at but no change is saved.")
                .arg(fileName(soundBackup), taken.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"))));
    if (restoreNow)
        restore(soundBackup);
}

QString DatabaseCare::keepCurrent(const QString& restoring) {
    // Kept beside the backups but not among them: never pruned, and a damaged file's remains
    // are never offered for a restore.
    QDir().mkpath(m_folder.path());
    QString kept = m_folder.fileFor(m_ws->clock.now());
    kept.chop(3);
    kept += m_damaged ? QStringLiteral("-damaged.DB") : QStringLiteral("-before-restore.DB");
    if (QFileInfo(kept).absoluteFilePath() == QFileInfo(restoring).absoluteFilePath())
        throw DbError(QStringLiteral("%1 is about to be replaced by the database as it is now; "
                                     "choose it again in a moment.")
                          .arg(fileName(kept)));
    if (!m_damaged) {
        Backup::copy(m_database, kept);
        return kept;
    }
    try {
        Backup::copy(m_database, kept, Backup::Verify::Unchecked);
    } catch (const std::exception&) {
        // Not even its pages can be read: there is nothing left to keep.
        return {};
    }
    return kept;
}

void DatabaseCare::restore(const QString& file) {
    const QString problem = isDatabaseItself(file)
                                ? QStringLiteral("%1 is the database itself.").arg(fileName(file))
                                : Backup::restoreProblem(file);
    if (!problem.isEmpty()) {
        m_ws->messages.error(QStringLiteral("The backup was not restored. ") + problem);
        return;
    }
    if (!m_main->closeDatabase())
        return;
    QString kept;
    try {
        kept = keepCurrent(file);
        Backup::restore(file, m_database);
    } catch (const std::exception& e) {
        m_main->runCreationHandler();
        throw DbError(QStringLiteral("The backup was not restored: %1").arg(e.what()));
    }
    m_damaged = false;
    m_ws->connection.refuseWrites({});
    m_main->runCreationHandler();
    m_ws->messages.inform(
        kept.isEmpty()
            ? QStringLiteral("%1 was restored from %2.").arg(databaseName(), fileName(file))
            : QStringLiteral("%1 was restored from %2. The database as it was before is kept "
                             "as %3.")
                  .arg(databaseName(), fileName(file), fileName(kept)));
}
