#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

#include "store/PendingChanges.h"
#include "store/RowCache.h"

class Connection;
struct ChangeRow;
class RowSource;
class RowStream;

// A reusable query on one connection: SQL text, named parameters, rows fetched as they are
// needed, a current row, fields read by name without regard to letter case, and the record
// write (edit or append, assign, post, apply as one INSERT or UPDATE per changed row).
//
// Reading a NULL gives empty text; assigning empty text stores NULL. A plain single-table
// SELECT carries each row's rowid, by which an UPDATE names exactly that row. Such a keyed
// query keeps only the rowid of a row it steps past and reads the row again by rowid when it is
// shown, so a long list costs eight bytes a row.
//
// The dataset coordinates: its rows come from a RowSource of the connection's engine (the file
// or the server), are kept in a RowCache, and its changes wait in PendingChanges until applied.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    Dataset(Connection& connection, const QString& name, QObject* parent = nullptr);
    ~Dataset() override;

    void setSql(const QString& sql);
    QString sql() const { return m_sql; }
    void clearSql() { setSql(QString()); }
    // For a long list in the order of its table's key (ORDER BY the key, nothing after it): on
    // a server its keys are read a page at a time as the rows are fetched, instead of every key
    // at opening. Another query, and the file, which steps its statement as needed anyway, read
    // as usual. Takes effect at the next open().
    void setKeysAsNeeded(bool asNeeded) { m_keysAsNeeded = asNeeded; }
    bool keysAsNeeded() const { return m_keysAsNeeded; }
    // name without the leading ':'; parameters are matched without regard to letter case.
    void setParam(const QString& name, const QVariant& value);

    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    // Runs a statement that returns no rows (UPDATE, DELETE, INSERT); gives the rows changed.
    int execSql();
    // Runs a statement that names one stored row (by rowid); changing no row is an error, as
    // the row was removed meanwhile.
    void execRowSql();
    // The error of a write by rowid that found its row changed or removed by another program.
    static QString changedMeanwhileMessage();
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
    int fetchedRowCount() const { return rowCount(); }
    bool allFetched() const;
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

    // A record as the clerk was shown it: its values by lower-case column name.
    using ShownRow = QHash<QString, QVariant>;
    // The current row (in edit mode: as assigned so far).
    ShownRow shownRow() const;

    // Editing. edit() on a dataset without a current row appends instead.
    void edit();
    // edit() of the current row as the clerk was shown it, which may be older than what is
    // stored now: a write then changes only the columns assigned another value than shown, and
    // is refused when one of them no longer holds its shown value. A column that another desk
    // changed meanwhile and the clerk left alone keeps the other desk's value.
    void editAsShown(const ShownRow& shown);
    void append();
    void setField(const QString& name, const QVariant& value);
    void post();
    void cancel();
    // Removes the current row, pending: applyUpdates() deletes it by rowid, cancelUpdates()
    // brings it back. An appended row not yet applied is just dropped; an edit in progress is
    // cancelled first. The next row (or the new last) becomes current.
    void remove();
    // Sends every pending removal, then every posted change, to the database (one DELETE,
    // INSERT or UPDATE per row) as one transaction: all are stored, or on a failure none is and
    // all stay pending. An UPDATE or DELETE whose row was changed or removed meanwhile (its
    // changed columns no longer hold what was read) fails.
    void applyUpdates();
    void cancelUpdates();
    // One record write: runs the assignments, posts and applies. When anything throws, the edit
    // is cancelled, every pending change dropped and the dataset closed before the error goes
    // on, so a refused row cannot ride along with the next write on this dataset.
    void applyOrDiscard(const std::function<void()>& assign = {});
    bool hasPendingUpdates() const;
    bool isUpdatable() const { return !m_table.isEmpty(); }

    // The connection is going away.
    void detachFromConnection();
    // Lets go of the statement and its read position, keeping every row read so far; the
    // query runs again, past those rows, when more are needed. Before a write and when the
    // connection's handle is replaced.
    void suspend();

    // The query run again for one pass in order, its rows as the dataset shows them, on a
    // statement (or a server link) of its own: for a caller that steps every row once and keeps
    // none (an export, a printed report).
    std::unique_ptr<RowStream> rowStream();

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
    int rowCount() const { return m_rows.rowCount(); }
    QVariant cell(int row, int column) const;
    QVariant storedCell(int row, int column) const;
    // An SS number as the connection's sight shows it; throws DbError when a sealed one does
    // not open. `row` names the row it belongs to (-1: the row in edit).
    QVariant shownNumber(const QVariant& stored, int row) const;
    // For a write of Employee: the SS number column sealed before it is bound, and a plain one
    // the change leaves alone sealed in the same UPDATE. Gives the record number and the plain
    // number written, whose prefix rows follow the write (an empty number: none).
    std::optional<std::pair<qint64, QString>>
    sealNumber(const PendingChanges::Change& change, qint64 rowid, QStringList& names,
               QVector<QVariant>& values, QStringList& guards, QVector<QVariant>& originals,
               const QString& guard);
    std::optional<qint64> recordNumOf(const PendingChanges::Change& change, qint64 rowid);
    QVector<QVariant> rowValues(int row) const;
    // The packed cells of a row as stored: a fetched row of an unkeyed query, or a keyed row
    // decoded from the statement or read again by its rowid.
    QByteArray packedRow(int row) const;
    bool fetchRow(bool decode);
    void ensureFetched(int row);
    // Shows the first row of a query just run.
    void showFirstRow();
    void setCurrent(int row);
    void requireOpen() const;
    void requireUpdatable() const;
    int requireField(const QString& name) const;
    // Sends one pending change; gives the new rowid of an inserted row, else 0.
    qint64 applyChange(const PendingChanges::Change& change, qint64 rowid);
    // For the change log: the employee a stored row belongs to (read from the table), that of
    // a changed row (its value as written where the query has the column), and a row per
    // column a change writes.
    QString storedEmployee(qint64 rowid);
    QString employeeOf(const PendingChanges::Change& change, qint64 rowid);
    void logChanges(std::vector<ChangeRow>& log, const PendingChanges::Change& change,
                    qint64 rowid);

    Connection* m_connection;
    QString m_sql;
    QHash<QString, QVariant> m_params; // keyed by lower-case name
    QStringList m_columns;
    QStringList m_quotedColumns;       // as SQL names them, for the writes of every row
    QHash<QString, int> m_columnIndex; // lower-case name to column
    QHash<QString, int> m_exactIndex;  // the same, by the result's own spelling
    QString m_table;
    // The SS number column and the record number column; -1 when the query has none.
    int m_ssnColumn = -1;
    int m_recordColumn = -1;

    // The file's or the server's side of the query, chosen at open; null while closed.
    std::unique_ptr<RowSource> m_source;
    RowCache m_rows;
    PendingChanges m_pending;

    int m_current = -1;
    bool m_keysAsNeeded = false;
    bool m_bof = true;
    bool m_eof = true;
    State m_state = State::Inactive;
    QVector<QVariant> m_buffer;
    // The edited row's values as read (or as shown), which the write compares and guards with.
    QVector<QVariant> m_readValues;
};
