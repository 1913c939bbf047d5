#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// The program's SQL as PostgreSQL must read it to give what SQLite gives. Statements are
// written once, for both engines; what differs is mended here:
// - `:name` and `?` parameters become `$n` (a name used twice keeps one number);
// - names in double quotes that the schema knows are folded to lower case, as PostgreSQL
//   keeps unquoted names;
// - LIKE ignores ASCII case: lower() on both sides when a column is tested (an index on
//   lower(column) serves it), else ILIKE, both folding ASCII letters only on a C-collation
//   database; without ESCAPE a backslash is an ordinary character;
// - `rowid` is the table's key column: Employee's RecordNum, Attendance's QueryID, and the
//   hidden identity column (rowKeyName) the other tables carry last;
// - NULL sorts first in ascending order, as in SQLite;
// - an ORDER BY term `column COLLATE NOCASE` orders by lower(column), which on a C-collation
//   database folds and compares as NOCASE does;
// - a call of IFNULL or of SQLite's date functions is refused (DbError): COALESCE and dates
//   given as parameters read alike on both engines.
namespace ServerSql {

struct Statement {
    QByteArray text;
    // The parameter behind each $n, lower case: a name, or "?k" for the k-th question mark.
    QStringList params;
};

// Throws DbError for a statement it cannot give the same meaning on the server.
Statement translate(const QString& sql);

// The key column of a table on the server, lower case.
QString keyColumn(const QString& table);
// The hidden identity column of tables without a key of their own.
inline QString rowKeyName() {
    return QStringLiteral("rowkey");
}

// Result column names as SQLite would spell them: PostgreSQL gives unquoted names in lower
// case, so each is looked up among the names the statement gives with AS, then among the
// schema's. Keyed by lower case.
QHash<QString, QString> spellings(const QString& sql);

} // namespace ServerSql
