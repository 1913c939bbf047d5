#pragma once

// The running program: both windows, created the way the program starts them. Tests build it
// in-process against a program folder of their own, with their own seams, and reach every
// control through findChild<T>(objectName) on login() or mainWindow().

#include "ui/Environment.h"

#include <memory>

class DatabaseCare;
class InactivityLock;
class LoginWindow;
class MainWindow;

class Vardeen {
public:
    // Creates the login window and runs its creation handler, then the main window, hidden,
    // and runs its creation handler. Environment::settings is read from the settings file
    // when loadSettings is set. The program's own database is created from the schema when it
    // does not exist yet (first start), and the user is told where it is; a database at any
    // other path (AlternateDatabasePath) is only ever opened.
    explicit Vardeen(Environment environment, bool loadSettings = true);
    ~Vardeen();

    // Shows the login window; the main window stays hidden until a log-in succeeds.
    void show();

    // The start check of the database runs beside the login window, the daily backup after a
    // log-in beside the main window; this waits for both to end (a failed backup is reported).
    void waitForBackgroundWork();

    LoginWindow& login() { return *m_login; }
    MainWindow& mainWindow() { return *m_main; }
    Environment& environment() { return m_env; }
    DatabaseCare& databaseCare() { return *m_care; }

private:
    void createMissingDatabase();
    // Changes through the main window are recorded as this account's from now on.
    void recordAs(const QString& account);

    Environment m_env;
    std::unique_ptr<DatabaseCare> m_care;
    // Why the settings may not be used; the program then ends after saying so.
    QString m_refusal;
    // The main window's creation handler could not open its database at start.
    bool m_mainUnopened = false;
    std::unique_ptr<LoginWindow> m_login;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<InactivityLock> m_lock;
    // The box's text, and what it held when it was last cleared (the log-in clears it).
};
