#pragma once

#include "store/RowSource.h"
#include "store/ServerLink.h"

#include <optional>
#include <vector>

// A dataset's rows and writes on the office's database server, through libpq. A keyed query
// reads every key at once (or, when the dataset asks, a page of keys at a time) and the rows by
// key, a batch at a time, as they are shown; any other
// query is read from a cursor kept past its statement, so the server holds no lock while the
// clerk looks.
class ServerRowSource final : public RowSource {
public:
    using RowSource::RowSource;
    ~ServerRowSource() override;

    Columns open(const QString& sql, RowCache& rows) override;
    bool fetch(RowCache& rows, bool decode) override;
    bool allFetched() const override { return rowsLeft() == 0; }
    QByteArray read(const RowCache& rows, int row) override;
    // Reads hold no snapshot on the server, and a lost connection takes the cursor with it.
    void suspend() override {}
    void detach() override {}

    int exec(const QString& sql) override;
    void write(const QString& sql, const QVector<QVariant>& values, bool expectRow) override;
    qint64 insert(const QString& sql, const QVector<QVariant>& values) override;
    QLatin1String sameValue() const override { return QLatin1String("IS NOT DISTINCT FROM"); }
    std::unique_ptr<RowStream> stream(const QString& sql) override;

private:
    int rowsLeft() const;
    // For a dataset that reads its keys as needed: whether the query is in its key's order, and
    // so can be read a page of keys at a time (m_keyPage).
    bool pageKeys(const QString& table, const QString& rest);
    // Reads the next page of keys; after is the last key read, none for the first page.
    void readKeyPage(std::optional<qint64> after);
    void fetchFromCursor(int count);
    void closeCursor();
    // Keeps the rows read by key (the batch query's result) at their positions; a key the
    // result lacks (the row was removed) reads as empty.
    void rememberRows(const RowCache& cache, const ServerResult& rows,
                      const std::vector<qint64>& keys, const std::vector<int>& positions) const;
    // Runs one write with positional values; gives the result.
    ServerResult run(const QString& sql, const QVector<QVariant>& values, bool expectRow);

    bool m_keyed = false;
    // The rows of an unkeyed query, handed out as they are fetched.
    ServerResult m_result;
    int m_nextRow = 0;
    // Where the rest of those rows wait on the server (a cursor that holds no lock); empty
    // once every row has been fetched and the cursor closed.
    QByteArray m_cursor;
    // Every key of a keyed query in result order, handed out as rows are fetched; the rows
    // themselves are read by key when shown.
    std::vector<qint64> m_keys;
    size_t m_nextKey = 0;
    // Reading keys a page at a time: the query's parts (after: the condition of the keys past
    // ":vardeen_after"), the last key read and whether the server has more.
    struct KeyPage {
        QString table;
        QString where;
        QString after;
        QString order;
    } m_keyPage;
    qint64 m_lastKey = 0;
    bool m_morePages = false;
    QByteArray m_batchSql;
    // The result column behind each column the dataset shows.
    std::vector<int> m_sources;
    int m_columns = 0;
};
