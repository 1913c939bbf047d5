#pragma once

#include <QStringList>

struct sqlite3;

// Records the SQL of every statement a connection starts while it lives, so a test can ask
// how SQLite answers each of them.
class StatementLog {
public:
    explicit StatementLog(sqlite3* db);
    ~StatementLog();
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    QStringList statements;

private:
    sqlite3* m_db;
};

// The steps of SQLite's plan for `sql` ("SEARCH Dependent USING INDEX ...", "SCAN ..."), every
// parameter bound to the same text.
QStringList queryPlan(sqlite3* db, const QString& sql);
