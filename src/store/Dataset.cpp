/*
 * A dataset runs one SQL query through the connection's RowSource and shows its rows to views,
 * fetching them lazily into m_rows. The usual order is setSql, setParam, open, then moves that
 * fetch on demand. Edits go into m_buffer, post moves them into m_pending as changed or appended
 * rows, and applyUpdates writes all of them in one write transaction, with each UPDATE guarded by
 * the values that were read. The SS number column is shown through the connection's sight and
 * sealed with its key on write, and changes to tables the change log records are logged in the
 * same transaction.
 */
#include "store/Dataset.h"

#include "store/ChangeLog.h"
#include "store/Connection.h"
#include "store/DbError.h"
#include "store/RowPacking.h"
#include "store/RowSource.h"
#include "store/SealedSsn.h"

#include <algorithm>

namespace {

// Rows read per step when a view or a move needs more. A batch this small is decoded as it is
// stepped (a view is about to show it); a longer run of rows keeps rowids only.
constexpr int kFetchBatch = 64;

// Empty text is stored as NULL.
QVariant storedForm(const QVariant& value) {
    // So setField with "" stores NULL, and writesColumn then skips that column of an inserted row.
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return QVariant();
    return value;
}

QString quoted(const QString& identifier) {
    // Inner quotes are doubled: my"col becomes "my""col".
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// Whether an applied change writes the column: an inserted row's non-NULL values, an edited
// row's values that differ from what was read.
bool writesColumn(const PendingChanges::Change& change, int column) {
    const QVariant& v = change.values[column];
    if (change.inserted)
        return !v.isNull();
    const QVariant& original = change.original[column];
    // Nullness is compared on its own, so a change between NULL and a value counts even where the
    // two values compare equal.
    return v != original || v.isNull() != original.isNull();
}

// The record number of the row a number was read with, when the query has it.
std::optional<qint64> recordNumber(const QVariant& value) {
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    // "17" gives 17; NULL or text that is not a number gives nothing.
    return !value.isNull() && ok ? std::optional<qint64>(number) : std::nullopt;
}

// A stream that shows the SS number column as the dataset's cells do, so an export or a
// printed report never holds more than the account may see.
class ShownNumbers final : public RowStream {
public:
    ShownNumbers(std::unique_ptr<RowStream> stream, int ssnColumn, int recordColumn,
                 SealedSsn::Sight sight)
        : m_stream(std::move(stream))
        , m_ssn(ssnColumn)
        , m_record(recordColumn)
        , m_sight(std::move(sight)) {}

    int columnCount() const override { return m_stream->columnCount(); }
    QString columnName(int column) const override { return m_stream->columnName(column); }
    bool next() override { return m_stream->next(); }
    QByteArrayView utf8(int column, QByteArray& scratch) const override {
        const QByteArrayView raw = m_stream->utf8(column, scratch);
        // Only non-empty cells of the number column are rewritten; every other cell passes through
        // untouched.
        if (column != m_ssn || raw.isEmpty())
            return raw;
        // Copied before scratch is overwritten, since raw may point into scratch.
        const QString stored = QString::fromUtf8(raw);
        std::optional<qint64> record;
        if (m_record >= 0) {
            QByteArray recordScratch;
            record = recordNumber(QString::fromUtf8(m_stream->utf8(m_record, recordScratch)));
        }
        scratch = SealedSsn::shown(m_sight, stored, record).toUtf8();
        return scratch;
    }

private:
    std::unique_ptr<RowStream> m_stream;
    int m_ssn;
    int m_record;
    SealedSsn::Sight m_sight;
};

int columnNamed(const RowStream& stream, const QString& name) {
    for (int column = 0; column < stream.columnCount(); ++column)
        if (stream.columnName(column).compare(name, Qt::CaseInsensitive) == 0)
            return column;
    // The first column matching case-insensitively wins; -1 when there is none.
    return -1;
}

} // namespace

Dataset::Dataset(Connection& connection, const QString& name, QObject* parent)
    : QObject(parent)
    , m_connection(&connection) {
    setObjectName(name);
    // Being attached lets the connection close or suspend this dataset when it commits or writes.
    connection.attach(this);
}

Dataset::~Dataset() {
    // The source is released before the dataset leaves the connection's list.
    m_source.reset();
    if (m_connection)
        m_connection->detach(this);
}

Connection& Dataset::connection() const {
    if (!m_connection)
        throw DbError(QStringLiteral("Database not connected"));
    return *m_connection;
}

void Dataset::detachFromConnection() {
    if (m_source)
        m_source->detach();
    // From now on connection() throws DbError.
    m_connection = nullptr;
}

void Dataset::setSql(const QString& sql) {
    if (isOpen())
        close();
    m_sql = sql;
    // Parameters belong to the statement, so each new statement needs its own setParam calls
    // afterwards.
    m_params.clear();
}

void Dataset::setParam(const QString& name, const QVariant& value) {
    // Names are stored lower-case, so :Key and :key are the same parameter.
    m_params.insert(name.toLower(), value);
}

void Dataset::open() {
    if (isOpen())
        close();
    m_source = RowSource::of(*this, m_params);
    try {
        RowSource::Columns columns = m_source->open(m_sql, m_rows);
        m_columns = std::move(columns.names);
        m_quotedColumns.clear();
        for (const QString& column : m_columns)
            m_quotedColumns.append(quoted(column));
        m_columnIndex = std::move(columns.index);
        m_exactIndex = std::move(columns.exact);
        m_table = std::move(columns.table);
        m_ssnColumn = fieldIndex(QLatin1String(SealedSsn::kColumn));
        m_recordColumn = fieldIndex(QStringLiteral("RecordNum"));
    } catch (...) {
        m_source.reset();
        throw;
    }
    showFirstRow();
}

// Only the first row is fetched, decoded, so an open query shows its first row without reading the
// rest.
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

std::unique_ptr<RowStream> Dataset::rowStream() {
    // A separate source over the same SQL and parameters: this dataset's rows and position are
    // untouched.
    std::unique_ptr<RowStream> stream = RowSource::of(*this, m_params)->stream(m_sql);
    const int ssn = columnNamed(*stream, QLatin1String(SealedSsn::kColumn));
    if (ssn < 0)
        return stream;
    const int record = columnNamed(*stream, QStringLiteral("RecordNum"));
    return std::make_unique<ShownNumbers>(std::move(stream), ssn, record, connection().ssnSight());
}

void Dataset::suspend() {
    // Rows already in m_rows are not touched here; only the source is asked to suspend.
    if (m_source)
        m_source->suspend();
}

// Pending changes are dropped without being written; closed is emitted only when the dataset was
// open.
void Dataset::close() {
    const bool wasOpen = isOpen();
    m_source.reset();
    m_rows.reset(false);
    m_pending.clear();
    m_columns.clear();
    m_quotedColumns.clear();
    m_exactIndex.clear();
    m_columnIndex.clear();
    m_table.clear();
    m_ssnColumn = m_recordColumn = -1;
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
    return RowSource::of(*this, m_params)->exec(m_sql);
}

void Dataset::execRowSql() {
    // Zero changed rows means the row was gone or no longer held the values the statement names.
    if (execSql() == 0)
        throw DbError(connection().changedMeanwhileMessage());
}

QString Dataset::changedMeanwhileMessage() {
    return QStringLiteral("This record was changed or removed by another program meanwhile, "
                          "so nothing of this change was saved. Show it again and repeat the "
                          "change.");
}

bool Dataset::allFetched() const {
    // With no source nothing more can come, so fetch loops stop.
    return !m_source || m_source->allFetched();
}

bool Dataset::fetchRow(bool decode) {
    return m_source && m_source->fetch(m_rows, decode);
}

void Dataset::fetchMore(int count) {
    if (!isOpen())
        return;
    const int before = fetchedRowCount();
    // fetchMore(64) decodes each row as it is stepped; fetchMore(500) keeps rowids only and reads
    // rows when they are shown.
    const bool decode = count <= kFetchBatch;
    for (int i = 0; i < count && fetchRow(decode); ++i) {
    }
    if (fetchedRowCount() > before)
        emit rowsFetched(before, fetchedRowCount() - 1);
}

void Dataset::ensureFetched(int row) {
    // With 10 rows fetched, row 12 fetches 64 rows (decoded) and row 200 fetches 191 (not
    // decoded).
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
    // An open edit is posted first so its values stay with the row they were made on.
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
    // At the last row eof is set and the current row stays.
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
    // The whole rest is read without decoding; only rowids are kept.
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
    // 0 when rows carry no rowid or there is no current row.
    if (!m_rows.isKeyed() || m_current < 0 || m_current >= fetchedRowCount())
        return 0;
    return m_rows.rowid(m_current);
}

void Dataset::moveTo(int row) {
    requireOpen();
    ensureFetched(row);
    // A row out of range is ignored and the position stays.
    if (row < 0 || row >= fetchedRowCount())
        return;
    setCurrent(row);
    m_bof = row == 0;
    m_eof = false;
}

void Dataset::refresh() {
    requireOpen();
    const int row = m_current;
    // Reopening drops pending changes; the position is then restored, clamped to the rows there
    // are: on row 120 with only 100 rows left, row 99.
    open();
    if (row > 0) {
        ensureFetched(row);
        moveTo(std::min(row, fetchedRowCount() - 1));
    }
}

int Dataset::fieldIndex(const QString& name) const {
    // Most callers spell a column as the table does: no lower-casing for them.
    const auto exact = m_exactIndex.constFind(name);
    return exact != m_exactIndex.constEnd() ? *exact : m_columnIndex.value(name.toLower(), -1);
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
    // While editing, reads come from the buffer; row -1 makes shownNumber take the record number
    // from the buffer too.
    if (m_state == State::Edit || m_state == State::Insert)
        return column == m_ssnColumn ? shownNumber(m_buffer.value(column), -1)
                                     : m_buffer.value(column);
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

QByteArray Dataset::packedRow(int row) const {
    // Unkeyed rows hold their packed data; keyed ones are taken from the decoded cache or read
    // again from the source by rowid.
    if (!m_rows.isKeyed())
        return m_rows.packed(row);
    if (const QByteArray* packed = m_rows.decoded(row))
        return *packed;
    return m_source->read(m_rows, row);
}

QVariant Dataset::cell(int row, int column) const {
    const QVariant stored = storedCell(row, column);
    return column == m_ssnColumn ? shownNumber(stored, row) : stored;
}

QVariant Dataset::shownNumber(const QVariant& stored, int row) const {
    if (stored.isNull())
        return stored;
    std::optional<qint64> record;
    if (m_recordColumn >= 0)
        record = recordNumber(row < 0 ? m_buffer.value(m_recordColumn)
                                      : storedCell(row, m_recordColumn));
    // Without a connection a default sight is used.
    return SealedSsn::shown(m_connection ? m_connection->ssnSight() : SealedSsn::Sight(),
                            stored.toString(), record);
}

QVariant Dataset::storedCell(int row, int column) const {
    // A pending change wins over what was read, so posted edits show before they are stored.
    if (const PendingChanges::Change* change = m_pending.find(row))
        return change->values.value(column);
    // The rows kept are read in place: this is the path of every cell a list shows.
    if (!m_rows.isKeyed())
        return RowPacking::unpack(m_rows.packed(row), column, fieldCount());
    if (const QByteArray* packed = m_rows.decoded(row))
        return RowPacking::unpack(*packed, column, fieldCount());
    return RowPacking::unpack(m_source->read(m_rows, row), column, fieldCount());
}

QVector<QVariant> Dataset::rowValues(int row) const {
    if (const PendingChanges::Change* change = m_pending.find(row))
        return change->values;
    const QByteArray packed = packedRow(row);
    QVector<QVariant> values;
    values.reserve(fieldCount());
    for (int column = 0; column < fieldCount(); ++column)
        values.append(RowPacking::unpack(packed, column, fieldCount()));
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
    // An empty dataset has no row to edit, so edit starts an insert instead.
    if (m_current < 0) {
        append();
        return;
    }
    m_buffer = rowValues(m_current);
    // The read values are kept both to see whether anything changed and as the guards of the
    // UPDATE.
    m_readValues = m_buffer;
    m_state = State::Edit;
}

// The shown values become both buffer and read values, so the write is guarded against what the
// clerk saw; rows only held in m_pending are refused.
void Dataset::editAsShown(const ShownRow& shown) {
    if (m_current < 0 || m_state == State::Insert || m_pending.find(m_current))
        throw DbError(QStringLiteral("There is no stored record to edit"));
    edit();
    for (int column = 0; column < m_columns.size(); ++column) {
        const auto value = shown.constFind(m_columns[column].toLower());
        // A number is shown decoded or masked, never as stored: the row's stored one stays.
        if (value == shown.constEnd() || column == m_ssnColumn)
            continue;
        m_buffer[column] = value.value();
        m_readValues[column] = value.value();
    }
}

Dataset::ShownRow Dataset::shownRow() const {
    ShownRow row;
    for (int column = 0; column < m_columns.size(); ++column) {
        const QString key = m_columns[column].toLower();
        // Column names that match case-insensitively keep the first column's value.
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
    // The row shows nowhere until post appends it to m_pending.
    m_buffer = QVector<QVariant>(m_columns.size());
    m_state = State::Insert;
}

void Dataset::setField(const QString& name, const QVariant& value) {
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(QStringLiteral("Not in insert or edit mode"));
    const int column = requireField(name);
    // Only in Edit: an inserted row has no number read to compare with.
    if (column == m_ssnColumn && m_state == State::Edit) {
        // The number as shown assigned back is no change: the stored form stays, and a masked
        // form is never written.
        try {
            if (value.toString() == shownNumber(m_readValues.value(column), -1).toString()) {
                m_buffer[column] = m_readValues.value(column);
                return;
            }
        } catch (const DbError&) {
            // A number that cannot be read may be replaced.
        }
    }
    m_buffer[column] = storedForm(value);
}

void Dataset::post() {
    if (m_state == State::Edit) {
        // An edit that changes nothing leaves no pending change.
        if (m_readValues != m_buffer)
            m_pending.edit(m_current, m_buffer, m_readValues);
        m_state = State::Browse;
        emit rowChanged(m_current);
    } else if (m_state == State::Insert) {
        const int row = m_pending.append(m_rows, m_buffer);
        m_state = State::Browse;
        emit rowsFetched(row, row);
        // The posted row is appended at the end and becomes the current row.
        m_current = row;
        m_bof = false;
        m_eof = false;
        emit currentChanged(m_current);
    }
    m_buffer.clear();
}

void Dataset::cancel() {
    if (m_state == State::Edit || m_state == State::Insert) {
        // Changes posted earlier stay pending; only the open edit or insert is dropped.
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
    // The removal is only pending; the DELETE runs in applyUpdates.
    m_pending.remove(row, m_rows);
    ensureFetched(row); // the next row takes its place
    // With rows 0..4 all fetched, removing row 4 leaves row 3 current; removing the only row gives
    // -1 and eof.
    m_current = std::min(row, fetchedRowCount() - 1);
    m_bof = m_current <= 0;
    m_eof = m_current < 0;
    emit rowRemoved(row);
    emit currentChanged(m_current);
}

bool Dataset::hasPendingUpdates() const {
    return !m_pending.isEmpty() || m_state == State::Edit || m_state == State::Insert;
}

void Dataset::applyUpdates() {
    requireOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    if (m_pending.isEmpty())
        return;
    // Nothing pending is forgotten before the whole transaction is stored.
    const std::vector<PendingChanges::Write> writes = m_pending.writes(m_rows);
    std::vector<std::pair<int, qint64>> inserted;
    connection().writeTransaction([&] {
        // Emptied each time the work starts, so it only holds keys written by the run that stored.
        inserted.clear();
        const bool recording = connection().recorder() && ChangeLog::recordsTable(m_table);
        std::vector<ChangeRow> log;
        for (const PendingChanges::Write& write : writes) {
            if (write.kind == PendingChanges::Write::Kind::Delete) {
                // The log entry is made before the DELETE, while storedEmployee can still read the
                // row.
                if (recording)
                    log.push_back(
                        ChangeLog::removed(m_table, write.rowid, storedEmployee(write.rowid)));
                m_source->write(
                    QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(m_table)),
                    {QVariant(write.rowid)}, true);
            } else if (write.kind == PendingChanges::Write::Kind::Insert) {
                // Rowid 0: an inserted row has none yet; the insert returns its key.
                const qint64 key = applyChange(*write.change, 0);
                inserted.emplace_back(write.row, key);
                if (recording)
                    log.push_back(ChangeLog::added(m_table, key, employeeOf(*write.change, key)));
            } else {
                applyChange(*write.change, write.rowid);
                if (recording)
                    logChanges(log, *write.change, write.rowid);
            }
        }
        // The log is written in the same transaction as the changes, so both are stored or neither
        // is.
        ChangeLog::record(connection(), std::move(log));
    });
    // From now on the rows read as stored.
    m_pending.applied(m_rows, inserted);
}

// Any failure, in assign, post or the write, discards every pending change and closes the dataset
// before the exception goes on.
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

qint64 Dataset::applyChange(const PendingChanges::Change& change, qint64 rowid) {
    // Each guard compares with the source's own comparison, e.g. editing Name and City gives
    // UPDATE "T" SET "Name" = ?, "City" = ? WHERE rowid = ? AND "Name" <op> ? AND "City" <op> ?.
    const QString guard = QStringLiteral(" %1 ?").arg(m_source->sameValue());
    QStringList names;
    QVector<QVariant> values;
    QStringList guards;
    QVector<QVariant> originals;
    // The number column is handled first, so it comes first in names, values, guards and
    // originals.
    const std::optional<std::pair<qint64, QString>> number =
        sealNumber(change, rowid, names, values, guards, originals, guard);
    for (int column = 0; column < m_columns.size(); ++column) {
        const QVariant& v = change.values[column];
        if (column != m_ssnColumn && writesColumn(change, column)) {
            names.append(m_quotedColumns[column]);
            values.append(v);
            if (!change.inserted) {
                // The row must still hold what was read, or another program changed it.
                guards.append(m_quotedColumns[column] + guard);
                originals.append(change.original[column]);
            }
        }
    }
    // An insert with no non-NULL value uses DEFAULT VALUES.
    if (change.inserted) {
        const QString insert =
            names.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoted(m_table), names.join(QLatin1Char(',')),
                           QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        const qint64 key = m_source->insert(insert, values);
        if (number)
            SealedSsn::writePrefixes(connection(), number->first, connection().ssnSight().key,
                                     number->second, true);
        return key;
    }
    if (!names.isEmpty()) {
        // Bound in the order of the statement: new values, the rowid, then the read values of the
        // guards.
        values.append(QVariant(rowid));
        values.append(originals);
        m_source->write(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ? AND %3")
                            .arg(quoted(m_table), names.join(QStringLiteral(" = ?, ")),
                                 guards.join(QStringLiteral(" AND "))),
                        values, true);
    }
    if (number)
        SealedSsn::writePrefixes(connection(), number->first, connection().ssnSight().key,
                                 number->second);
    return 0;
}

std::optional<std::pair<qint64, QString>>
Dataset::sealNumber(const PendingChanges::Change& change, qint64 rowid, QStringList& names,
                    QVector<QVariant>& values, QStringList& guards, QVector<QVariant>& originals,
                    const QString& guard) {
    // Returns the record number and plain number when prefixes must be written; an empty plain
    // number clears them.
    const int column = m_ssnColumn;
    if (column < 0)
        return std::nullopt;
    const SealedSsn::Sight& sight = connection().ssnSight();
    const bool employee = ChangeLog::tableName(m_table) == QLatin1String("Employee");
    const bool writes = writesColumn(change, column);
    const QVariant& stored = change.original.value(column);
    // A plain number the change leaves alone is sealed with it; the guard still names what
    // was read, so a number changed meanwhile is not overwritten.
    const bool reseal = !writes && !change.inserted && employee && sight.holdsKey() &&
                        !stored.isNull() && !SealedSsn::isSealed(stored.toString());
    if (!writes && !reseal)
        return std::nullopt;
    const QVariant plain = writes ? change.values[column] : stored;
    QVariant bound = plain;
    std::optional<std::pair<qint64, QString>> number;
    // Sealing needs the Employee table, a key, a number not yet sealed and a known record number.
    if (employee && sight.holdsKey() && !plain.isNull() && !SealedSsn::isSealed(plain.toString())) {
        // A new row whose record number the file gives itself is stored plain, to be sealed at
        // its next write.
        if (const std::optional<qint64> record = recordNumOf(change, rowid)) {
            bound = SealedSsn::seal(sight.key, plain.toString(), *record);
            number.emplace(*record, plain.toString());
        }
    } else if (employee && writes && !change.inserted) {
        // The number went, or was written plain: its old prefixes must not find the record.
        if (const std::optional<qint64> record = recordNumOf(change, rowid))
            number.emplace(*record, QString());
    }
    names.append(m_quotedColumns[column]);
    values.append(bound);
    if (!change.inserted) {
        guards.append(m_quotedColumns[column] + guard);
        originals.append(stored);
    }
    return number;
}

std::optional<qint64> Dataset::recordNumOf(const PendingChanges::Change& change, qint64 rowid) {
    if (m_recordColumn >= 0)
        if (const std::optional<qint64> record = recordNumber(change.values[m_recordColumn]))
            return record;
    // An inserted row without a RecordNum value has no rowid to look up, so its number stays
    // plain.
    if (rowid <= 0)
        return std::nullopt;
    // A nested dataset on the same connection, opened inside the running write.
    Dataset stored(connection(), QStringLiteral("SealedNumberRecord"));
    stored.setSql(
        QStringLiteral("SELECT RecordNum FROM %1 WHERE rowid = :key").arg(quoted(m_table)));
    stored.setParam(QStringLiteral("key"), rowid);
    stored.open();
    return recordNumber(stored.value(QStringLiteral("RecordNum")));
}

QString Dataset::storedEmployee(qint64 rowid) {
    const QString column = ChangeLog::employeeColumn(m_table);
    // Tables without an employee column give empty text.
    if (column.isEmpty())
        return QString();
    Dataset stored(connection(), QStringLiteral("ChangeLogEmployee"));
    stored.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = :key")
                      .arg(quoted(column), quoted(m_table)));
    stored.setParam(QStringLiteral("key"), rowid);
    stored.open();
    return stored.field(column);
}

QString Dataset::employeeOf(const PendingChanges::Change& change, qint64 rowid) {
    const QString column = ChangeLog::employeeColumn(m_table);
    if (column.isEmpty())
        return QString();
    const int index = fieldIndex(column);
    // The change's own value is used when the dataset has the column; otherwise the stored row is
    // read.
    return index >= 0 ? change.values[index].toString() : storedEmployee(rowid);
}

void Dataset::logChanges(std::vector<ChangeRow>& log, const PendingChanges::Change& change,
                         qint64 rowid) {
    const QString employee = employeeOf(change, rowid);
    // One log row per written column, holding its read and new value.
    for (int column = 0; column < m_columns.size(); ++column)
        if (writesColumn(change, column))
            log.push_back(ChangeLog::changed(m_table, rowid, employee, m_columns[column],
                                             change.original[column], change.values[column]));
}

void Dataset::cancelUpdates() {
    cancel();
    // reshaped is true when rows appear or disappear, so the current row is clamped and announced
    // again.
    const bool reshaped = m_pending.cancel(m_rows);
    if (m_current >= fetchedRowCount())
        m_current = fetchedRowCount() - 1;
    emit rowsReset();
    if (reshaped)
        emit currentChanged(m_current);
}
