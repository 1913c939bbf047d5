#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

class Dataset;
class RowStream;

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
    // The file's statement or the server's cursor.
    std::unique_ptr<RowStream> m_stream;
    int m_columns = 0;
};
