/*
 * Runs a dataset's query on SQLite and steps it only as far as rows are asked for. A plain
 * single-table SELECT is rewritten to lead with rowid, so its rows are keyed: the cache can hold
 * just the key and read the rest later by rowid. suspend drops the running statement, and resume
 * prepares it again and steps past the rows already taken. Writes go through exec, write and
 * insert, each first asking the connection for its transaction and its write preparation. stream
 * gives a forward-only reader that hides the rowid column.
 */
#include "store/SqliteRowSource.h"

#include "store/Connection.h"
#include "store/DbError.h"
#include "store/PlainSelect.h"
#include "store/RowCache.h"
#include "store/RowPacking.h"
#include "store/Utf8Text.h"

#include <QVarLengthArray>
#include <cstring>
#include <sqlite3.h>

namespace {

// An empty table means the query was not a plain SELECT: it runs unchanged and its rows are not
// keyed.
struct Rewritten {
    QString sql;
    QString table;
    QString reread; // the same columns of one row, by rowid
};

// A plain SELECT from one table gets the rowid as a hidden first column, which makes its
// rows editable.
Rewritten withRowid(const QString& sql) {
    const PlainSelect plain = PlainSelect::of(sql);
    if (plain.table.isEmpty())
        return {sql, QString(), QString()};
    // The rest of the query is appended right after the table name. For columns "a, b" of table t,
    // the reread is "SELECT a, b FROM t WHERE rowid = ?", which keeps the query's column order for
    // one row.
    return {
        QStringLiteral("SELECT rowid, %1 FROM %2%3").arg(plain.columns, plain.table, plain.rest),
        plain.table,
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(plain.columns, plain.table)};
}

// The statement's row from column `first` on, with one column call per cell: the value object
// answers type, bytes and text.
QByteArray packRow(sqlite3_stmt* stmt, int first, int count) {
    // When first is 1 the hidden rowid column is left out, so the packed cells match the names
    // open reported.
    const int columns = count - first;
    QVarLengthArray<RowPacking::Cell, 64> cells(columns);
    for (int c = 0; c < columns; ++c) {
        sqlite3_value* v = sqlite3_column_value(stmt, first + c);
        RowPacking::Cell& cell = cells[c];
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            cell.type = RowPacking::IntegerCell;
            cell.integer = sqlite3_value_int64(v);
            break;
        case SQLITE_FLOAT:
            cell.type = RowPacking::FloatCell;
            cell.real = sqlite3_value_double(v);
            break;
        case SQLITE_TEXT:
            // Text is asked for first, so the length is that of its UTF-8 form.
            cell.type = RowPacking::TextCell;
            cell.bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
            cell.length = sqlite3_value_bytes(v);
            break;
        case SQLITE_BLOB:
            cell.type = RowPacking::BlobCell;
            cell.bytes = static_cast<const char*>(sqlite3_value_blob(v));
            cell.length = sqlite3_value_bytes(v);
            break;
        // NULL leaves the cell as it was constructed.
        default:
            break;
        }
    }
    // The text and blob pointers belong to SQLite and hold only until the statement moves on, so
    // packing must happen before the next step.
    return RowPacking::pack(cells.data(), columns);
}

// ASCII bytes are already valid UTF-8, so such text can be handed on without decoding.
bool isAscii(const unsigned char* bytes, int size) {
    for (int i = 0; i < size; ++i)
        if (bytes[i] >= 0x80)
            return false;
    return true;
}

class SqliteRowStream final : public RowStream {
public:
    // The column count is fixed at construction and excludes the hidden rowid, while every index
    // is shifted by first.
    SqliteRowStream(SqliteStatement statement, int first)
        : m_stmt(std::move(statement))
        , m_first(first)
        , m_columns(sqlite3_column_count(m_stmt.get()) - first) {}

    int columnCount() const override { return m_columns; }
    QString columnName(int column) const override {
        return QString::fromUtf8(sqlite3_column_name(m_stmt.get(), m_first + column));
    }
    bool next() override { return m_stmt.next(); }

    // The view points either into SQLite's buffer, which holds only until next(), or into scratch,
    // so a caller must use it before stepping or reusing scratch.
    QByteArrayView utf8(int column, QByteArray& scratch) const override {
        sqlite3_stmt* stmt = m_stmt.get();
        const int at = m_first + column;
        switch (sqlite3_column_type(stmt, at)) {
        case SQLITE_INTEGER: // SQLite writes an integer as Qt does: plain decimal digits
            return QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(stmt, at)),
                                  sqlite3_column_bytes(stmt, at));
        case SQLITE_FLOAT:
            // Floats are formatted by Qt, not by SQLite, so they read as elsewhere in the program.
            scratch = QVariant(sqlite3_column_double(stmt, at)).toString().toUtf8();
            return scratch;
        case SQLITE_TEXT: {
            const auto* text = sqlite3_column_text(stmt, at);
            const int size = sqlite3_column_bytes(stmt, at);
            const char* chars = reinterpret_cast<const char*>(text);
            if (isAscii(text, size))
                return QByteArrayView(chars, size);
            // Decoded as a shown cell is, so malformed bytes come out as the grid shows them.
            scratch = textFromUtf8(chars, size).toUtf8();
            return scratch;
        }
        case SQLITE_BLOB:
            // A blob is decoded as UTF-8 and encoded again, so any malformed sequences come back
            // replaced rather than raw.
            scratch = QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(stmt, at)),
                                        sqlite3_column_bytes(stmt, at))
                          .toUtf8();
            return scratch;
        default:
            // NULL gives a null view.
            return QByteArrayView();
        }
    }

private:
    SqliteStatement m_stmt;
    int m_first;
    int m_columns;
};

} // namespace

SqliteStatement SqliteRowSource::prepare(const QString& sql) {
    Connection& conn = connection();
    sqlite3* db = conn.handle();
    // The statement is prepared inside the connection's transaction, so its reads share that
    // transaction.
    conn.ensureTransaction();
    const QByteArray text = sql.toUtf8();
    SqliteStatement statement;
    const char* tail = nullptr;
    conn.check(statement.prepare(db, text, &tail));
    // An empty statement comes from text holding only blanks or comments.
    if (!statement)
        throw DbError(QStringLiteral("No SQL statement to run"));
    // The tail is whatever follows the first statement, and anything there other than blanks is a
    // second statement.
    if (tail && !QByteArray(tail).trimmed().isEmpty())
        throw DbError(QStringLiteral("Only one SQL statement may run at a time"));
    sqlite3_stmt* stmt = statement.get();
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* rawName = sqlite3_bind_parameter_name(stmt, i);
        // The name's leading prefix character is cut off and the rest is lowered, so ":Start" and
        // "@start" both look up "start".
        const QString name = rawName ? QString::fromUtf8(rawName + 1).toLower() : QString();
        const auto it = m_params.constFind(name);
        if (it == m_params.constEnd())
            throw DbError(QStringLiteral("Parameter \"%1\" not found").arg(name));
        conn.check(statement.bind(i, it.value()));
    }
    return statement;
}

RowSource::Columns SqliteRowSource::open(const QString& sql, RowCache& rows) {
    const Rewritten rewritten = withRowid(sql);
    // Any earlier statement is dropped by this assignment, and the counters restart so that resume
    // replays from the first row.
    m_stmt = prepare(rewritten.sql);
    m_runSql = rewritten.sql;
    m_stepped = 0;
    m_suspended = false;
    m_rereadSql = rewritten.reread;
    const bool keyed = !rewritten.table.isEmpty();
    rows.reset(keyed);
    Columns columns;
    columns.table = rewritten.table;
    const int count = sqlite3_column_count(m_stmt.get());
    for (int i = keyed ? 1 : 0; i < count; ++i) {
        const char* rawName = sqlite3_column_name(m_stmt.get(), i);
        // Names are taken from index 1 when keyed, so the rowid never shows as a column.
        columns.add(textFromUtf8(rawName, qsizetype(strlen(rawName))));
    }
    m_columns = int(columns.names.size());
    return columns;
}

void SqliteRowSource::resume() {
    m_suspended = false;
    m_stmt = prepare(m_runSql);
    // Skipping counts rows and does not match keys, so rows added or removed before this point
    // shift which rows follow.
    for (int skipped = 0; skipped < m_stepped; ++skipped) {
        const int rc = m_stmt.step();
        if (rc == SQLITE_ROW)
            continue;
        const QString message = rc == SQLITE_DONE
                                    ? QString()
                                    : QString::fromUtf8(sqlite3_errmsg(connection().handle()));
        // Results that end early (DONE) leave no statement, so fetch reports the end and does not
        // throw.
        m_stmt = SqliteStatement();
        if (!message.isEmpty())
            throw DbError(message);
        return;
    }
}

bool SqliteRowSource::fetch(RowCache& rows, bool decode) {
    if (m_suspended)
        resume();
    if (!m_stmt)
        return false;
    sqlite3_stmt* stmt = m_stmt.get();
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) {
        m_stmt = SqliteStatement();
        return false;
    }
    if (rc != SQLITE_ROW) {
        // The message must be read before the statement is finalized.
        const QString message = QString::fromUtf8(sqlite3_errmsg(connection().handle()));
        m_stmt = SqliteStatement();
        throw DbError(message);
    }
    ++m_stepped;
    const int count = sqlite3_column_count(stmt);
    // A keyed row keeps its rowid, and unless decode is asked its cells are read later by read().
    // An unkeyed row has no key to read it by again, so it is packed whole now.
    if (rows.isKeyed()) {
        rows.appendKey(sqlite3_column_int64(stmt, 0));
        if (decode)
            rows.remember(rows.rowCount() - 1, packRow(stmt, 1, count));
    } else {
        rows.appendPacked(packRow(stmt, 0, count));
    }
    return true;
}

QByteArray SqliteRowSource::read(const RowCache& rows, int row) {
    sqlite3* db = connection().handle();
    // The reread statement is prepared lazily, and suspend and detach drop it.
    if (!m_reread)
        connection().check(m_reread.prepare(db, m_rereadSql.toUtf8()));
    sqlite3_stmt* stmt = m_reread.get();
    sqlite3_bind_int64(stmt, 1, rows.rowid(row));
    const int rc = sqlite3_step(stmt);
    QByteArray packed;
    if (rc == SQLITE_ROW)
        packed = packRow(stmt, 0, sqlite3_column_count(stmt));
    const QString message =
        rc == SQLITE_ROW || rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    // Reset at once: a statement left on a row would hold the file's read lock.
    sqlite3_reset(stmt);
    if (!message.isEmpty())
        throw DbError(message);
    // A row removed since it was stepped reads as empty.
    if (rc != SQLITE_ROW)
        packed = RowPacking::nullRow(m_columns);
    // The row is remembered even when it came back empty, so it is not read again.
    rows.remember(row, packed);
    return packed;
}

void SqliteRowSource::suspend() {
    // Only a query still running is marked suspended, so a finished query stays finished and
    // allFetched stays true.
    if (m_stmt) {
        m_stmt = SqliteStatement();
        m_suspended = true;
    }
    m_reread = SqliteStatement();
}

// Unlike suspend, the query is not marked for resuming, so fetch returns false from now on.
void SqliteRowSource::detach() {
    m_stmt = SqliteStatement();
    m_reread = SqliteStatement();
}

int SqliteRowSource::exec(const QString& sql) {
    Connection& conn = connection();
    conn.ensureTransaction();
    conn.prepareWrite();
    SqliteStatement statement = prepare(sql);
    int rc;
    // Result rows are stepped through and discarded until the statement ends or fails.
    do {
        rc = statement.step();
    } while (rc == SQLITE_ROW);
    // The change count is read right after the last step, before anything else can run on the
    // connection.
    const int changed = sqlite3_changes(conn.handle());
    const QString message = conn.errorText(rc);
    if (rc != SQLITE_DONE)
        throw DbError(message);
    return changed;
}

// The statement is prepared directly, not through prepare(), so only the given values are bound,
// by position from 1, and dataset parameters are not.
void SqliteRowSource::write(const QString& sql, const QVector<QVariant>& values, bool expectRow) {
    Connection& conn = connection();
    conn.ensureTransaction();
    conn.prepareWrite();
    sqlite3* db = conn.handle();
    SqliteStatement statement;
    int rc = statement.prepare(db, sql.toUtf8());
    for (int i = 0; rc == SQLITE_OK && i < values.size(); ++i)
        rc = statement.bind(i + 1, values[i]);
    if (rc == SQLITE_OK)
        rc = statement.step();
    if (rc != SQLITE_DONE)
        throw DbError(conn.errorText(rc));
    // With expectRow, zero changed rows means the targeted row was changed or removed since it was
    // read.
    if (expectRow && sqlite3_changes(db) == 0)
        throw DbError(conn.changedMeanwhileMessage());
}

qint64 SqliteRowSource::insert(const QString& sql, const QVector<QVariant>& values) {
    Connection& conn = connection();
    conn.ensureTransaction();
    conn.prepareWrite();
    // Rows added one after another (an import) send the same INSERT: it is prepared once.
    SqliteStatement& statement = conn.keptStatement(sql.toUtf8());
    int rc = SQLITE_OK;
    for (int i = 0; rc == SQLITE_OK && i < values.size(); ++i)
        rc = statement.bind(i + 1, values[i]);
    if (rc == SQLITE_OK)
        rc = statement.step();
    const QString message = rc == SQLITE_DONE ? QString() : conn.errorText(rc);
    // Reset and unbound before any throw, so the kept statement starts clean next time.
    statement.reset();
    sqlite3_clear_bindings(statement.get());
    if (!message.isEmpty())
        throw DbError(message);
    return sqlite3_last_insert_rowid(conn.handle());
}

std::unique_ptr<RowStream> SqliteRowSource::stream(const QString& sql) {
    const Rewritten rewritten = withRowid(sql);
    SqliteStatement statement = prepare(rewritten.sql);
    // The stream starts at column 1 for a rewritten query, so the rowid is hidden.
    return std::make_unique<SqliteRowStream>(std::move(statement),
                                             rewritten.table.isEmpty() ? 0 : 1);
}
