#pragma once

#include <QString>

struct ServerSettings;

// The tables of a new database file, and how a new file is produced.
class Schema {
public:
    // The text of db/schema.sql, compiled in.
    static const char* const kSql;

    // Creates a new database at path with the tables, the initial administrator account
    // and one Timer row (lock on, 30 minutes). Refuses an existing file.
    // iterations lets tests make cheap password hashes.
    static void createDatabase(const QString& path, const QString& adminUser,
                               const QString& adminPassword, int iterations = 0);

    // The same tables on the office's server (db/schema-server.sql), compiled in.
    static const char* const kServerSql;
    // Creates the tables, the initial administrator and the Timer row in the server's database
    // as one transaction. Refuses a database that holds the tables already.
    static void createServerTables(const ServerSettings& server, const QString& adminUser,
                                   const QString& adminPassword, int iterations = 0);
    // Creates the tables and copies every row of every table of the database file into them,
    // in the file's order, as one transaction; gives the rows copied. Refuses a database that
    // holds the tables already.
    static qint64 importFile(const ServerSettings& server, const QString& path);
};
