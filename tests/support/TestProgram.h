#pragma once

#include "app/Vardeen.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QVariant>
#include <memory>

// A program folder of its own (database, settings) and the seams a test reads: the recorded
// messages, a fixed clock, and whether the program asked to end.
class MainWindow;
class PageControl;

// The user's choice of a tab: a click on its tab, so the tab change runs.
void chooseTab(PageControl* pages, int index);

class TestProgram {
public:
    TestProgram();

    QString folder() const { return m_dir.path(); }
    // The program's database, where locations put it.
    QString databasePath() const;

    // A new database with the initial administrator account; cheap password hashes.
    void createDatabase(const QString& user = QStringLiteral("admin"),
                        const QString& password = QStringLiteral("walnut784"));
    // Runs SQL on the file through a connection of the test's own.
    void exec(const QString& sql, const QVariantList& values = {});
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    void writeSettings(const QList<QPair<QString, QString>>& values);

    // Employee rows for fixtures; dates in the US form, ISO twins derived.
    void addEmployee(int recordNum, const QString& id, const QString& first, const QString& last,
                     const QString& birth = QString(), const QString& hire = QString(),
                     const QString& status = QString());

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

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Vardeen> m_program;
};
