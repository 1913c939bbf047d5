/*
 * Keeps a dataset's unsent edits, appends and removals by row position, in step with the RowCache.
 * remove shifts later positions up. writes turns the state into DELETE, INSERT and UPDATE
 * statements. applied stores the new rowids, and cancel rebuilds the cache's keys as read.
 * m_changes holds current positions; m_removed holds each position as it was at that removal.
 */
#include "store/PendingChanges.h"

#include "store/RowCache.h"

#include <algorithm>

const PendingChanges::Change* PendingChanges::find(int row) const {
    // Most lists have nothing pending: no lookup on the path of every cell then.
    if (m_changes.empty())
        return nullptr;
    const auto it = m_changes.find(row);
    return it == m_changes.end() ? nullptr : &it->second;
}

void PendingChanges::edit(int row, const QVector<QVariant>& values,
                          const QVector<QVariant>& original) {
    auto it = m_changes.find(row);
    if (it == m_changes.end())
        m_changes.emplace(row, Change{values, original, false});
    else
        it->second.values = values;
}

int PendingChanges::append(RowCache& rows, const QVector<QVariant>& values) {
    const int row = rows.rowCount();
    // Rowid 0 marks the row as not yet stored until applied gives it one.
    rows.appendKey(0);
    m_changes.emplace(row, Change{values, {}, true});
    return row;
}

void PendingChanges::remove(int row, RowCache& rows) {
    const auto change = m_changes.find(row);
    const bool inserted = change != m_changes.end() && change->second.inserted;
    // An appended row leaves no DELETE, since it was never stored.
    if (!inserted)
        m_removed.emplace_back(row, rows.rowid(row));
    // The rows after it move up by one, and with them their pending changes.
    std::map<int, Change> shifted;
    // Example: changes at 2, 5 and 7 with row 5 removed leave changes at 2 and 6; the change at 5
    // is dropped.
    for (auto& [position, pending] : m_changes)
        if (position != row)
            shifted.emplace(position > row ? position - 1 : position, std::move(pending));
    m_changes = std::move(shifted);
    rows.removeKey(row);
}

std::vector<PendingChanges::Write> PendingChanges::writes(const RowCache& rows) const {
    std::vector<Write> out;
    out.reserve(m_removed.size() + m_changes.size());
    for (const auto& [row, rowid] : m_removed)
        out.push_back({Write::Kind::Delete, row, rowid, nullptr});
    for (const auto& [row, change] : m_changes)
        out.push_back({change.inserted ? Write::Kind::Insert : Write::Kind::Update, row,
                       change.inserted ? 0 : rows.rowid(row), &change});
    return out;
}

void PendingChanges::applied(RowCache& rows, const std::vector<std::pair<int, qint64>>& inserted) {
    for (const auto& [row, rowid] : inserted)
        rows.setRowid(row, rowid);
    // Dropping the decoded copy makes each changed row be read from the store next time.
    for (const auto& entry : m_changes)
        rows.forget(entry.first);
    clear();
}

bool PendingChanges::cancel(RowCache& rows) {
    const bool reshaped =
        !m_removed.empty() || std::any_of(m_changes.begin(), m_changes.end(),
                                          [](const auto& entry) { return entry.second.inserted; });
    // Appended rows go (they stand after every fetched row), then removed rows come back where
    // they were, the last removed first.
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it)
        if (it->second.inserted)
            rows.removeKey(it->first);
    // Replaying in reverse undoes the shifts, because each recorded position was valid when that
    // row was removed.
    for (auto it = m_removed.rbegin(); it != m_removed.rend(); ++it)
        rows.insertKey(it->first, it->second);
    clear();
    // insertKey keeps decoded rows, so they are dropped here whenever rows moved.
    if (reshaped)
        rows.forgetDecoded();
    return reshaped;
}

void PendingChanges::clear() {
    m_changes.clear();
    m_removed.clear();
}
