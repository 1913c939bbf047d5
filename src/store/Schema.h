#pragma once

#include "store/KeyRing.h"

#include <QString>

struct ServerSettings;

// The tables of a new database file, and how a new file is produced.
class Schema {
public:
    // The text of db/schema.sql, compiled in.
    static const char* const kSql;

    // Creates a new database at path with the tables, the initial administrator account, its
    // key ring and one Timer row (lock on, 30 minutes). Refuses an existing file. Gives the new
    // data key and the recovery key, which the caller shows once.
    // iterations lets tests make cheap password hashes (and wraps).
    static KeyRing::Fresh createDatabase(const QString& path, const QString& adminUser,
                                         const QString& adminPassword, int iterations = 0);

    // The same tables on the office's server (db/schema-server.sql), compiled in.
    static const char* const kServerSql;
    // Creates the tables, the initial administrator, its key ring and the Timer row in the
    // server's database as one transaction. Refuses a database that holds the tables already.
    static KeyRing::Fresh createServerTables(const ServerSettings& server, const QString& adminUser,
                                             const QString& adminPassword, int iterations = 0);
    // Creates the tables and copies every row of every table of the database file into them,
    // in the file's order, as one transaction; gives the rows copied. Accounts keep their rows'
    // numbers, so the key ring's wraps still name them. Refuses a database that holds the tables
    // already.
    static qint64 importFile(const ServerSettings& server, const QString& path);
};
