#pragma once

#include "store/PasswordHash.h"
#include "store/Settings.h"
#include "ui/Clock.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"
#include "ui/ReportViewer.h"

#include <QDir>
#include <QString>
#include <functional>

// What the program takes from its surroundings: its folder (database and settings file),
// the report templates, and the seams that tests replace.
struct Environment {
    QString programFolder;
    QString reportsFolder;
    Settings settings;
    // The cost of every new password hash; tests lower it to stay quick.
    int passwordIterations = PasswordHash::kDefaultIterations;
    MessageSink* messages = nullptr;
    Clock* clock = nullptr;
    // Where filled reports are shown: the preview window in the program.
    ReportViewer* reports = nullptr;
    // Where the user chooses files to write or read (backups, exports).
    FileChooser* files = nullptr;
    // The database's 'now' follows the clock too (tests); otherwise it is the system time.
    bool databaseFollowsClock = false;
    // Stops the event loop; the windows are destroyed with the program.
    std::function<void()> endProgram;

    QString databasePath() const { return QDir(programFolder).filePath(databaseFileName()); }
    static QString databaseFileName() { return QStringLiteral("VARDEEN.DB"); }
};
