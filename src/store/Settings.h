#pragma once

#include <QString>

// Where the office's database server is (vardeen.ini's Server, Port, Database, User, Password,
// ServerCertificate). Without a host the program works on its database file.
struct ServerSettings {
    QString host;
    int port = 5432;
    QString database = QStringLiteral("vardeen");
    QString user = QStringLiteral("vardeen");
    QString password;
    // The server's certificate; when given, the desk checks that the server holds it.
    QString certificate;
    // Why the server may not be used (its password lies where others can read it); a
    // connection refuses to open while it is set.
    QString refusal;
    // A libpq connection string used in place of the fields above (the set-up tools); the
    // environment's PG* variables fill in what it leaves out.
    QString connectionString;

    bool isSet() const { return !host.isEmpty() || !connectionString.isEmpty(); }
    // Whether the server may be reached without TLS: every host named is this machine by its
    // address, "localhost" or a socket folder.
    bool isLoopback() const;
};

// The values kept outside the database, in vardeen.ini (FileLocations::settingsPath).
// A missing file or key gives the default.
struct Settings {
    QString initialAdminUser = QStringLiteral("admin");
    QString initialAdminPassword = QStringLiteral("walnut784");
    QString alternateDatabasePath;
    // How many automatic backups are kept in backups/ beside the database; 0 takes none.
    int backupsKept = 10;
    ServerSettings server;

    static Settings load(const QString& filePath);
};
