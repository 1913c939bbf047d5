/*
 * Shows tests what SQL the program runs and how it gets answered. StatementLog installs an SQLite
 * statement trace for its own lifetime and removes it in its destructor. queryPlan asks SQLite for
 * a plan with EXPLAIN QUERY PLAN on the given handle. serverQueryPlan asks the server with EXPLAIN
 * over a ServerLink of its own, on the SQL after ServerSql::translate.
 */
#include "support/QueryPlans.h"

#include "store/ServerLink.h"
#include "store/ServerSql.h"

#include <QtGlobal>
#include <sqlite3.h>

namespace {

int logStatement(unsigned, void* context, void* statement, void*) {
    auto* log = static_cast<StatementLog*>(context);
    // sqlite3_sql gives the statement's text as prepared, with its parameters still as
    // placeholders.
    log->statements.append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))));
    return 0;
}

} // namespace

StatementLog::StatementLog(sqlite3* db)
    : m_db(db) {
    // `this` is the trace context, which is why the log cannot be copied while it is traced.
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &logStatement, this);
}

StatementLog::~StatementLog() {
    sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
}

QStringList queryPlan(sqlite3* db, const QString& sql) {
    const QByteArray text = QStringLiteral("EXPLAIN QUERY PLAN %1").arg(sql).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("cannot explain %s: %s", text.constData(), sqlite3_errmsg(db));
    // SQLite numbers parameters from 1.
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i)
        sqlite3_bind_text(stmt, i, "1001", -1, SQLITE_STATIC);
    QStringList steps;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        steps.append(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3))));
    sqlite3_finalize(stmt);
    return steps;
}

QStringList serverQueryPlan(const ServerSettings& server, const QString& sql,
                            const QString& value) {
    ServerLink link(server);
    link.connect();
    link.exec("SET enable_seqscan = off");
    const ServerSql::Statement statement = ServerSql::translate(sql);
    const ServerResult plan =
        link.exec("EXPLAIN " + statement.text, QVector<QVariant>(statement.params.size(), value));
    QStringList steps;
    for (int row = 0; row < plan.rows(); ++row)
        steps.append(plan.value(row, 0).toString());
    return steps;
}
