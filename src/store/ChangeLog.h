#pragma once

#include "store/ChangeChain.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <vector>

class Connection;

// The append-only record of who changed what. Rows are added inside the write transaction of
// the change they describe, so a change and its rows are stored together or not at all.
namespace ChangeLog {

// Adds rows after the last one, numbering and chaining them (their seq, previousHash and hash
// are set here; `at` is set from `now`, in UTC). Must run inside Connection::writeTransaction,
// which also keeps two desks from appending at once. Throws DbError when a row cannot be written.
void append(Connection& connection, const QDateTime& now, std::vector<ChangeRow> rows);

struct Verdict {
    qint64 rowsRead = 0;
    std::optional<ChangeChain::Break> firstBreak;
};
// Reads the whole log once, in order, holding one row at a time.
Verdict verify(Connection& connection);

// "yyyy-MM-ddTHH:mm:ss.zzzZ": sorts as the times do.
QString timeText(const QDateTime& time);

// Who writes through a connection, and the program's clock. The program sets it on its
// connection after each log-in (Connection::setRecorder).
struct Recorder {
    QString user;
    std::function<QDateTime()> now;
};

// The table's name as the schema spells it; a name the schema does not know stays as written.
QString tableName(const QString& table);
// The column that names the employee a record belongs to; empty for tables of no employee.
QString employeeColumn(const QString& table);
// Whether writes to the table are recorded (every table but the log itself).
bool recordsTable(const QString& table);

// The rows of one record's change. A value is logged as text; a changed password is logged
// without its values, a picture without its bytes.
ChangeRow added(const QString& table, qint64 key, const QString& idNumber);
ChangeRow removed(const QString& table, qint64 key, const QString& idNumber);
ChangeRow changed(const QString& table, qint64 key, const QString& idNumber, const QString& field,
                  const QVariant& before, const QVariant& after);

// Appends the rows as written by the connection's recorder, at its clock's time. Every write
// path calls this inside the write's transaction. A connection with no recorder (the tools,
// tests of the store alone) records nothing: no one is logged in to name.
void record(Connection& connection, std::vector<ChangeRow> rows);

// The row of something done that changed no record (a log-in, a backup, an export): what it
// concerned in Field, how much in After; no table.
ChangeRow event(const QString& action, const QString& subject = {}, const QString& detail = {});
// Appends one event row in a write transaction of its own, as `user` at `now`: the login
// window's connection has no recorder, and a refused log-in names the user name typed.
// Throws DbError when the row cannot be written.
void recordEvent(Connection& connection, const QString& user, const QDateTime& now, ChangeRow row);
// The same as the connection's recorder; nothing without one.
void recordEvent(Connection& connection, ChangeRow row);

} // namespace ChangeLog
