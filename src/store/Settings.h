#pragma once

#include <QString>

// The values kept outside the database, in vardeen.ini (FileLocations::settingsPath).
// A missing file or key gives the default.
struct Settings {
    QString initialAdminUser = QStringLiteral("admin");
    QString initialAdminPassword = QStringLiteral("walnut784");
    QString alternateDatabasePath;

    static Settings load(const QString& filePath);
};
