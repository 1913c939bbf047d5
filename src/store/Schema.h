#pragma once

#include <QString>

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
};
