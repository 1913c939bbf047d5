#pragma once

#include "store/Backup.h"
#include "store/ChangeChain.h"

#include <QObject>
#include <QString>
#include <memory>

struct Environment;
class MainWindow;
class QThread;
class Workspace;

// Keeps the database file survivable: the check at start, the automatic backups (after a clean
// shutdown of the main window, and after a log-in once the newest backup is a day old), and the
// "Database" menu (back up, restore, check).
//
// Everything but the start check acts on the file the main window works on: the program's own,
// or the one "Open Data Connection" opened. The main window's connection is the one record of
// which file that is. Each file's backups go to `backups/` beside it; a menu action on a path
// with no file there is refused with the connection's own reason.
//
// The start check (PRAGMA quick_check) runs on the program's own file, on a thread and
// connection of its own beside the login window, so start-up does not wait; its result is shown
// after the first log-in, which waits for it if need be, so no write can come before it. A
// damaged file makes the main window's connection refuse every write to that file until a sound
// backup is restored; another file opened meanwhile is written as usual. The daily backup after
// a log-in runs on a thread of its own too (its check of the copy takes seconds on a large
// file); everything else that touches the backups waits for it first.
class DatabaseCare : public QObject {
    Q_OBJECT
public:
    explicit DatabaseCare(Environment& environment, QObject* parent = nullptr);
    ~DatabaseCare() override;

    // Takes other users' access away from the database, its companions, its backups, their
    // folders and the settings, and says once what it had to take away.
    void makeFilesPrivate();
    // Starts the start check; runs before the windows are built, and again at the first log-in
    // when the file could not be opened at start.
    void startCheck();
    // Waits until the start check has ended; its result is kept for the first log-in.
    void waitForStartCheck();
    // Waits until the daily backup has ended, and reports it if it failed.
    void finishDailyBackup();
    // Connects the menu and the shutdown backup of the main window.
    void attach(MainWindow& main);
    // After every successful log-in: the start check's result (once), then the daily backup.
    void loggedIn();
    // Whether the program's own file may be written: its start check (waited for) found no
    // damage and no restore is due.
    bool ownFileWritable();
    // An Administrator's session with the data key: SS numbers stored plain (an older database,
    // another tool) are sealed in one transaction and the file rewritten without them; then the
    // backups that still hold plain numbers are offered to be sealed too.
    void sealStoredNumbers();
    // Whether the file in use is known to be damaged.
    bool isDamaged() const { return isDamaged(fileInUse()); }

private:
    void sealBackups(const QString& database, const QByteArray& dataKey);
    void backUpNow();
    void chooseAndRestore();
    void checkDatabase();
    void afterShutdown();
    void automaticBackup(const QString& database);
    void startDailyBackup(const QString& database);
    void reportFailedBackup(const QString& database, const QString& why);
    bool automaticBackupsOn(const QString& database) const;
    bool onServer() const;
    void refuseOnServer() const;
    // The file the main window works on; the program's own until its connection is set.
    QString fileInUse() const;
    // The file in use for an action of the menu; throws DbError when there is no file there.
    QString fileToActOn() const;
    Backup::Folder folderOf(const QString& database) const;
    // The program's own file by its name; any other by its path, as two may share a name.
    QString databaseName(const QString& database) const;
    bool isDamaged(const QString& database) const;
    // The file is damaged: its writes are refused from now on, and the clerk is offered the
    // newest sound backup.
    void reportDamage(const QString& database, const QString& detail, const QString& soundBackup);
    // Writes the backup file into database; the main window then starts over on the file it
    // was on.
    void restore(const QString& database, const QString& file);
    // Enters something done in the change log; a row that cannot be written is told once and
    // undoes nothing.
    void recordDone(ChangeRow row, const QString& done);
    // The database as it is before a restore replaces it; empty when a damaged one could not be
    // read at all.
    QString keepCurrent(const QString& database, const QString& restoring);

    Environment& m_env;
    MainWindow* m_main = nullptr;
    Workspace* m_ws = nullptr;
    // The program's own file, the one the start check reads.
    QString m_ownFile;
    std::unique_ptr<QThread> m_checkThread;
    std::unique_ptr<QThread> m_backupThread;
    // The file the daily backup copies; the failure is written by its thread and read once it
    // has ended, empty when it succeeded.
    QString m_backupSource;
    QString m_backupFailure;
    // Written by the check's thread, read once it has ended.
    Backup::CheckResult m_startResult{true, {}};
    QString m_startSoundBackup;
    bool m_startReported = false;
};
