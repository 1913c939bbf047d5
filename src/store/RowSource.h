#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class Connection;
class Dataset;
class RowCache;

// A dataset's query stepped once, in the dataset's order, one row at a time (an export, a
// printed report).
class RowStream {
public:
    virtual ~RowStream() = default;
    virtual int columnCount() const = 0;
    // The name a column has in the dataset's query.
    virtual QString columnName(int column) const = 0;
    // Steps to the next row; false after the last. Throws DbError.
    virtual bool next() = 0;
    // A cell of the current row as UTF-8, the text the dataset's value of it gives (NULL as
    // empty). The view is valid until the next call; scratch may hold its bytes.
    virtual QByteArrayView utf8(int column, QByteArray& scratch) const = 0;
};

// Where a dataset's rows come from and its writes go: the database file or the server. The
// dataset picks one by its connection's engine when it opens and keeps the rows it is handed
// in its RowCache.
class RowSource {
public:
    // The parameters (lower-case names) are the dataset's, read whenever a statement is bound.
    RowSource(const Dataset& dataset, const QHash<QString, QVariant>& params)
        : m_dataset(dataset)
        , m_params(params) {}
    virtual ~RowSource() = default;
    RowSource(const RowSource&) = delete;
    RowSource& operator=(const RowSource&) = delete;

    // The source that works on the dataset's connection.
    static std::unique_ptr<RowSource> of(const Dataset& dataset,
                                         const QHash<QString, QVariant>& params);

    // What an opened query shows.
    struct Columns {
        QStringList names;
        QHash<QString, int> index; // lower-case name to column, the first of equal names
        QHash<QString, int> exact; // the same columns by their own spelling, found without
                                   // lower-casing
        QString table;             // the table of a keyed query; empty when unkeyed
        void add(const QString& name) {
            if (!index.contains(name.toLower())) {
                index.insert(name.toLower(), int(names.size()));
                exact.insert(name, int(names.size()));
            }
            names.append(name);
        }
    };
    // Runs the query. The cache is reset to keyed or unkeyed rows, and may be handed decoded
    // rows ahead of their keys; no row is fetched yet.
    virtual Columns open(const QString& sql, RowCache& rows) = 0;
    // Fetches the next row into the cache (a keyed row decoded too when decode says so); false
    // after the last.
    virtual bool fetch(RowCache& rows, bool decode) = 0;
    virtual bool allFetched() const = 0;
    // Reads a keyed row that is not decoded, and remembers it (perhaps with the next rows).
    virtual QByteArray read(const RowCache& rows, int row) = 0;
    // Lets go of the read position, keeping what was fetched; before a write.
    virtual void suspend() = 0;
    // The connection is going away.
    virtual void detach() = 0;

    // A statement that returns no rows; gives the rows changed.
    virtual int exec(const QString& sql) = 0;
    // One write with positional values; with expectRow, changing no row is an error.
    virtual void write(const QString& sql, const QVector<QVariant>& values, bool expectRow) = 0;
    // An INSERT; gives the new row's rowid.
    virtual qint64 insert(const QString& sql, const QVector<QVariant>& values) = 0;
    // How a guard says a column still holds a value: "<column> <this> ?", NULL equal to NULL.
    virtual QLatin1String sameValue() const = 0;
    // The query run again for one pass in order.
    virtual std::unique_ptr<RowStream> stream(const QString& sql) = 0;

protected:
    Connection& connection() const;

    const Dataset& m_dataset;
    const QHash<QString, QVariant>& m_params;
};
