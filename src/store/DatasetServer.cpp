// The dataset's work on the office's database server: the same rows, columns and writes as on
// the file, through libpq.
#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DatasetServerState.h"
#include "store/DbError.h"
#include "store/PlainSelect.h"
#include "store/RowPacking.h"
#include "store/ServerLink.h"
#include "store/ServerSql.h"

#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>
#include <utility>

namespace {

// Rows read from the server at once when a view shows a row not read yet.
constexpr int kServerBatch = 64;
// Rows of an unkeyed query fetched at once past the first.
constexpr int kServerCursorBatch = 1000;

// Packs the cells of one result row, taking only the listed result columns in their listed order.
// A NULL cell is skipped and keeps the Cell as constructed. Text cells point straight into the
// result's own bytes, so the result must outlive the pack call.
QByteArray packServerRow(const ServerResult& result, int row, const std::vector<int>& columns) {
    QVarLengthArray<RowPacking::Cell, 64> cells(qsizetype(columns.size()));
    QVarLengthArray<QByteArray, 4> scratch;
    for (size_t c = 0; c < columns.size(); ++c) {
        const int at = columns[c];
        RowPacking::Cell& cell = cells[qsizetype(c)];
        if (result.isNull(row, at))
            continue;
        const unsigned type = result.typeOf(at);
        const QByteArray text =
            QByteArray::fromRawData(result.bytes(row, at), result.length(row, at));
        switch (ServerTypes::kindOf(type, text)) {
        case ServerTypes::Kind::Integer:
            cell.type = RowPacking::IntegerCell;
            cell.integer = ServerTypes::integer(type, text);
            break;
        case ServerTypes::Kind::Float:
            cell.type = RowPacking::FloatCell;
            cell.real = text.toDouble();
            break;
        case ServerTypes::Kind::Bytes:
            // The raw bytes are a new array, kept in scratch so that the cell's pointer stays
            // valid until pack runs.
            scratch.append(ServerTypes::bytes(text));
            cell.type = RowPacking::BlobCell;
            cell.bytes = scratch.last().constData();
            cell.length = int(scratch.last().size());
            break;
        default:
            cell.type = RowPacking::TextCell;
            cell.bytes = text.constData();
            cell.length = int(text.size());
            break;
        }
    }
    return RowPacking::pack(cells.data(), int(cells.size()));
}

} // namespace

namespace {

// Orders the values as the statement's parameter list names them. A name listed twice gives its
// value twice, and a name not found throws. The lookup is by exact key, and m_params holds
// lower-case names.
QVector<QVariant> namedValues(const QStringList& params, const QHash<QString, QVariant>& values) {
    QVector<QVariant> out;
    out.reserve(params.size());
    for (const QString& name : params) {
        const auto it = values.constFind(name);
        if (it == values.constEnd())
            throw DbError(QStringLiteral("Parameter \"%1\" not found").arg(name));
        out.append(it.value());
    }
    return out;
}

// The columns the dataset shows, skipping the key read for it and the hidden row key.
void takeColumns(const ServerResult& result, int first, const QString& sql,
                 std::vector<int>& sources, QStringList& names, QHash<QString, int>& index) {
    // Maps a result column's lower-case name back to the spelling the SQL text uses, since the
    // server folds unquoted names to lower case.
    const QHash<QString, QString> spelled = ServerSql::spellings(sql);
    for (int c = first; c < result.columns(); ++c) {
        const QString raw = result.columnName(c);
        // The vardeen_ prefix also drops the vardeen_key column that batchSql puts first, which
        // callers skip anyway by passing first = 1.
        if (raw == ServerSql::rowKeyName() || raw.startsWith(QLatin1String("vardeen_")))
            continue;
        const QString name = spelled.value(raw.toLower(), raw);
        // When two columns share a name, the index keeps the first, while names and sources keep
        // both.
        if (!index.contains(name.toLower()))
            index.insert(name.toLower(), int(names.size()));
        names.append(name);
        sources.push_back(c);
    }
}

// Builds the server's array literal text for the keys, e.g. 5, 9, 12 give "{5,9,12}", and no keys
// give "{}", which ANY matches with no row.
QByteArray keyList(const std::vector<qint64>& keys) {
    QByteArray list("{");
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i)
            list += ',';
        list += QByteArray::number(keys[i]);
    }
    return list + '}';
}

// The part after the table's name, in key order when it names no order: SQLite gives such rows
// in rowid order, while the server's order changes as rows are updated.
QString inKeyOrder(const QString& rest) {
    // The patterns are compiled once and shared by every call.
    static const QRegularExpression order(QStringLiteral(R"(\bORDER\s+BY\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression limit(QStringLiteral(R"(\bLIMIT\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    // An order the query already names is kept as written.
    if (order.match(rest).hasMatch())
        return rest;
    // The order must come before LIMIT: " WHERE a=1 LIMIT 10" becomes " WHERE a=1  ORDER BY rowid
    // LIMIT 10".
    const QRegularExpressionMatch tail = limit.match(rest);
    if (!tail.hasMatch())
        return rest + QStringLiteral(" ORDER BY rowid");
    return rest.left(tail.capturedStart()) + QStringLiteral(" ORDER BY rowid ") +
           rest.mid(tail.capturedStart());
}

} // namespace

// The transaction is ensured before anything runs. A plain single-table query reads every key in
// order at once and then its first rows by key; any other query reads from a held cursor. Both end
// in showFirstRow.
void Dataset::openOnServer() {
    Connection& conn = connection();
    conn.ensureTransaction();
    ServerLink& link = conn.server();
    auto state = std::make_unique<ServerState>();
    const PlainSelect plain = PlainSelect::of(m_sql);
    m_columns.clear();
    m_columnIndex.clear();
    if (!plain.table.isEmpty()) {
        const ServerSql::Statement keys = ServerSql::translate(
            QStringLiteral("SELECT rowid FROM %1%2").arg(plain.table, inKeyOrder(plain.rest)));
        // Every key of the query is read here, each as text converted to a number.
        const ServerResult found = link.exec(keys.text, namedValues(keys.params, m_params));
        state->keys.reserve(size_t(found.rows()));
        for (int r = 0; r < found.rows(); ++r)
            state->keys.push_back(QByteArray(found.bytes(r, 0)).toLongLong());
        // The rows come back in the server's order, not the list's, so rememberServerRows matches
        // them by the leading vardeen_key column.
        state->batchSql =
            ServerSql::translate(QStringLiteral("SELECT rowid AS vardeen_key, %1 FROM %2 WHERE "
                                                "rowid = ANY(CAST(? AS bigint[]))")
                                     .arg(plain.columns, plain.table))
                .text;
        // The first rows come with the columns' names.
        const std::vector<qint64> first(
            state->keys.begin(),
            state->keys.begin() + std::min<qsizetype>(kServerBatch, qsizetype(state->keys.size())));
        // The first batch is at most 64 keys; with 10 keys, all 10 are read here.
        const ServerResult rows =
            link.exec(state->batchSql, {QVariant(QString::fromLatin1(keyList(first)))});
        takeColumns(rows, 1, m_sql, state->columns, m_columns, m_columnIndex);
        m_table = plain.table;
        m_hasRowid = true;
        // The first batch fills cache positions 0 to n-1.
        std::vector<int> positions(first.size());
        for (size_t i = 0; i < first.size(); ++i)
            positions[i] = int(i);
        rememberServerRows(rows, first, positions, state->columns);
    } else {
        // The rows are fetched as shown from a cursor kept past the statement's own
        // transaction, so the server holds the result and no lock while the clerk looks.
        static int cursors = 0;
        // The process-wide counter gives each cursor its own name: vardeen_rows_1, vardeen_rows_2,
        // and so on.
        state->cursor = "vardeen_rows_" + QByteArray::number(++cursors);
        const ServerSql::Statement statement = ServerSql::translate(m_sql);
        link.exec("DECLARE " + state->cursor + " NO SCROLL CURSOR WITH HOLD FOR " + statement.text,
                  namedValues(statement.params, m_params));
        // m_server must be set before fetchFromCursor, which reads it. On a failure the cursor is
        // closed and the state dropped before the error goes on.
        m_server = std::move(state);
        try {
            fetchFromCursor(kServerBatch);
        } catch (...) {
            closeServerCursor();
            m_server.reset();
            throw;
        }
        // The column names come from the first batch's result.
        takeColumns(m_server->result, 0, m_sql, m_server->columns, m_columns, m_columnIndex);
        // The state is taken back so that the single assignment below serves both paths.
        state = std::move(m_server);
    }
    m_server = std::move(state);
    showFirstRow();
}

// Keyed, it counts the keys not yet taken: with 1000 keys and nextKey at 64, it gives 936.
int Dataset::serverRowsLeft() const {
    if (m_hasRowid)
        return int(m_server->keys.size() - m_server->nextKey);
    // Rows still on the server count as one until fetched.
    return (m_server->result ? m_server->result.rows() - m_server->nextRow : 0) +
           (m_server->cursor.isEmpty() ? 0 : 1);
}

// Replaces the held batch and restarts its read position. A short batch means the cursor has run
// out, so it is closed: asking 1000 and getting 300 closes it. An exactly full last batch leaves
// it open until the next FETCH returns none.
void Dataset::fetchFromCursor(int count) {
    ServerState& state = *m_server;
    state.result =
        connection().server().exec("FETCH " + QByteArray::number(count) + " FROM " + state.cursor);
    state.nextRow = 0;
    if (state.result.rows() < count)
        closeServerCursor();
}

void Dataset::closeServerCursor() {
    if (!m_server || m_server->cursor.isEmpty())
        return;
    // The name is cleared before CLOSE runs, so a failed CLOSE is never tried again.
    const QByteArray cursor = std::exchange(m_server->cursor, QByteArray());
    try {
        connection().server().exec("CLOSE " + cursor);
    } catch (const DbError&) {
        // A lost connection took the cursor with it.
    }
}

// Keyed, it only appends the next rowid; the row's cells are read later by readServerRows.
// Unkeyed, it packs the next row of the current batch, refilling it 1000 rows at a time.
bool Dataset::fetchServerRow() {
    ServerState& state = *m_server;
    if (m_hasRowid) {
        if (state.nextKey >= state.keys.size())
            return false;
        m_rowids.push_back(state.keys[state.nextKey++]);
        // Once the last key is taken, the key list's memory is given back.
        if (state.nextKey == state.keys.size()) {
            state.keys.clear();
            state.keys.shrink_to_fit();
            state.nextKey = 0;
        }
        return true;
    }
    // A new batch is fetched only when the current one is used up and the cursor is still open.
    if ((!state.result || state.nextRow >= state.result.rows()) && !state.cursor.isEmpty())
        fetchFromCursor(kServerCursorBatch);
    if (!state.result || state.nextRow >= state.result.rows()) {
        state.result = ServerResult();
        return false;
    }
    m_packed.push_back(packServerRow(state.result, state.nextRow++, state.columns));
    if (state.nextRow >= state.result.rows())
        state.result = ServerResult(); // every row is packed: the result goes
    return true;
}

// Reads, in one statement, the asked row and up to 63 more fetched rows after it. Rows already
// decoded and rows whose key is 0 are left out, but the asked row is always included. It gives the
// asked row's packed cells from m_decoded.
QByteArray Dataset::readServerRows(int row) const {
    // The row asked for and the next ones not read yet, in one statement.
    std::vector<qint64> keys;
    std::vector<int> positions;
    for (int r = row; r < rowCount() && int(keys.size()) < kServerBatch; ++r) {
        if (r != row && m_decoded.contains(r))
            continue;
        const qint64 key = m_rowids[size_t(r)];
        if (key == 0 && r != row)
            continue;
        keys.push_back(key);
        positions.push_back(r);
    }
    const ServerResult rows = connection().server().exec(
        m_server->batchSql, {QVariant(QString::fromLatin1(keyList(keys)))});
    rememberServerRows(rows, keys, positions, m_server->columns);
    return m_decoded.value(row);
}

// Stores each requested position's row, found by key in the result.
void Dataset::rememberServerRows(const ServerResult& rows, const std::vector<qint64>& keys,
                                 const std::vector<int>& positions,
                                 const std::vector<int>& columns) const {
    QHash<qint64, int> byKey;
    for (int r = 0; r < rows.rows(); ++r)
        byKey.insert(QByteArray(rows.bytes(r, 0)).toLongLong(), r);
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto it = byKey.constFind(keys[i]);
        // A row removed since its key was read reads as empty.
        remember(positions[i], it == byKey.constEnd() ? RowPacking::nullRow(fieldCount())
                                                      : packServerRow(rows, it.value(), columns));
    }
}

// Gives the count of rows the server reports as changed.
int Dataset::execOnServer() {
    Connection& conn = connection();
    conn.ensureTransaction();
    const ServerSql::Statement statement = ServerSql::translate(m_sql);
    return conn.server().exec(statement.text, namedValues(statement.params, m_params)).changed();
}

// The values are keyed "?1", "?2", and so on, so that namedValues orders them by the translated
// statement's parameter names. When a row is expected and none changed, it throws the
// changed-meanwhile error. With returnsKey, the first column of the first result row is the key it
// gives back.
qint64 Dataset::writeOnServer(const QString& sql, const QVector<QVariant>& values, bool expectRow,
                              bool returnsKey) {
    Connection& conn = connection();
    conn.ensureTransaction();
    const ServerSql::Statement statement = ServerSql::translate(sql);
    QHash<QString, QVariant> positional;
    for (int i = 0; i < values.size(); ++i)
        positional.insert(QStringLiteral("?%1").arg(i + 1), values[i]);
    const ServerResult result =
        conn.server().exec(statement.text, namedValues(statement.params, positional));
    if (expectRow && result.changed() == 0)
        throw DbError(conn.changedMeanwhileMessage());
    if (returnsKey && result.rows() > 0)
        return QByteArray(result.bytes(0, 0)).toLongLong();
    return 0;
}

// Runs on a link of its own with the same settings, so its cursor and read-only transaction stay
// apart from the dataset's transaction. A keyed query is read as its plain columns in key order,
// without the rowid, so takeColumns starts at 0.
std::unique_ptr<ServerRowStream> Dataset::serverRowStream() {
    Connection& conn = connection();
    conn.ensureTransaction();
    const PlainSelect plain = PlainSelect::of(m_sql);
    const ServerSql::Statement statement = ServerSql::translate(
        plain.table.isEmpty() ? m_sql
                              : QStringLiteral("SELECT %1 FROM %2%3")
                                    .arg(plain.columns, plain.table, inKeyOrder(plain.rest)));
    auto stream = std::make_unique<ServerRowStream>();
    stream->link = std::make_unique<ServerLink>(conn.server().settings());
    stream->link->connect();
    // A cursor lives in a transaction: the link's own, ended when the link closes. Batches
    // cost one result each, where single rows would cost one per row.
    stream->link->exec(QByteArrayLiteral("BEGIN READ ONLY"));
    stream->link->exec("DECLARE vardeen_stream NO SCROLL CURSOR FOR " + statement.text,
                       namedValues(statement.params, m_params));
    // The first batch brings the columns' names; the cursor's first next() shows its first row.
    stream->next();
    // Resets the position, so the caller's first next() lands on row 0 of the batch already read.
    stream->at = -1;
    QStringList names;
    QHash<QString, int> index;
    // Only the column positions are kept; the names and index are thrown away.
    takeColumns(stream->rows, 0, m_sql, stream->columns, names, index);
    return stream;
}

// Moves within the batch, then fetches 1000 more. The stream counts as having more only after a
// full batch: 2500 rows come as 1000, 1000 and 500, and the stream ends after that.
bool ServerRowStream::next() {
    if (++at < rows.rows())
        return true;
    if (!more)
        return false;
    rows = link->exec("FETCH " + QByteArray::number(kServerCursorBatch) + " FROM vardeen_stream");
    more = rows.rows() == kServerCursorBatch;
    at = 0;
    return rows.rows() > 0;
}
