#pragma once

#include "store/FileLocations.h"
#include "store/PasswordHash.h"
#include "store/Settings.h"
#include "ui/Clock.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"
#include "ui/ReportViewer.h"

#include <QString>
#include <functional>

// What the program takes from its surroundings: where its files live (database, settings,
// report templates, backups), and the seams that tests replace.
struct Environment {
    FileLocations locations;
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

    QString databasePath() const { return locations.databasePath(); }
    static QString databaseFileName() { return FileLocations::databaseFileName(); }
};
