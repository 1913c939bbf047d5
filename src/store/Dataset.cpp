#include "store/Dataset.h"

#include "store/Connection.h"
#include "store/DbError.h"
#include "store/Utf8Text.h"

#include <QRegularExpression>
#include <QVarLengthArray>
#include <cstring>
#include <sqlite3.h>

namespace {

// Rows read per step when a view or a move needs more.
constexpr int kFetchBatch = 64;

int bindValue(sqlite3_stmt* stmt, int index, const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()),
                                 SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

// A fetched row in one buffer: per column a type byte and the end offset of its bytes, then
// the bytes themselves. Holding a large result this way costs one allocation per row instead
// of one per cell.
enum CellType : char { NullCell, IntegerCell, FloatCell, TextCell, BlobCell };
constexpr int kCellHeader = 1 + int(sizeof(quint32));

QByteArray packRow(sqlite3_stmt* stmt, int first, int count) {
    const int columns = count - first;
    // Each column call locks the connection, so every column is asked once.
    QVarLengthArray<int, 64> types(columns);
    QVarLengthArray<int, 64> lengths(columns);
    int size = columns * kCellHeader;
    for (int c = 0; c < columns; ++c) {
        types[c] = sqlite3_column_type(stmt, first + c);
        lengths[c] = types[c] == SQLITE_INTEGER || types[c] == SQLITE_FLOAT ? 8
                     : types[c] == SQLITE_NULL                              ? 0
                                                                            : -1;
        if (lengths[c] < 0) {
            // Text is asked for first, so the length is that of its UTF-8 form.
            if (types[c] == SQLITE_TEXT)
                sqlite3_column_text(stmt, first + c);
            lengths[c] = sqlite3_column_bytes(stmt, first + c);
        }
        size += lengths[c];
    }
    QByteArray packed(size, Qt::Uninitialized);
    char* header = packed.data();
    char* data = header + columns * kCellHeader;
    quint32 end = 0;
    for (int c = 0; c < columns; ++c, header += kCellHeader) {
        const int column = first + c;
        CellType type = NullCell;
        switch (types[c]) {
        case SQLITE_INTEGER: {
            type = IntegerCell;
            const qint64 v = sqlite3_column_int64(stmt, column);
            memcpy(data + end, &v, 8);
            break;
        }
        case SQLITE_FLOAT: {
            type = FloatCell;
            const double v = sqlite3_column_double(stmt, column);
            memcpy(data + end, &v, 8);
            break;
        }
        case SQLITE_TEXT:
            type = TextCell;
            if (lengths[c] > 0)
                memcpy(data + end, sqlite3_column_text(stmt, column), size_t(lengths[c]));
            break;
        case SQLITE_BLOB:
            type = BlobCell;
            if (lengths[c] > 0)
                memcpy(data + end, sqlite3_column_blob(stmt, column), size_t(lengths[c]));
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

QVariant unpackCell(const QByteArray& packed, int column, int columns) {
    if (column < 0 || column >= columns)
        return QVariant();
    const char* header = packed.constData() + column * kCellHeader;
    const char* data = packed.constData() + columns * kCellHeader;
    quint32 end = 0;
    quint32 start = 0;
    memcpy(&end, header + 1, sizeof end);
    if (column > 0)
        memcpy(&start, header - kCellHeader + 1, sizeof start);
    switch (CellType(header[0])) {
    case IntegerCell: {
        qint64 v = 0;
        memcpy(&v, data + start, 8);
        return QVariant(v);
    }
    case FloatCell: {
        double v = 0;
        memcpy(&v, data + start, 8);
        return QVariant(v);
    }
    case TextCell:
        return QVariant(textFromUtf8(data + start, qsizetype(end - start)));
    case BlobCell:
        return QVariant(QByteArray(data + start, qsizetype(end - start)));
    default:
        return QVariant();
    }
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
};

// A plain SELECT from one table gets the rowid as a hidden first column, which makes its
// rows editable. Anything else (joins, aggregates, grouping) stays read-only.
Rewritten withRowid(const QString& sql) {
    static const QRegularExpression plainSelect(
        QStringLiteral(R"(^\s*SELECT\s+(?!DISTINCT\b)(?<cols>[^()]+?)\s+FROM\s+)"
                       R"((?<table>[A-Za-z_][A-Za-z0-9_]*)(?<rest>(\s.*)?)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression notPlain(
        QStringLiteral(R"(\b(JOIN|GROUP|UNION|INTERSECT|EXCEPT)\b|^\s*,)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression alias(
        QStringLiteral(R"(^\s*(AS\s+)?(?!(WHERE|ORDER|LIMIT)\b)[A-Za-z_])"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = plainSelect.match(sql);
    if (!match.hasMatch())
        return {sql, QString()};
    const QString rest = match.captured(QStringLiteral("rest"));
    if (notPlain.match(rest).hasMatch() || alias.match(rest).hasMatch())
        return {sql, QString()};
    const QString table = match.captured(QStringLiteral("table"));
    return {QStringLiteral("SELECT rowid, %1 FROM %2%3")
                .arg(match.captured(QStringLiteral("cols")), table, rest),
            table};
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
        connection().check(bindValue(stmt, i, it.value()));
    }
}

void Dataset::open() {
    if (isOpen())
        close();
    const Rewritten rewritten = withRowid(m_sql);
    m_stmt = prepare(rewritten.sql);
    m_hasRowid = !rewritten.table.isEmpty();
    m_table = rewritten.table;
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
    m_rows.clear();
    m_state = State::Browse;
    try {
        fetchRow();
    } catch (...) {
        close();
        throw;
    }
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    emit opened();
    if (!m_rows.empty())
        emit rowsFetched(0, 0);
    emit currentChanged(m_current);
}

void Dataset::finalizeStatement() {
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

void Dataset::close() {
    const bool wasOpen = isOpen();
    finalizeStatement();
    m_rows.clear();
    m_removed.clear();
    m_columns.clear();
    m_columnIndex.clear();
    m_table.clear();
    m_hasRowid = false;
    m_current = -1;
    m_bof = m_eof = true;
    m_state = State::Inactive;
    if (wasOpen)
        emit closed();
}

void Dataset::execSql() {
    if (isOpen())
        close();
    sqlite3_stmt* stmt = prepare(m_sql);
    int rc;
    do {
        rc = sqlite3_step(stmt);
    } while (rc == SQLITE_ROW);
    const QString message = QString::fromUtf8(sqlite3_errmsg(connection().handle()));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw DbError(message);
}

bool Dataset::fetchRow() {
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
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
    Row row;
    const int first = m_hasRowid ? 1 : 0;
    const int count = sqlite3_column_count(m_stmt);
    row.packed = packRow(m_stmt, first, count);
    if (m_hasRowid)
        row.rowid = sqlite3_column_int64(m_stmt, 0);
    m_rows.push_back(std::move(row));
    return true;
}

void Dataset::fetchMore(int count) {
    if (!isOpen())
        return;
    const int before = fetchedRowCount();
    for (int i = 0; i < count && fetchRow(); ++i) {
    }
    if (fetchedRowCount() > before)
        emit rowsFetched(before, fetchedRowCount() - 1);
}

void Dataset::ensureFetched(int row) {
    while (row >= fetchedRowCount() && !allFetched())
        fetchMore(std::max(kFetchBatch, row + 1 - fetchedRowCount()));
}

bool Dataset::isEmpty() const {
    return m_rows.empty();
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
    setCurrent(m_rows.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.empty();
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
    while (fetchRow()) {
    }
    // One signal for the whole tail, so views grow once.
    emit rowsFetched(0, fetchedRowCount() - 1);
    setCurrent(fetchedRowCount() - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

long long Dataset::rowId() const {
    if (!m_hasRowid || m_current < 0 || m_current >= fetchedRowCount())
        return 0;
    return m_rows[size_t(m_current)].rowid;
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
    return cell(m_rows[size_t(m_current)], column);
}

QString Dataset::field(const QString& name) const {
    const QVariant v = value(name);
    return v.isNull() ? QString() : v.toString();
}

QVariant Dataset::valueAt(int row, int column) const {
    if (row < 0 || row >= fetchedRowCount())
        return QVariant();
    return cell(m_rows[size_t(row)], column);
}

QVariant Dataset::cell(const Row& row, int column) const {
    if (!row.values.isEmpty())
        return row.values.value(column);
    return unpackCell(row.packed, column, fieldCount());
}

QVector<QVariant> Dataset::rowValues(const Row& row) const {
    if (!row.values.isEmpty())
        return row.values;
    QVector<QVariant> values;
    values.reserve(fieldCount());
    for (int column = 0; column < fieldCount(); ++column)
        values.append(cell(row, column));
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
    m_buffer = rowValues(m_rows[size_t(m_current)]);
    m_state = State::Edit;
}

void Dataset::append() {
    requireUpdatable();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // A new row goes after every existing one, so the rest is read first.
    while (fetchRow()) {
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
        Row& row = m_rows[size_t(m_current)];
        const QVector<QVariant> current = rowValues(row);
        if (current != m_buffer) {
            if (row.state == RowState::Clean) {
                row.original = current;
                row.state = RowState::Modified;
            }
            row.values = m_buffer;
        }
        m_state = State::Browse;
        emit rowChanged(m_current);
    } else if (m_state == State::Insert) {
        Row row;
        row.values = m_buffer;
        row.state = RowState::Inserted;
        const int before = fetchedRowCount();
        m_rows.push_back(std::move(row));
        m_state = State::Browse;
        emit rowsFetched(before, before);
        m_current = before;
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
    if (m_state == State::Insert) { // the row being appended is not in the rows yet
        cancel();
        return;
    }
    cancel();
    if (m_current < 0)
        throw DbError(QStringLiteral("There is no row to remove"));
    Row row = std::move(m_rows[size_t(m_current)]);
    m_rows.erase(m_rows.begin() + m_current);
    if (row.state != RowState::Inserted) {
        if (row.state == RowState::Modified) {
            row.values = row.original;
            row.original.clear();
            row.state = RowState::Clean;
        }
        m_removed.push_back({m_current, std::move(row)});
    }
    const int removed = m_current;
    emit rowRemoved(removed);
    ensureFetched(m_current);
    if (m_current >= fetchedRowCount())
        m_current = fetchedRowCount() - 1;
    m_bof = m_current <= 0;
    m_eof = m_rows.empty();
    emit currentChanged(m_current);
}

void Dataset::applyRemovals() {
    while (!m_removed.empty()) {
        Connection& conn = connection();
        sqlite3* db = conn.handle();
        conn.ensureTransaction();
        const QByteArray sql =
            QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(m_table)).toUtf8();
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_int64(stmt, 1, m_removed.front().row.rowid);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt);
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw DbError(message);
        m_removed.erase(m_removed.begin());
    }
}

bool Dataset::hasPendingUpdates() const {
    if (!m_removed.empty())
        return true;
    for (const Row& row : m_rows)
        if (row.state != RowState::Clean)
            return true;
    return m_state == State::Edit || m_state == State::Insert;
}

void Dataset::applyUpdates() {
    requireOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // First, so that a row added or changed under a removed row's key does not collide with it.
    applyRemovals();
    for (Row& row : m_rows)
        if (row.state != RowState::Clean)
            applyRow(row);
}

void Dataset::applyRow(Row& row) {
    QStringList names;
    QVector<QVariant> values;
    for (int column = 0; column < m_columns.size(); ++column) {
        const QVariant& v = row.values[column];
        const bool changed =
            row.state == RowState::Inserted
                ? !v.isNull()
                : (v != row.original[column] || v.isNull() != row.original[column].isNull());
        if (changed) {
            names.append(quoted(m_columns[column]));
            values.append(v);
        }
    }
    QString sql;
    if (row.state == RowState::Inserted) {
        sql = names.isEmpty()
                  ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table))
                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(quoted(m_table), names.join(QLatin1Char(',')),
                             QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    } else if (!names.isEmpty()) {
        sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                  .arg(quoted(m_table), names.join(QStringLiteral(" = ?, ")));
        values.append(QVariant(qint64(row.rowid)));
    }
    if (!sql.isEmpty()) {
        Connection& conn = connection();
        sqlite3* db = conn.handle();
        conn.ensureTransaction();
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr);
        for (int i = 0; rc == SQLITE_OK && i < values.size(); ++i)
            rc = bindValue(stmt, i + 1, values[i]);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt);
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw DbError(message);
        if (row.state == RowState::Inserted)
            row.rowid = sqlite3_last_insert_rowid(db);
    }
    row.state = RowState::Clean;
    row.original.clear();
}

void Dataset::cancelUpdates() {
    cancel();
    bool dropped = false;
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (it->state == RowState::Inserted) {
            it = m_rows.erase(it);
            dropped = true;
            continue;
        }
        if (it->state == RowState::Modified) {
            it->values = it->original;
            it->original.clear();
            it->state = RowState::Clean;
        }
        ++it;
    }
    // Appended rows are gone and every removal was of a row before them: putting the removed
    // rows back in reverse order finds each one's position as it was.
    for (auto it = m_removed.rbegin(); it != m_removed.rend(); ++it)
        m_rows.insert(m_rows.begin() + std::min(it->position, fetchedRowCount()),
                      std::move(it->row));
    dropped = dropped || !m_removed.empty();
    m_removed.clear();
    if (m_current >= fetchedRowCount())
        m_current = fetchedRowCount() - 1;
    emit rowsReset();
    if (dropped)
        emit currentChanged(m_current);
}
