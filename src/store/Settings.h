#pragma once

#include <QString>

// The values kept outside the database, in vardeen.ini (FileLocations::settingsPath).
// A missing file or key gives the default.
struct Settings {
    QString initialAdminUser = QStringLiteral("admin");
    QString initialAdminPassword = QStringLiteral("walnut784");
    QString alternateDatabasePath;
    // How many automatic backups are kept in backups/ beside the database; 0 takes none.
    int backupsKept = 10;

    static Settings load(const QString& filePath);
};
