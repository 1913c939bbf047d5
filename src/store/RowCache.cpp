/*
 * Holds a dataset's rows either as packed bytes or as rowids with a bounded cache of decoded rows.
 * m_decodedOrder lists the remembered positions oldest first and stays in step with the m_decoded
 * hash.
 */
#include "store/RowCache.h"

#include <algorithm>

void RowCache::reset(bool keyed) {
    m_keyed = keyed;
    m_rowids.clear();
    // shrink_to_fit returns the memory of a long previous query, not just its rows.
    m_rowids.shrink_to_fit();
    m_packed.clear();
    m_packed.shrink_to_fit();
    forgetDecoded();
}

void RowCache::removeKey(int row) {
    m_rowids.erase(m_rowids.begin() + row);
    forgetDecoded();
}

void RowCache::insertKey(int row, qint64 rowid) {
    // A position past the end puts the row last: e.g. row 9 into 6 keys goes at position 6.
    const size_t at = std::min(size_t(row), m_rowids.size());
    m_rowids.insert(m_rowids.begin() + qsizetype(at), rowid);
}

const QByteArray* RowCache::decoded(int row) const {
    const auto it = m_decoded.constFind(row);
    return it == m_decoded.constEnd() ? nullptr : &it.value();
}

void RowCache::remember(int row, QByteArray packed) const {
    // Replacing a remembered row keeps its place in the order, so it is not treated as newer.
    if (!m_decoded.contains(row))
        m_decodedOrder.push_back(row);
    m_decoded.insert(row, std::move(packed));
    while (m_decodedOrder.size() > size_t(kDecodedRows)) {
        m_decoded.remove(m_decodedOrder.front());
        m_decodedOrder.pop_front();
    }
}

void RowCache::forget(int row) {
    if (m_decoded.remove(row) > 0)
        m_decodedOrder.erase(std::find(m_decodedOrder.begin(), m_decodedOrder.end(), row));
}

void RowCache::forgetDecoded() {
    m_decoded.clear();
    m_decodedOrder.clear();
}
