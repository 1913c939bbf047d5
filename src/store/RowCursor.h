#pragma once

#include "store/ServerLink.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <vector>

class Dataset;
struct ServerRowStream;
struct sqlite3_stmt;

// A dataset's query stepped once from the start on a statement of its own, holding one row at
// a time: a whole list can be written out (an export) without the dataset keeping its rows.
// The rows come in the dataset's order and read as its cells do.
class RowCursor {
public:
    explicit RowCursor(Dataset& dataset);
    ~RowCursor();
    RowCursor(const RowCursor&) = delete;
    RowCursor& operator=(const RowCursor&) = delete;

    int columnCount() const { return m_columns; }
    // Steps to the next row; false after the last. Throws DbError.
    bool next();
    // A cell of the current row as UTF-8, the text the dataset's value of it gives (NULL as
    // empty). The view is valid until the next call; scratch may hold its bytes.
    QByteArrayView utf8(int column, QByteArray& scratch) const;
    // The same cell as text.
    QString text(int column) const;

private:
    Dataset& m_dataset;
    sqlite3_stmt* m_stmt = nullptr;
    int m_first = 0;
    int m_columns = 0;
    // On a server: the rows a batch at a time.
    std::unique_ptr<ServerRowStream> m_stream;
};
