#pragma once

#include <QStringList>

struct ServerSettings;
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

// The server's plan for `sql` as the program sends it there (ServerSql::translate), every
// parameter bound to `value`, one line a step ("Index Scan using ...", "Seq Scan on ...").
// Sequential scans are turned off for it, as on a table of a few rows the planner would take
// one anyway: it then takes one only where no index can serve the statement.
QStringList serverQueryPlan(const ServerSettings& server, const QString& sql, const QString& value);
