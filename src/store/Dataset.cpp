#include "store/Dataset.h"

#include "store/Connection.h"
#include "store/DatasetServerState.h"
#include "store/DbError.h"
#include "store/PlainSelect.h"
#include "store/RowPacking.h"
#include "store/SqliteStatement.h"
#include "store/Utf8Text.h"

#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace {

// Rows read per step when a view or a move needs more. A batch this small is decoded as it is
// stepped (a view is about to show it); a longer run of rows keeps rowids only.
constexpr int kFetchBatch = 64;
// Decoded keyed rows kept at most: more than the 1000 rows a grid measures, column by column,
// to size its columns to their contents, so measuring reads each row once.
constexpr int kDecodedRows = 1024;

using namespace RowPacking;

QByteArray packRow(sqlite3_stmt* stmt, int first, int count) {
    const int columns = count - first;
    // One column call per cell: the value object answers type, bytes and text.
    QVarLengthArray<sqlite3_value*, 64> values(columns);
    QVarLengthArray<int, 64> types(columns);
    QVarLengthArray<int, 64> lengths(columns);
    QVarLengthArray<const void*, 64> bytes(columns);
    int size = columns * kCellHeader;
    for (int c = 0; c < columns; ++c) {
        sqlite3_value* v = sqlite3_column_value(stmt, first + c);
        values[c] = v;
        types[c] = sqlite3_value_type(v);
        bytes[c] = nullptr;
        switch (types[c]) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            lengths[c] = 8;
            break;
        case SQLITE_TEXT:
            // Text is asked for first, so the length is that of its UTF-8 form.
            bytes[c] = sqlite3_value_text(v);
            lengths[c] = sqlite3_value_bytes(v);
            break;
        case SQLITE_BLOB:
            bytes[c] = sqlite3_value_blob(v);
            lengths[c] = sqlite3_value_bytes(v);
            break;
        default:
            lengths[c] = 0;
            break;
        }
        size += lengths[c];
    }
    QByteArray packed(size, Qt::Uninitialized);
    char* header = packed.data();
    char* data = header + columns * kCellHeader;
    quint32 end = 0;
    for (int c = 0; c < columns; ++c, header += kCellHeader) {
        CellType type = NullCell;
        switch (types[c]) {
        case SQLITE_INTEGER: {
            type = IntegerCell;
            const qint64 v = sqlite3_value_int64(values[c]);
            memcpy(data + end, &v, 8);
            break;
        }
        case SQLITE_FLOAT: {
            type = FloatCell;
            const double v = sqlite3_value_double(values[c]);
            memcpy(data + end, &v, 8);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            type = types[c] == SQLITE_TEXT ? TextCell : BlobCell;
            if (lengths[c] > 0)
                memcpy(data + end, bytes[c], size_t(lengths[c]));
            break;
        default:
            break;
        }
        end += quint32(lengths[c]);
        header[0] = type;
        memcpy(header + 1, &end, sizeof end);
    }
    return packed;
}

// Empty text is stored as NULL.
QVariant storedForm(const QVariant& value) {
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return QVariant();
    return value;
}

QString quoted(const QString& identifier) {
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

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
    return {
        QStringLiteral("SELECT rowid, %1 FROM %2%3").arg(plain.columns, plain.table, plain.rest),
        plain.table,
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(plain.columns, plain.table)};
}

} // namespace

Dataset::Dataset(Connection& connection, const QString& name, QObject* parent)
    : QObject(parent)
    , m_connection(&connection) {
    setObjectName(name);
    connection.attach(this);
}

Dataset::~Dataset() {
    finalizeStatement();
    closeServerCursor();
    if (m_connection)
        m_connection->detach(this);
}

Connection& Dataset::connection() const {
    if (!m_connection)
        throw DbError(QStringLiteral("Database not connected"));
    return *m_connection;
}

void Dataset::detachFromConnection() {
    finalizeStatement();
    m_reread = SqliteStatement();
    m_connection = nullptr;
}

void Dataset::setSql(const QString& sql) {
    if (isOpen())
        close();
    m_sql = sql;
    m_params.clear();
}

void Dataset::setParam(const QString& name, const QVariant& value) {
    m_params.insert(name.toLower(), value);
}

sqlite3_stmt* Dataset::prepare(const QString& sql) {
    Connection& conn = connection();
    sqlite3* db = conn.handle();
    conn.ensureTransaction();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        conn.check(rc);
    }
    if (!stmt)
        throw DbError(QStringLiteral("No SQL statement to run"));
    if (tail && !QByteArray(tail).trimmed().isEmpty()) {
        sqlite3_finalize(stmt);
        throw DbError(QStringLiteral("Only one SQL statement may run at a time"));
    }
    try {
        bindParams(stmt);
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    return stmt;
}

void Dataset::bindParams(sqlite3_stmt* stmt) {
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* rawName = sqlite3_bind_parameter_name(stmt, i);
        const QString name = rawName ? QString::fromUtf8(rawName + 1).toLower() : QString();
        const auto it = m_params.constFind(name);
        if (it == m_params.constEnd())
            throw DbError(QStringLiteral("Parameter \"%1\" not found").arg(name));
        connection().check(SqliteStatement::bind(stmt, i, it.value()));
    }
}

void Dataset::open() {
    if (isOpen())
        close();
    if (connection().isServer()) {
        openOnServer();
        return;
    }
    const Rewritten rewritten = withRowid(m_sql);
    m_stmt = prepare(rewritten.sql);
    m_runSql = rewritten.sql;
    m_stepped = 0;
    m_suspended = false;
    m_hasRowid = !rewritten.table.isEmpty();
    m_table = rewritten.table;
    m_rereadSql = rewritten.reread;
    const int first = m_hasRowid ? 1 : 0;
    const int count = sqlite3_column_count(m_stmt);
    m_columns.clear();
    m_columnIndex.clear();
    for (int i = first; i < count; ++i) {
        const char* rawName = sqlite3_column_name(m_stmt, i);
        const QString name = textFromUtf8(rawName, qsizetype(strlen(rawName)));
        if (!m_columnIndex.contains(name.toLower()))
            m_columnIndex.insert(name.toLower(), i - first);
        m_columns.append(name);
    }
    showFirstRow();
}

void Dataset::showFirstRow() {
    m_state = State::Browse;
    try {
        fetchRow(true);
    } catch (...) {
        close();
        throw;
    }
    const bool empty = rowCount() == 0;
    m_current = empty ? -1 : 0;
    m_bof = true;
    m_eof = empty;
    emit opened();
    if (!empty)
        emit rowsFetched(0, 0);
    emit currentChanged(m_current);
}

sqlite3_stmt* Dataset::prepareRowStream(int& firstColumn) {
    const Rewritten rewritten = withRowid(m_sql);
    firstColumn = rewritten.table.isEmpty() ? 0 : 1;
    return prepare(rewritten.sql);
}

void Dataset::finalizeStatement() {
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

void Dataset::suspend() {
    if (m_stmt) {
        finalizeStatement();
        m_suspended = true;
    }
    m_reread = SqliteStatement();
}

void Dataset::resume() {
    m_suspended = false;
    m_stmt = prepare(m_runSql);
    for (int skipped = 0; skipped < m_stepped; ++skipped) {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            continue;
        const QString message = rc == SQLITE_DONE
                                    ? QString()
                                    : QString::fromUtf8(sqlite3_errmsg(connection().handle()));
        finalizeStatement();
        if (!message.isEmpty())
            throw DbError(message);
        return;
    }
}

void Dataset::close() {
    const bool wasOpen = isOpen();
    finalizeStatement();
    closeServerCursor();
    m_server.reset();
    m_suspended = false;
    m_stepped = 0;
    m_runSql.clear();
    m_reread = SqliteStatement();
    m_rowids.clear();
    m_rowids.shrink_to_fit();
    m_packed.clear();
    m_packed.shrink_to_fit();
    m_decoded.clear();
    m_decodedOrder.clear();
    m_changes.clear();
    m_removed.clear();
    m_columns.clear();
    m_columnIndex.clear();
    m_table.clear();
    m_rereadSql.clear();
    m_hasRowid = false;
    m_current = -1;
    m_bof = m_eof = true;
    m_state = State::Inactive;
    m_buffer.clear();
    if (wasOpen)
        emit closed();
}

int Dataset::execSql() {
    if (isOpen())
        close();
    Connection& conn = connection();
    if (conn.isServer())
        return execOnServer();
    conn.ensureTransaction();
    conn.prepareWrite();
    sqlite3_stmt* stmt = prepare(m_sql);
    int rc;
    do {
        rc = sqlite3_step(stmt);
    } while (rc == SQLITE_ROW);
    sqlite3* db = conn.handle();
    const int changed = sqlite3_changes(db);
    const QString message = conn.errorText(rc);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw DbError(message);
    return changed;
}

void Dataset::execRowSql() {
    if (execSql() == 0)
        throw DbError(connection().changedMeanwhileMessage());
}

QString Dataset::changedMeanwhileMessage() {
    return QStringLiteral("This record was changed or removed by another program meanwhile, "
                          "so nothing of this change was saved. Show it again and repeat the "
                          "change.");
}

int Dataset::rowCount() const {
    return int(m_hasRowid ? m_rowids.size() : m_packed.size());
}

bool Dataset::allFetched() const {
    if (m_server)
        return serverRowsLeft() == 0;
    return m_stmt == nullptr && !m_suspended;
}

bool Dataset::fetchRow(bool decode) {
    if (m_server)
        return fetchServerRow();
    if (m_suspended)
        resume();
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        ++m_stepped;
    if (rc == SQLITE_DONE) {
        finalizeStatement();
        return false;
    }
    if (rc != SQLITE_ROW) {
        // The message must be read before the statement is finalized.
        const QString message = QString::fromUtf8(sqlite3_errmsg(connection().handle()));
        finalizeStatement();
        throw DbError(message);
    }
    const int count = sqlite3_column_count(m_stmt);
    if (m_hasRowid) {
        m_rowids.push_back(sqlite3_column_int64(m_stmt, 0));
        if (decode)
            remember(rowCount() - 1, packRow(m_stmt, 1, count));
    } else {
        m_packed.push_back(packRow(m_stmt, 0, count));
    }
    return true;
}

void Dataset::fetchMore(int count) {
    if (!isOpen())
        return;
    const int before = fetchedRowCount();
    const bool decode = count <= kFetchBatch;
    for (int i = 0; i < count && fetchRow(decode); ++i) {
    }
    if (fetchedRowCount() > before)
        emit rowsFetched(before, fetchedRowCount() - 1);
}

void Dataset::ensureFetched(int row) {
    while (row >= fetchedRowCount() && !allFetched())
        fetchMore(std::max(kFetchBatch, row + 1 - fetchedRowCount()));
}

bool Dataset::isEmpty() const {
    return rowCount() == 0;
}

void Dataset::requireOpen() const {
    if (!isOpen())
        throw DbError(QStringLiteral("Operation cannot be performed on an inactive dataset"));
}

void Dataset::setCurrent(int row) {
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    if (row != m_current) {
        m_current = row;
        emit currentChanged(row);
    }
}

void Dataset::first() {
    requireOpen();
    setCurrent(isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = isEmpty();
}

void Dataset::next() {
    requireOpen();
    ensureFetched(m_current + 1);
    if (m_current + 1 < fetchedRowCount()) {
        setCurrent(m_current + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void Dataset::prior() {
    requireOpen();
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void Dataset::last() {
    requireOpen();
    const int before = fetchedRowCount();
    while (fetchRow(false)) {
    }
    // One signal for the whole tail, so views grow once.
    if (fetchedRowCount() > before)
        emit rowsFetched(before, fetchedRowCount() - 1);
    setCurrent(fetchedRowCount() - 1);
    m_eof = true;
    m_bof = isEmpty();
}

long long Dataset::rowId() const {
    if (!m_hasRowid || m_current < 0 || m_current >= fetchedRowCount())
        return 0;
    return m_rowids[size_t(m_current)];
}

void Dataset::moveTo(int row) {
    requireOpen();
    ensureFetched(row);
    if (row < 0 || row >= fetchedRowCount())
        return;
    setCurrent(row);
    m_bof = row == 0;
    m_eof = false;
}

void Dataset::refresh() {
    requireOpen();
    const int row = m_current;
    open();
    if (row > 0) {
        ensureFetched(row);
        moveTo(std::min(row, fetchedRowCount() - 1));
    }
}

int Dataset::fieldIndex(const QString& name) const {
    return m_columnIndex.value(name.toLower(), -1);
}

int Dataset::requireField(const QString& name) const {
    const int column = fieldIndex(name);
    if (column < 0)
        throw DbError(QStringLiteral("Field not found : \"%1\"").arg(name));
    return column;
}

QVariant Dataset::value(const QString& name) const {
    requireOpen();
    const int column = requireField(name);
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer.value(column);
    if (m_current < 0)
        return QVariant();
    return cell(m_current, column);
}

QString Dataset::field(const QString& name) const {
    const QVariant v = value(name);
    return v.isNull() ? QString() : v.toString();
}

QVariant Dataset::valueAt(int row, int column) const {
    if (row < 0 || row >= fetchedRowCount())
        return QVariant();
    return cell(row, column);
}

void Dataset::remember(int row, QByteArray packed) const {
    if (!m_decoded.contains(row))
        m_decodedOrder.push_back(row);
    m_decoded.insert(row, std::move(packed));
    while (m_decodedOrder.size() > size_t(kDecodedRows)) {
        m_decoded.remove(m_decodedOrder.front());
        m_decodedOrder.pop_front();
    }
}

QByteArray Dataset::readByRowid(qint64 rowid) const {
    sqlite3* db = connection().handle();
    if (!m_reread)
        connection().check(m_reread.prepare(db, m_rereadSql.toUtf8()));
    sqlite3_stmt* stmt = m_reread.get();
    sqlite3_bind_int64(stmt, 1, rowid);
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
    return rc == SQLITE_ROW ? packed : nullRow(fieldCount());
}

QByteArray Dataset::packedRow(int row) const {
    if (!m_hasRowid)
        return m_packed[size_t(row)];
    const auto it = m_decoded.constFind(row);
    if (it != m_decoded.constEnd())
        return it.value();
    if (m_server)
        return readServerRows(row);
    QByteArray packed = readByRowid(m_rowids[size_t(row)]);
    remember(row, packed);
    return packed;
}

QVariant Dataset::cell(int row, int column) const {
    const auto change = m_changes.find(row);
    if (change != m_changes.end())
        return change->second.values.value(column);
    return unpack(packedRow(row), column, fieldCount());
}

QVector<QVariant> Dataset::rowValues(int row) const {
    const auto change = m_changes.find(row);
    if (change != m_changes.end())
        return change->second.values;
    const QByteArray packed = packedRow(row);
    QVector<QVariant> values;
    values.reserve(fieldCount());
    for (int column = 0; column < fieldCount(); ++column)
        values.append(unpack(packed, column, fieldCount()));
    return values;
}

void Dataset::requireUpdatable() const {
    requireOpen();
    if (!isUpdatable())
        throw DbError(QStringLiteral("Dataset is read-only"));
}

void Dataset::edit() {
    requireUpdatable();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_current < 0) {
        append();
        return;
    }
    m_buffer = rowValues(m_current);
    m_readValues = m_buffer;
    m_state = State::Edit;
}

void Dataset::editAsShown(const ShownRow& shown) {
    if (m_current < 0 || m_state == State::Insert || m_changes.count(m_current))
        throw DbError(QStringLiteral("There is no stored record to edit"));
    edit();
    for (int column = 0; column < m_columns.size(); ++column) {
        const auto value = shown.constFind(m_columns[column].toLower());
        if (value == shown.constEnd())
            continue;
        m_buffer[column] = value.value();
        m_readValues[column] = value.value();
    }
}

Dataset::ShownRow Dataset::shownRow() const {
    ShownRow row;
    for (int column = 0; column < m_columns.size(); ++column) {
        const QString key = m_columns[column].toLower();
        if (!row.contains(key))
            row.insert(key, value(m_columns[column]));
    }
    return row;
}

void Dataset::append() {
    requireUpdatable();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // A new row goes after every existing one, so the rest is read first.
    while (fetchRow(false)) {
    }
    m_buffer = QVector<QVariant>(m_columns.size());
    m_state = State::Insert;
}

void Dataset::setField(const QString& name, const QVariant& value) {
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(QStringLiteral("Not in insert or edit mode"));
    m_buffer[requireField(name)] = storedForm(value);
}

void Dataset::post() {
    if (m_state == State::Edit) {
        if (m_readValues != m_buffer) {
            auto it = m_changes.find(m_current);
            if (it == m_changes.end())
                m_changes.emplace(m_current, Change{m_buffer, m_readValues, false});
            else
                it->second.values = m_buffer;
        }
        m_state = State::Browse;
        emit rowChanged(m_current);
    } else if (m_state == State::Insert) {
        const int row = fetchedRowCount();
        m_rowids.push_back(0);
        m_changes.emplace(row, Change{m_buffer, {}, true});
        m_state = State::Browse;
        emit rowsFetched(row, row);
        m_current = row;
        m_bof = false;
        m_eof = false;
        emit currentChanged(m_current);
    }
    m_buffer.clear();
}

void Dataset::cancel() {
    if (m_state == State::Edit || m_state == State::Insert) {
        m_state = State::Browse;
        m_buffer.clear();
    }
}

void Dataset::remove() {
    requireUpdatable();
    if (m_state == State::Insert) {
        cancel(); // the row was never posted: nothing to remove
        return;
    }
    cancel();
    if (m_current < 0)
        throw DbError(QStringLiteral("Cannot remove a row: the dataset is empty"));
    const int row = m_current;
    const auto change = m_changes.find(row);
    const bool inserted = change != m_changes.end() && change->second.inserted;
    if (!inserted)
        m_removed.emplace_back(row, m_rowids[size_t(row)]);
    // The rows after it move up by one, and with them their pending changes.
    std::map<int, Change> shifted;
    for (auto& [position, pending] : m_changes)
        if (position != row)
            shifted.emplace(position > row ? position - 1 : position, std::move(pending));
    m_changes = std::move(shifted);
    m_rowids.erase(m_rowids.begin() + row);
    m_decoded.clear();
    m_decodedOrder.clear();
    ensureFetched(row); // the next row takes its place
    m_current = std::min(row, fetchedRowCount() - 1);
    m_bof = m_current <= 0;
    m_eof = m_current < 0;
    emit rowRemoved(row);
    emit currentChanged(m_current);
}

bool Dataset::hasPendingUpdates() const {
    return !m_changes.empty() || !m_removed.empty() || m_state == State::Edit ||
           m_state == State::Insert;
}

void Dataset::applyUpdates() {
    requireOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    if (m_removed.empty() && m_changes.empty())
        return;
    // Nothing pending is forgotten before the whole transaction is stored.
    std::vector<std::pair<int, qint64>> inserted;
    connection().writeTransaction([&] {
        inserted.clear();
        for (const auto& removed : m_removed)
            runWrite(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(m_table)),
                     {QVariant(removed.second)}, true);
        for (const auto& [row, change] : m_changes) {
            const qint64 rowid = applyChange(change, m_rowids[size_t(row)]);
            if (change.inserted)
                inserted.emplace_back(row, rowid);
        }
    });
    for (const auto& [row, rowid] : inserted)
        m_rowids[size_t(row)] = rowid;
    // From now on the rows read as stored.
    for (const auto& entry : m_changes)
        m_decoded.remove(entry.first);
    m_changes.clear();
    m_removed.clear();
}

void Dataset::applyOrDiscard(const std::function<void()>& assign) {
    try {
        if (assign)
            assign();
        post();
        applyUpdates();
    } catch (...) {
        cancelUpdates();
        close();
        throw;
    }
}

void Dataset::runWrite(const QString& sql, const QVector<QVariant>& values, bool expectRow) {
    Connection& conn = connection();
    if (conn.isServer()) {
        writeOnServer(sql, values, expectRow, false);
        return;
    }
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
    if (expectRow && sqlite3_changes(db) == 0)
        throw DbError(conn.changedMeanwhileMessage());
}

qint64 Dataset::applyChange(const Change& change, qint64 rowid) {
    const bool server = connection().isServer();
    QStringList names;
    QVector<QVariant> values;
    QStringList guards;
    QVector<QVariant> originals;
    for (int column = 0; column < m_columns.size(); ++column) {
        const QVariant& v = change.values[column];
        const bool changed = change.inserted ? !v.isNull()
                                             : (v != change.original[column] ||
                                                v.isNull() != change.original[column].isNull());
        if (changed) {
            names.append(quoted(m_columns[column]));
            values.append(v);
            if (!change.inserted) {
                // The row must still hold what was read, or another program changed it.
                guards.append(
                    quoted(m_columns[column]) +
                    (server ? QStringLiteral(" IS NOT DISTINCT FROM ?") : QStringLiteral(" IS ?")));
                originals.append(change.original[column]);
            }
        }
    }
    if (change.inserted) {
        const QString insert =
            names.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoted(m_table), names.join(QLatin1Char(',')),
                           QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        if (server)
            return writeOnServer(insert + QStringLiteral(" RETURNING rowid"), values, false, true);
        runWrite(insert, values, false);
        return sqlite3_last_insert_rowid(connection().handle());
    }
    if (!names.isEmpty()) {
        values.append(QVariant(rowid));
        values.append(originals);
        runWrite(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ? AND %3")
                     .arg(quoted(m_table), names.join(QStringLiteral(" = ?, ")),
                          guards.join(QStringLiteral(" AND "))),
                 values, true);
    }
    return 0;
}

void Dataset::cancelUpdates() {
    cancel();
    const bool reshaped =
        !m_removed.empty() || std::any_of(m_changes.begin(), m_changes.end(),
                                          [](const auto& entry) { return entry.second.inserted; });
    // Appended rows go (they stand after every fetched row), then removed rows come back where
    // they were, the last removed first.
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it)
        if (it->second.inserted)
            m_rowids.erase(m_rowids.begin() + it->first);
    m_changes.clear();
    for (auto it = m_removed.rbegin(); it != m_removed.rend(); ++it) {
        const size_t at = std::min(size_t(it->first), m_rowids.size());
        m_rowids.insert(m_rowids.begin() + qsizetype(at), it->second);
    }
    m_removed.clear();
    if (reshaped) {
        m_decoded.clear();
        m_decodedOrder.clear();
    }
    if (m_current >= fetchedRowCount())
        m_current = fetchedRowCount() - 1;
    emit rowsReset();
    if (reshaped)
        emit currentChanged(m_current);
}
