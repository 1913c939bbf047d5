/*
 * Builds change log rows for added, removed and changed records and for events, and appends them,
 * chained through ChangeChain, to the ChangeLog table of either a SQLite file or a server. append
 * numbers and hashes rows from the log's tail, which the connection caches within a write
 * transaction; fileTail or serverTail reads it when the cache is empty, and any failure clears it.
 * record and recordEvent stamp the user and time before appending. verify streams the whole table
 * in seq order through a RowCursor into a ChangeChain::Check.
 */
#include "store/ChangeLog.h"

#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "store/RowCursor.h"
#include "store/ServerLink.h"
#include "store/SqliteStatement.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <sqlite3.h>
#include <utility>

namespace {

// NULL and empty text hash differently, and a cursor reads both as empty: the query says which.
const QString kChain = QStringLiteral(
    "SELECT Seq, At, UserName, Action, TableName, RecordKey, IDNumber, Field, Before, After, "
    "PreviousHash, Hash, CASE WHEN Before IS NULL THEN 1 ELSE 0 END, "
    "CASE WHEN After IS NULL THEN 1 ELSE 0 END FROM ChangeLog ORDER BY Seq");

// The columns of an appended row, in the order of its values (rowValues).
const QString kInsertColumns = QStringLiteral(
    "Seq, At, UserName, Action, TableName, RecordKey, IDNumber, Field, Before, After, "
    "PreviousHash, Hash");
// Must match the column count of kInsertColumns, the placeholders in insertOnFile and the entries
// rowValues returns.
constexpr int kInsertValues = 12;
// Rows per statement on a server: one round trip for a change's rows, well inside its limit of
// parameters.
constexpr int kServerInsertRows = 1000;

// Bound as a dataset's parameters were before: NULL and empty text stay apart.
std::array<QVariant, kInsertValues> rowValues(const ChangeRow& row) {
    // before and after go in unchanged, so a null QVariant binds as SQL NULL and an empty string
    // as empty text.
    return {QVariant(row.seq),
            QVariant(row.at),
            QVariant(row.user),
            QVariant(row.action),
            QVariant(row.table),
            QVariant(row.recordKey),
            QVariant(row.idNumber),
            QVariant(row.field),
            row.before,
            row.after,
            QVariant(row.previousHash),
            QVariant(row.hash)};
}

// An empty log yields seq 0 and the start hash, so the first appended row gets seq 1 and a
// previousHash equal to startHash, as Check expects.
Connection::LogTail tailOf(bool found, qint64 seq, const QString& hash) {
    return found ? Connection::LogTail{seq, hash}
                 : Connection::LogTail{0, ChangeChain::startHash()};
}

Connection::LogTail fileTail(Connection& connection) {
    SqliteStatement& last = connection.keptStatement(
        QByteArrayLiteral("SELECT Seq, Hash FROM ChangeLog ORDER BY Seq DESC LIMIT 1"));
    const int rc = last.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const QString message = connection.errorText(rc);
        last.reset();
        throw DbError(message);
    }
    const Connection::LogTail tail =
        tailOf(rc == SQLITE_ROW, rc == SQLITE_ROW ? sqlite3_column_int64(last.get(), 0) : 0,
               rc == SQLITE_ROW ? last.textAt(1) : QString());
    // Reset at once: a statement left on a row would hold the file's read lock.
    last.reset();
    return tail;
}

Connection::LogTail serverTail(Connection& connection) {
    const ServerResult last = connection.server().exec(
        QByteArrayLiteral("SELECT seq, hash FROM changelog ORDER BY seq DESC LIMIT 1"));
    const bool found = last.rows() > 0;
    // The server returns text: a seq of "42" parses to 42, and the hash is read with its stated
    // length.
    return tailOf(found, found ? QByteArray(last.bytes(0, 0)).toLongLong() : 0,
                  found ? QString::fromUtf8(last.bytes(0, 1), last.length(0, 1)) : QString());
}

void insertOnFile(Connection& connection, const std::vector<ChangeRow>& rows) {
    SqliteStatement& insert = connection.keptStatement(
        QStringLiteral("INSERT INTO ChangeLog (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(kInsertColumns)
            .toUtf8());
    for (const ChangeRow& row : rows) {
        const std::array<QVariant, kInsertValues> values = rowValues(row);
        int rc = SQLITE_OK;
        for (int i = 0; rc == SQLITE_OK && i < kInsertValues; ++i)
            rc = insert.bind(i + 1, values[size_t(i)]);
        if (rc == SQLITE_OK)
            rc = insert.step();
        const bool written = rc == SQLITE_DONE && sqlite3_changes(connection.handle()) == 1;
        // The error text is read before the reset, and the statement is reset and its bindings
        // cleared before any throw, so the kept statement is ready for the next call.
        const QString message = rc == SQLITE_DONE ? QString() : connection.errorText(rc);
        insert.reset();
        sqlite3_clear_bindings(insert.get());
        if (!message.isEmpty())
            throw DbError(message);
        if (!written)
            throw DbError(QStringLiteral("A change log row could not be written."));
    }
}

void insertOnServer(Connection& connection, const std::vector<ChangeRow>& rows) {
    // Splits the rows into statements of at most kServerInsertRows: 2500 rows go as 1000, 1000 and
    // 500.
    for (size_t first = 0; first < rows.size(); first += kServerInsertRows) {
        const size_t count = std::min(rows.size() - first, size_t(kServerInsertRows));
        QByteArray sql = "INSERT INTO ChangeLog (" + kInsertColumns.toUtf8() + ") VALUES ";
        QVector<QVariant> values;
        values.reserve(qsizetype(count) * kInsertValues);
        for (size_t r = 0; r < count; ++r) {
            sql += r ? ", (" : "(";
            for (int i = 0; i < kInsertValues; ++i) {
                if (i)
                    sql += ", ";
                // Placeholders run on across rows, numbered from the values already added: the
                // first row uses $1 to $12, the second $13 to $24.
                sql += '$' + QByteArray::number(values.size() + 1);
                values.append(rowValues(rows[first + r])[size_t(i)]);
            }
            sql += ')';
        }
        if (connection.server().exec(sql, values).changed() != int(count))
            throw DbError(QStringLiteral("A change log row could not be written."));
    }
}

// Rebuilds the NULL that a cursor reads as empty text, from the flag column kChain adds.
QVariant orNull(const QString& text, bool isNull) {
    return isNull ? QVariant() : QVariant(text);
}

// The tables and the column naming each one's employee.
const std::pair<QLatin1String, QLatin1String> kTables[] = {
    {QLatin1String("Employee"), QLatin1String("IDNumber")},
    {QLatin1String("Dependent"), QLatin1String("IDQuery")},
    {QLatin1String("Disipline"), QLatin1String("IDNumber")},
    {QLatin1String("Attendance"), QLatin1String("EmployeeID")},
    {QLatin1String("Promotions"), QLatin1String("EmployeeID")},
    {QLatin1String("EEOC"), QLatin1String("IDNumber")},
    {QLatin1String("Setup"), QLatin1String()},
    {QLatin1String("Timer"), QLatin1String()},
};

// The text a value is logged as: what both engines store in a text column alike.
QVariant loggedText(const QVariant& value) {
    // NULL stays NULL, so a missing value hashes differently from an empty one.
    if (value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        // Bytes are logged only by their size: 2048 bytes become "(2048 bytes)".
        return QStringLiteral("(%1 bytes)").arg(value.toByteArray().size());
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest text that reads back as the same number, so 0.1 logs as "0.1" rather than a
        // long expansion.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}

// The table name is normalized here, so the exact comparisons in changed match however the caller
// spelled it; seq, at, user and the hashes are left for record and append.
ChangeRow rowOf(const QString& action, const QString& table, qint64 key, const QString& idNumber) {
    ChangeRow row;
    row.action = action;
    row.table = ChangeLog::tableName(table);
    row.recordKey = QString::number(key);
    row.idNumber = idNumber;
    return row;
}

} // namespace

namespace ChangeLog {

QString tableName(const QString& table) {
    for (const auto& [name, column] : kTables)
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return name;
    return table;
}

// Setup and Timer name no column, so they return empty, as does an unknown table.
QString employeeColumn(const QString& table) {
    for (const auto& [name, column] : kTables)
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    return QString();
}

bool recordsTable(const QString& table) {
    return table.compare(QLatin1String("ChangeLog"), Qt::CaseInsensitive) != 0;
}

ChangeRow added(const QString& table, qint64 key, const QString& idNumber) {
    return rowOf(QStringLiteral("added"), table, key, idNumber);
}

ChangeRow removed(const QString& table, qint64 key, const QString& idNumber) {
    return rowOf(QStringLiteral("removed"), table, key, idNumber);
}

ChangeRow changed(const QString& table, qint64 key, const QString& idNumber, const QString& field,
                  const QVariant& before, const QVariant& after) {
    ChangeRow row = rowOf(QStringLiteral("changed"), table, key, idNumber);
    row.field = field;
    // Neither a password (even hashed) nor an SS number is ever written out: only that it
    // changed.
    const auto is = [&](QLatin1String inTable, QLatin1String column) {
        // row.table is already spelled as kTables has it, so it is compared exactly; the field
        // name is compared in any case.
        return row.table == inTable && field.compare(column, Qt::CaseInsensitive) == 0;
    };
    // These two return ahead of the loggedText lines, so before and after stay NULL and their
    // values never reach the log; the field takes the schema's spelling.
    if (is(QLatin1String("Setup"), QLatin1String("UserPass"))) {
        row.action = QStringLiteral("password changed");
        row.field = QStringLiteral("UserPass");
        return row;
    }
    if (is(QLatin1String("Employee"), QLatin1String("SSNum"))) {
        row.action = QStringLiteral("SS number changed");
        row.field = QStringLiteral("SSNum");
        return row;
    }
    if (is(QLatin1String("Setup"), QLatin1String("Role")) ||
        is(QLatin1String("Setup"), QLatin1String("SeesSSN")))
        row.action = QStringLiteral("role changed");
    row.before = loggedText(before);
    row.after = loggedText(after);
    return row;
}

void record(Connection& connection, std::vector<ChangeRow> rows) {
    const Recorder* recorder = connection.recorder();
    // With no recorder or no rows nothing is written, and no write transaction is required.
    if (!recorder || rows.empty())
        return;
    for (ChangeRow& row : rows)
        row.user = recorder->user;
    try {
        append(connection, recorder->now(), std::move(rows));
    } catch (const DbError& error) {
        throw DbError(QStringLiteral("The change could not be written to the change log, so "
                                     "nothing of it was saved: %1")
                          .arg(QString::fromStdString(error.what())));
    }
}

ChangeRow event(const QString& action, const QString& subject, const QString& detail) {
    ChangeRow row;
    row.action = action;
    row.field = subject;
    // An empty detail leaves after NULL, which hashes apart from empty text.
    if (!detail.isEmpty())
        row.after = detail;
    return row;
}

void recordEvent(Connection& connection, const QString& user, const QDateTime& now, ChangeRow row) {
    row.user = user;
    // Inside an open write, writeTransaction joins it instead of starting a new one.
    connection.writeTransaction([&] { append(connection, now, {std::move(row)}); });
}

void recordEvent(Connection& connection, ChangeRow row) {
    if (const Recorder* recorder = connection.recorder())
        recordEvent(connection, recorder->user, recorder->now(), std::move(row));
}

QString timeText(const QDateTime& time) {
    // Converted to UTC first, so times from any zone share one format and sort by their text.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

void append(Connection& connection, const QDateTime& now, std::vector<ChangeRow> rows) {
    if (!connection.inWriteTransaction())
        throw DbError(QStringLiteral("A change log row must be written with its change."));
    if (rows.empty())
        return;
    // The write lock is held, so no other desk appends until the transaction ends.
    std::optional<Connection::LogTail>& tail = connection.changeLogTail();
    try {
        if (!tail)
            tail = connection.isServer() ? serverTail(connection) : fileTail(connection);
        // A copy: the cached tail changes only after all inserts succeed.
        Connection::LogTail last = *tail;
        const QString at = timeText(now);
        for (ChangeRow& row : rows) {
            // From a tail of seq 41, three rows get 42, 43 and 44, each chained to the hash of the
            // one before.
            row.seq = ++last.seq;
            row.at = at;
            row.previousHash = last.hash;
            // Hashed only after seq, at and previousHash are set; user must already be set, as
            // record and recordEvent do.
            row.hash = ChangeChain::hashOf(row);
            last.hash = row.hash;
        }
        if (connection.isServer())
            insertOnServer(connection, rows);
        else
            insertOnFile(connection, rows);
        tail = last;
    } catch (...) {
        // Some rows may be written when a later one fails: read the table again next time.
        tail.reset();
        throw;
    }
}

Verdict verify(Connection& connection) {
    // The connection's open lists would keep the file at the state they began reading.
    if (!connection.isServer())
        connection.prepareWrite();
    Dataset chain(connection, QStringLiteral("ChangeLogChain"));
    // Only stepped through once: opening the dataset would first fetch every key on a server.
    chain.setSql(kChain);
    RowCursor cursor(chain);
    ChangeChain::Check check;
    // Stops reading at the first break, so rowsRead ends at the row that broke the chain.
    while (cursor.next() && !check.firstBreak()) {
        ChangeRow row;
        row.seq = cursor.text(0).toLongLong();
        row.at = cursor.text(1);
        row.user = cursor.text(2);
        row.action = cursor.text(3);
        row.table = cursor.text(4);
        row.recordKey = cursor.text(5);
        row.idNumber = cursor.text(6);
        row.field = cursor.text(7);
        // Columns 12 and 13 are kChain's IS NULL flags: "1" means NULL, and anything else keeps
        // the text, even when empty.
        row.before = orNull(cursor.text(8), cursor.text(12) == QLatin1String("1"));
        row.after = orNull(cursor.text(9), cursor.text(13) == QLatin1String("1"));
        row.previousHash = cursor.text(10);
        row.hash = cursor.text(11);
        check.feed(row);
    }
    return Verdict{check.rowsRead(), check.firstBreak()};
}

} // namespace ChangeLog
