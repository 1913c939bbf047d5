#pragma once

#include <QByteArray>
#include <QHash>
#include <deque>
#include <vector>

// The rows a dataset keeps of its query, as packed rows (RowPacking).
//
// An unkeyed query keeps every row it has stepped, packed. A keyed query (a plain single-table
// SELECT) keeps the rowid of each row in result order, 0 for an appended row not yet stored,
// and a bounded set of decoded rows by position: a row read again is remembered, the oldest
// remembered row is dropped first. So a long keyed list costs eight bytes a row.
class RowCache {
public:
    // More than the 1000 rows a grid measures, column by column, to size its columns to their
    // contents, so measuring reads each row once.
    static constexpr int kDecodedRows = 1024;

    // Forgets every row; the next rows are keyed or packed as said.
    void reset(bool keyed);
    bool isKeyed() const { return m_keyed; }
    int rowCount() const { return int(m_keyed ? m_rowids.size() : m_packed.size()); }

    // An unkeyed row as stepped.
    void appendPacked(QByteArray packed) { m_packed.push_back(std::move(packed)); }
    const QByteArray& packed(int row) const { return m_packed[size_t(row)]; }

    // Keyed rows.
    void appendKey(qint64 rowid) { m_rowids.push_back(rowid); }
    qint64 rowid(int row) const { return m_rowids[size_t(row)]; }
    void setRowid(int row, qint64 rowid) { m_rowids[size_t(row)] = rowid; }
    // Takes the row out; the rows after it move up by one, and every decoded row is forgotten.
    void removeKey(int row);
    // Puts a row back at a position, or last when the list has grown shorter.
    void insertKey(int row, qint64 rowid);

    // A decoded keyed row, or null; valid until the cache changes.
    const QByteArray* decoded(int row) const;
    bool isDecoded(int row) const { return m_decoded.contains(row); }
    // Keeps a decoded row; past the bound the row remembered longest ago goes. Reading a row
    // is no change of the list, hence const.
    void remember(int row, QByteArray packed) const;
    // The row reads as stored again at its next read.
    void forget(int row);
    void forgetDecoded();

private:
    bool m_keyed = false;
    std::vector<qint64> m_rowids;
    std::vector<QByteArray> m_packed;
    mutable QHash<int, QByteArray> m_decoded;
    mutable std::deque<int> m_decodedOrder;
};
