/*
 * Serves a dataset's rows and writes from the database server through the connection's ServerLink.
 * open() picks one of two paths. A plain one-table select reads its keys first, all at once or a
 * page at a time, then reads rows by key in batches of 64 through m_batchSql. Any other query is
 * read from a named cursor held past the transaction. fetch() hands out one key or packed row per
 * call, read() fills in a shown row together with the next undecoded ones, and writes go through
 * run() after ServerSql::translate. stream() opens a link of its own for one pass in order.
 */
#include "store/ServerRowSource.h"

#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "store/PlainSelect.h"
#include "store/RowCache.h"
#include "store/RowPacking.h"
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
// Keys read at once by a dataset that reads its keys as needed.
constexpr int kKeyPage = 1000;

// Packs the listed result columns of one row in the dataset's order. A NULL cell is left as
// constructed. Text cells point into the result itself, and decoded bytes are kept in scratch, so
// every pointer stays valid until pack runs.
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

// Orders the values by the statement's parameter list, so values[0] goes to $1. For example,
// params {"id","name"} give {m_params["id"], m_params["name"]}. A name with no value throws
// DbError before anything reaches the server.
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
                 std::vector<int>& sources, RowSource::Columns& columns) {
    // Column names come back from the server in its own case. The map gives back the spelling
    // SQLite would show, and a name it lacks is shown as it came.
    const QHash<QString, QString> spelled = ServerSql::spellings(sql);
    for (int c = first; c < result.columns(); ++c) {
        const QString raw = result.columnName(c);
        // Skips the key and helper columns (such as vardeen_key) added for reading by key, so they
        // never appear as dataset columns.
        if (raw == ServerSql::rowKeyName() || raw.startsWith(QLatin1String("vardeen_")))
            continue;
        columns.add(spelled.value(raw.toLower(), raw));
        sources.push_back(c);
    }
}

// Builds an array literal from the keys, e.g. {5,9,12}. An empty list gives {}, which matches no
// row.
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
    static const QRegularExpression order(QStringLiteral(R"(\bORDER\s+BY\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression limit(QStringLiteral(R"(\bLIMIT\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    // An order the query gives is kept as it is.
    if (order.match(rest).hasMatch())
        return rest;
    const QRegularExpressionMatch tail = limit.match(rest);
    // "WHERE a = 1" becomes "WHERE a = 1 ORDER BY rowid". "WHERE a = 1 LIMIT 5" becomes "WHERE a =
    // 1 ORDER BY rowid LIMIT 5", so the order comes before the limit.
    if (!tail.hasMatch())
        return rest + QStringLiteral(" ORDER BY rowid");
    return rest.left(tail.capturedStart()) + QStringLiteral(" ORDER BY rowid ") +
           rest.mid(tail.capturedStart());
}

// A dataset's query for one pass in order (an export, a printed report): on a link of its own,
// from a cursor read a thousand rows at a time, so neither a long result is held whole nor the
// dataset's own link kept busy.
class ServerRowStream final : public RowStream {
public:
    ServerRowStream(const ServerSettings& settings, const QByteArray& sql,
                    const QVector<QVariant>& values, const QString& shownSql)
        : m_link(settings) {
        m_link.connect();
        // A cursor lives in a transaction: the link's own, ended when the link closes. Batches
        // cost one result each, where single rows would cost one per row.
        m_link.exec(QByteArrayLiteral("BEGIN READ ONLY"));
        m_link.exec("DECLARE vardeen_stream NO SCROLL CURSOR FOR " + sql, values);
        // The first batch brings the columns' names; the cursor's first next() shows its first
        // row.
        next();
        m_at = -1;
        RowSource::Columns columns;
        // Starts at column 0 because the stream's query has no key column in front.
        takeColumns(m_rows, 0, shownSql, m_columns, columns);
        m_names = columns.names;
    }

    int columnCount() const override { return int(m_columns.size()); }
    QString columnName(int column) const override { return m_names.value(column); }

    // With 2500 rows the batches are 1000, 1000 and 500, and the short one ends the stream. With
    // exactly 1000 rows m_more stays true, so one more FETCH returns nothing and next() gives
    // false.
    bool next() override {
        if (++m_at < m_rows.rows())
            return true;
        if (!m_more)
            return false;
        m_rows =
            m_link.exec("FETCH " + QByteArray::number(kServerCursorBatch) + " FROM vardeen_stream");
        m_more = m_rows.rows() == kServerCursorBatch;
        m_at = 0;
        return m_rows.rows() > 0;
    }

    // Text comes back as a view into the current batch, good only until the next fetch. Integers
    // other than type 16 also pass as the server's text. Every other kind goes through value()
    // into the caller's scratch.
    QByteArrayView utf8(int column, QByteArray& scratch) const override {
        const int at = m_columns[size_t(column)];
        if (m_rows.isNull(m_at, at))
            return QByteArrayView();
        const QByteArrayView raw(m_rows.bytes(m_at, at), m_rows.length(m_at, at));
        const QByteArray text = QByteArray::fromRawData(raw.data(), raw.size());
        switch (ServerTypes::kindOf(m_rows.typeOf(at), text)) {
        case ServerTypes::Kind::Text:
            return raw; // the server holds valid UTF-8 only
        case ServerTypes::Kind::Integer:
            if (m_rows.typeOf(at) != 16)
                return raw;
            break;
        default:
            break;
        }
        scratch = m_rows.value(m_at, at).toString().toUtf8();
        return scratch;
    }

private:
    ServerLink m_link;
    // The rows fetched last, and the current one among them.
    ServerResult m_rows;
    int m_at = -1;
    // Whether the cursor has rows not fetched yet.
    bool m_more = true;
    // The result column behind each column the dataset shows.
    std::vector<int> m_columns;
    QStringList m_names;
};

} // namespace

// The cursor is held past its transaction, so it has to be closed here or it stays open on the
// server.
ServerRowSource::~ServerRowSource() {
    closeCursor();
}

// Starts the connection's transaction before any read, so the keys and the first batch come from
// the same transaction.
RowSource::Columns ServerRowSource::open(const QString& sql, RowCache& rows) {
    Connection& conn = connection();
    conn.ensureTransaction();
    ServerLink& link = conn.server();
    const PlainSelect plain = PlainSelect::of(sql);
    Columns columns;
    if (!plain.table.isEmpty()) {
        // Pages of keys are used only when the dataset asks for them and the query is in key
        // order. Otherwise every key is read in one statement, in the order inKeyOrder gives.
        if (m_dataset.keysAsNeeded() && pageKeys(plain.table, plain.rest)) {
            readKeyPage(std::nullopt);
        } else {
            const ServerSql::Statement keys = ServerSql::translate(
                QStringLiteral("SELECT rowid FROM %1%2").arg(plain.table, inKeyOrder(plain.rest)));
            const ServerResult found = link.exec(keys.text, namedValues(keys.params, m_params));
            m_keys.reserve(size_t(found.rows()));
            for (int r = 0; r < found.rows(); ++r)
                m_keys.push_back(QByteArray(found.bytes(r, 0)).toLongLong());
        }
        // ANY returns rows in no set order. The key in column 0 lets rememberRows put each row at
        // its position, and takeColumns from 1 keeps it hidden.
        m_batchSql =
            ServerSql::translate(QStringLiteral("SELECT rowid AS vardeen_key, %1 FROM %2 WHERE "
                                                "rowid = ANY(CAST(? AS bigint[]))")
                                     .arg(plain.columns, plain.table))
                .text;
        // The first rows come with the columns' names.
        const std::vector<qint64> first(
            m_keys.begin(),
            m_keys.begin() + std::min<qsizetype>(kServerBatch, qsizetype(m_keys.size())));
        const ServerResult batch =
            link.exec(m_batchSql, {QVariant(QString::fromLatin1(keyList(first)))});
        takeColumns(batch, 1, sql, m_sources, columns);
        m_columns = int(columns.names.size());
        columns.table = plain.table;
        m_keyed = true;
        // The cache is told it holds keys, so rows are read through read() as they are shown.
        rows.reset(true);
        std::vector<int> positions(first.size());
        for (size_t i = 0; i < first.size(); ++i)
            positions[i] = int(i);
        // The first batch fills positions 0 to n-1, the rows the first keys stand for.
        rememberRows(rows, batch, first, positions);
    } else {
        // The rows are fetched as shown from a cursor kept past the statement's own
        // transaction, so the server holds the result and no lock while the clerk looks.
        static int cursors = 0;
        const QByteArray cursor = "vardeen_rows_" + QByteArray::number(++cursors);
        const ServerSql::Statement statement = ServerSql::translate(sql);
        link.exec("DECLARE " + cursor + " NO SCROLL CURSOR WITH HOLD FOR " + statement.text,
                  namedValues(statement.params, m_params));
        m_cursor = cursor;
        // The column names come from a result, so the first 64 rows are fetched before the columns
        // are taken.
        fetchFromCursor(kServerBatch);
        takeColumns(m_result, 0, sql, m_sources, columns);
        m_columns = int(columns.names.size());
        rows.reset(false);
    }
    return columns;
}

bool ServerRowSource::pageKeys(const QString& table, const QString& rest) {
    // [WHERE conditions] ORDER BY key [ASC|DESC] [NULLS FIRST|LAST], and nothing after it.
    static const QRegularExpression keyOrder(
        QStringLiteral(R"(^(?:\s+WHERE\s+(?<where>.*?))?\s+(?<order>ORDER\s+BY\s+(?<key>\w+))"
                       R"((?:\s+(?<way>ASC|DESC))?(?:\s+NULLS\s+(?:FIRST|LAST))?)\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // For example, " WHERE a = 1 ORDER BY rowid DESC" gives where "a = 1", after "rowid <
    // :vardeen_after" and order "ORDER BY rowid DESC". Anything after the order term, such as a
    // LIMIT, fails the match.
    const QRegularExpressionMatch match = keyOrder.match(rest);
    if (!match.hasMatch())
        return false;
    const QString key = match.captured(QStringLiteral("key"));
    // Only the row key or the table's own key column can be paged by comparing against the last
    // key.
    if (key.compare(QLatin1String("rowid"), Qt::CaseInsensitive) != 0 &&
        key.compare(ServerSql::keyColumn(table), Qt::CaseInsensitive) != 0)
        return false;
    const bool descending =
        match.captured(QStringLiteral("way")).compare(QLatin1String("DESC"), Qt::CaseInsensitive) ==
        0;
    m_keyPage.table = table;
    m_keyPage.where = match.captured(QStringLiteral("where"));
    m_keyPage.after = descending ? QStringLiteral("rowid < :vardeen_after")
                                 : QStringLiteral("rowid > :vardeen_after");
    m_keyPage.order = match.captured(QStringLiteral("order"));
    return true;
}

// Builds e.g. "SELECT rowid FROM t WHERE (a = 1) AND rowid > :vardeen_after ORDER BY rowid LIMIT
// 1000". The parentheses keep an OR inside the condition from taking in the key condition.
void ServerRowSource::readKeyPage(std::optional<qint64> after) {
    QStringList conditions;
    if (!m_keyPage.where.isEmpty())
        conditions << QLatin1Char('(') + m_keyPage.where + QLatin1Char(')');
    QHash<QString, QVariant> values = m_params;
    if (after) {
        conditions << m_keyPage.after;
        values.insert(QStringLiteral("vardeen_after"), *after);
    }
    const ServerSql::Statement page = ServerSql::translate(
        QStringLiteral("SELECT rowid FROM ") + m_keyPage.table +
        (conditions.isEmpty()
             ? QString()
             : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "))) +
        QLatin1Char(' ') + m_keyPage.order + QStringLiteral(" LIMIT ") + QString::number(kKeyPage));
    const ServerResult found =
        connection().server().exec(page.text, namedValues(page.params, values));
    m_keys.reserve(m_keys.size() + size_t(found.rows()));
    for (int r = 0; r < found.rows(); ++r)
        m_keys.push_back(QByteArray(found.bytes(r, 0)).toLongLong());
    if (found.rows() > 0)
        m_lastKey = m_keys.back();
    // A full page may have rows after it. A last page of exactly 1000 keys costs one more read
    // that finds none.
    m_morePages = found.rows() == kKeyPage;
}

// Keys or rows still on the server count as one, so allFetched stays false until the last page or
// batch has come back short. For example, 3 keys left with more pages gives 4.
int ServerRowSource::rowsLeft() const {
    if (m_keyed)
        return int(m_keys.size() - m_nextKey) + (m_morePages ? 1 : 0);
    // Rows still on the server count as one until fetched.
    return (m_result ? m_result.rows() - m_nextRow : 0) + (m_cursor.isEmpty() ? 0 : 1);
}

void ServerRowSource::fetchFromCursor(int count) {
    m_result =
        connection().server().exec("FETCH " + QByteArray::number(count) + " FROM " + m_cursor);
    m_nextRow = 0;
    // A short batch means the cursor is exhausted, so it is closed at once instead of waiting for
    // an empty fetch.
    if (m_result.rows() < count)
        closeCursor();
}

void ServerRowSource::closeCursor() {
    if (m_cursor.isEmpty())
        return;
    // The name is cleared before CLOSE, so a close that throws is not tried again and rowsLeft
    // already sees no cursor.
    const QByteArray cursor = std::exchange(m_cursor, QByteArray());
    try {
        connection().server().exec("CLOSE " + cursor);
    } catch (const DbError&) {
        // A lost connection took the cursor with it.
    }
}

bool ServerRowSource::fetch(RowCache& rows, bool) {
    if (m_keyed) {
        // The vector is emptied after its last key, so a next page is read only once every key
        // handed out has been used.
        if (m_nextKey >= m_keys.size() && m_morePages)
            readKeyPage(m_lastKey);
        if (m_nextKey >= m_keys.size())
            return false;
        // Only the key goes to the cache. read() brings the row itself when it is shown.
        rows.appendKey(m_keys[m_nextKey++]);
        // Frees the keys handed out. m_nextKey goes back to 0 so the next page starts at its own
        // beginning.
        if (m_nextKey == m_keys.size()) {
            m_keys.clear();
            m_keys.shrink_to_fit();
            m_nextKey = 0;
        }
        return true;
    }
    if ((!m_result || m_nextRow >= m_result.rows()) && !m_cursor.isEmpty())
        fetchFromCursor(kServerCursorBatch);
    // No rows left and no cursor: the emptied result marks the end for rowsLeft.
    if (!m_result || m_nextRow >= m_result.rows()) {
        m_result = ServerResult();
        return false;
    }
    rows.appendPacked(packServerRow(m_result, m_nextRow++, m_sources));
    if (m_nextRow >= m_result.rows())
        m_result = ServerResult(); // every row is packed: the result goes
    return true;
}

QByteArray ServerRowSource::read(const RowCache& rows, int row) {
    // The row asked for and the next ones not read yet, in one statement.
    std::vector<qint64> keys;
    std::vector<int> positions;
    // The row asked for is always read. Up to 63 of the following rows that are not decoded and
    // have a nonzero key come along in the same statement.
    for (int r = row; r < rows.rowCount() && int(keys.size()) < kServerBatch; ++r) {
        if (r != row && rows.isDecoded(r))
            continue;
        const qint64 key = rows.rowid(r);
        if (key == 0 && r != row)
            continue;
        keys.push_back(key);
        positions.push_back(r);
    }
    const ServerResult batch =
        connection().server().exec(m_batchSql, {QVariant(QString::fromLatin1(keyList(keys)))});
    rememberRows(rows, batch, keys, positions);
    // The row as rememberRows stored it, or empty if the cache kept none.
    const QByteArray* packed = rows.decoded(row);
    return packed ? *packed : QByteArray();
}

void ServerRowSource::rememberRows(const RowCache& cache, const ServerResult& rows,
                                   const std::vector<qint64>& keys,
                                   const std::vector<int>& positions) const {
    // Maps each returned key to its result row, since the server gives them in no set order.
    QHash<qint64, int> byKey;
    for (int r = 0; r < rows.rows(); ++r)
        byKey.insert(QByteArray(rows.bytes(r, 0)).toLongLong(), r);
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto it = byKey.constFind(keys[i]);
        // A row removed since its key was read reads as empty.
        cache.remember(positions[i], it == byKey.constEnd()
                                         ? RowPacking::nullRow(m_columns)
                                         : packServerRow(rows, it.value(), m_sources));
    }
}

int ServerRowSource::exec(const QString& sql) {
    Connection& conn = connection();
    conn.ensureTransaction();
    const ServerSql::Statement statement = ServerSql::translate(sql);
    return conn.server().exec(statement.text, namedValues(statement.params, m_params)).changed();
}

// Every statement starts the connection's transaction first, like reads.
ServerResult ServerRowSource::run(const QString& sql, const QVector<QVariant>& values,
                                  bool expectRow) {
    Connection& conn = connection();
    conn.ensureTransaction();
    const ServerSql::Statement statement = ServerSql::translate(sql);
    QHash<QString, QVariant> positional;
    for (int i = 0; i < values.size(); ++i)
        positional.insert(QStringLiteral("?%1").arg(i + 1), values[i]);
    ServerResult result =
        conn.server().exec(statement.text, namedValues(statement.params, positional));
    // A write meant for one row that changed none throws with the connection's message.
    if (expectRow && result.changed() == 0)
        throw DbError(conn.changedMeanwhileMessage());
    return result;
}

void ServerRowSource::write(const QString& sql, const QVector<QVariant>& values, bool expectRow) {
    run(sql, values, expectRow);
}

qint64 ServerRowSource::insert(const QString& sql, const QVector<QVariant>& values) {
    // RETURNING rowid is translated to the table's key column. 0 is given when no row comes back.
    const ServerResult result = run(sql + QStringLiteral(" RETURNING rowid"), values, false);
    return result.rows() > 0 ? QByteArray(result.bytes(0, 0)).toLongLong() : 0;
}

std::unique_ptr<RowStream> ServerRowSource::stream(const QString& sql) {
    Connection& conn = connection();
    conn.ensureTransaction();
    const PlainSelect plain = PlainSelect::of(sql);
    // A plain select is rebuilt in key order, so the stream passes its rows in the order SQLite
    // would give.
    const ServerSql::Statement statement = ServerSql::translate(
        plain.table.isEmpty() ? sql
                              : QStringLiteral("SELECT %1 FROM %2%3")
                                    .arg(plain.columns, plain.table, inKeyOrder(plain.rest)));
    // The original SQL is passed on, so the stream's columns are spelled as the dataset's are.
    return std::make_unique<ServerRowStream>(conn.server().settings(), statement.text,
                                             namedValues(statement.params, m_params), sql);
}
