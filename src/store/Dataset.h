#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

class Connection;
struct sqlite3_stmt;

// A reusable query on one connection: SQL text, named parameters, rows fetched as they are
// needed, a current row, fields read by name without regard to letter case, and the record
// write (edit or append, assign, post, apply as one INSERT or UPDATE per changed row).
//
// Reading a NULL gives empty text; assigning empty text stores NULL. A plain single-table
// SELECT carries each row's rowid, by which an UPDATE names exactly that row.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    Dataset(Connection& connection, const QString& name, QObject* parent = nullptr);
    ~Dataset() override;

    void setSql(const QString& sql);
    QString sql() const { return m_sql; }
    void clearSql() { setSql(QString()); }
    // name without the leading ':'; parameters are matched without regard to letter case.
    void setParam(const QString& name, const QVariant& value);

    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    // Runs a statement that returns no rows (UPDATE, DELETE, INSERT).
    void execSql();
    State state() const { return m_state; }
    Connection& connection() const;

    // Navigation. Rows are fetched from the statement only as far as a move needs them.
    bool isEmpty() const;
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    int currentRow() const { return m_current; }
    // The current row's identity in its table (SQLite's rowid); 0 when there is no current
    // row or the query carries none (joins, aggregates).
    long long rowId() const;
    void first();
    void next();
    void prior();
    void last();
    void moveTo(int row);
    // Runs the query again and stays on the same row position where it still exists.
    void refresh();
    int fetchedRowCount() const { return int(m_rows.size()); }
    bool allFetched() const { return m_stmt == nullptr; }
    void fetchMore(int count);

    // Fields of the current row.
    int fieldCount() const { return int(m_columns.size()); }
    QString fieldName(int column) const { return m_columns.value(column); }
    QStringList fieldNames() const { return m_columns; }
    int fieldIndex(const QString& name) const;
    QString field(const QString& name) const;
    QVariant value(const QString& name) const;
    bool isNull(const QString& name) const { return value(name).isNull(); }
    QVariant valueAt(int row, int column) const;

    // Editing. edit() on a dataset without a current row appends instead.
    void edit();
    void append();
    void setField(const QString& name, const QVariant& value);
    void post();
    void cancel();
    // Takes the current row out of the rows; applyUpdates() deletes it from the table by its
    // rowid, cancelUpdates() puts it back. A row appended and not yet applied is just dropped.
    void remove();
    // Sends every posted change to the database, removals first; a failure leaves the rest
    // pending.
    void applyUpdates();
    void cancelUpdates();
    bool hasPendingUpdates() const;
    bool isUpdatable() const { return !m_table.isEmpty(); }

    // The connection is going away.
    void detachFromConnection();

signals:
    void opened();
    void closed();
    void rowsFetched(int first, int last);
    void currentChanged(int row);
    void rowChanged(int row);
    // Rows were dropped or reordered: views must reset.
    void rowsReset();
    // remove() took the row out; the rows after it moved up by one.
    void rowRemoved(int row);

private:
    enum class RowState { Clean, Modified, Inserted };
    struct Row {
        // As fetched: one allocation per row, decoded cell by cell (see packRow()).
        QByteArray packed;
        // Set once the row is edited or appended; it then wins over packed.
        QVector<QVariant> values;
        QVector<QVariant> original;
        long long rowid = 0;
        RowState state = RowState::Clean;
    };

    QVariant cell(const Row& row, int column) const;
    QVector<QVariant> rowValues(const Row& row) const;
    sqlite3_stmt* prepare(const QString& sql);
    void bindParams(sqlite3_stmt* stmt);
    bool fetchRow();
    void ensureFetched(int row);
    void setCurrent(int row);
    void requireOpen() const;
    void requireUpdatable() const;
    int requireField(const QString& name) const;
    void applyRow(Row& row);
    void finalizeStatement();

    Connection* m_connection;
    QString m_sql;
    QHash<QString, QVariant> m_params; // keyed by lower-case name
    sqlite3_stmt* m_stmt = nullptr;
    QStringList m_columns;
    QHash<QString, int> m_columnIndex; // lower-case name to column
    bool m_hasRowid = false;
    QString m_table;
    std::vector<Row> m_rows;
    // Rows taken out by remove() and not yet deleted, each with the position it had, in the
    // order removed (so cancelUpdates() can put them back in reverse).
    struct Removed {
        int position;
        Row row;
    };
    std::vector<Removed> m_removed;
    void applyRemovals();
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    State m_state = State::Inactive;
    QVector<QVariant> m_buffer;
};
