#pragma once

#include "store/RowSource.h"
#include "store/SqliteStatement.h"

// A dataset's rows and writes on the database file. The query's statement is stepped only as
// far as rows are needed; a keyed row not decoded is read again by its rowid on a statement
// reset at once, so it holds no lock.
class SqliteRowSource final : public RowSource {
public:
    using RowSource::RowSource;

    Columns open(const QString& sql, RowCache& rows) override;
    bool fetch(RowCache& rows, bool decode) override;
    bool allFetched() const override { return !m_stmt && !m_suspended; }
    QByteArray read(const RowCache& rows, int row) override;
    void suspend() override;
    void detach() override;

    int exec(const QString& sql) override;
    void write(const QString& sql, const QVector<QVariant>& values, bool expectRow) override;
    qint64 insert(const QString& sql, const QVector<QVariant>& values) override;
    QLatin1String sameValue() const override { return QLatin1String("IS"); }
    std::unique_ptr<RowStream> stream(const QString& sql) override;

private:
    // Prepared in the connection's transaction, the dataset's parameters bound.
    SqliteStatement prepare(const QString& sql);
    // Runs the query again (after suspend) past the rows stepped already.
    void resume();

    // The statement as it runs, the rows it has stepped, and whether it was let go (suspend).
    SqliteStatement m_stmt;
    QString m_runSql;
    int m_stepped = 0;
    bool m_suspended = false;
    int m_columns = 0;
    QString m_rereadSql;
    SqliteStatement m_reread;
};
