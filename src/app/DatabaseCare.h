#pragma once

#include "store/Backup.h"

#include <QObject>
#include <QString>
#include <memory>

struct Environment;
class MainWindow;
class QThread;
class Workspace;

// Keeps VARDEEN.DB survivable: the check at start, the automatic backups (after a clean
// shutdown of the main window, and after a log-in once the newest backup is a day old), and the
// "Database" menu (back up, restore, check).
//
// The start check (PRAGMA quick_check) runs on a thread and connection of its own beside the
// login window, so start-up does not wait; its result is shown after the first log-in, which
// waits for it if need be, so no write can come before it. A damaged file makes the main
// window's connection refuse every write until a sound backup is restored. The daily backup
// after a log-in runs on a thread of its own too (its check of the copy takes seconds on a
// large file); everything else that touches the backups waits for it first.
class DatabaseCare : public QObject {
    Q_OBJECT
public:
    explicit DatabaseCare(Environment& environment, QObject* parent = nullptr);
    ~DatabaseCare() override;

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
    bool isDamaged() const { return m_damaged; }

private:
    void backUpNow();
    void chooseAndRestore();
    void checkDatabase();
    void afterShutdown();
    void automaticBackup();
    void startDailyBackup();
    void reportFailedBackup(const QString& why);
    bool automaticBackupsOn() const;
    bool onServer() const;
    void refuseOnServer() const;
    // The file is damaged: writes are refused from now on, and the clerk is offered the newest
    // sound backup.
    void reportDamage(const QString& detail, const QString& soundBackup);
    void restore(const QString& file);
    // The current database kept before a restore replaces it; empty when a damaged one could
    // not be read at all.
    QString keepCurrent(const QString& restoring);
    bool isDatabaseItself(const QString& file) const;
    QString databaseName() const;

    Environment& m_env;
    MainWindow* m_main = nullptr;
    Workspace* m_ws = nullptr;
    QString m_database;
    Backup::Folder m_folder;
    std::unique_ptr<QThread> m_checkThread;
    std::unique_ptr<QThread> m_backupThread;
    // Written by the backup's thread, read once it has ended; empty when it succeeded.
    QString m_backupFailure;
    // Written by the check's thread, read once it has ended.
    Backup::CheckResult m_startResult{true, {}};
    QString m_startSoundBackup;
    bool m_startReported = false;
    bool m_damaged = false;
};
