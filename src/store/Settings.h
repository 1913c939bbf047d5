#pragma once

#include <QString>

// The values kept outside the database, in vardeen.ini beside the program.
// A missing file or key gives the default.
struct Settings {
    QString initialAdminUser = QStringLiteral("admin");
    QString initialAdminPassword = QStringLiteral("walnut784");
    QString alternateDatabasePath;

    static QString fileName() { return QStringLiteral("vardeen.ini"); }
    static Settings load(const QString& programFolder);
};
