#pragma once

#include <QVariant>
#include <QVector>
#include <map>
#include <utility>
#include <vector>

class RowCache;

// A keyed dataset's changes not yet sent: edited and appended rows by position, and removed
// rows. They keep step with the rows of the cache they were made on: a removal takes the row
// out of it and moves the changes after it up; cancelling puts the cache back as it was read.
class PendingChanges {
public:
    // A row with a pending change: edited (values and the values as read) or appended.
    struct Change {
        QVector<QVariant> values;
        QVector<QVariant> original;
        bool inserted = false;
    };
    // One statement of an apply, in the order they are sent.
    struct Write {
        enum class Kind { Delete, Insert, Update };
        Kind kind;
        int row;              // the position the row has (a deleted row: had when it was removed)
        qint64 rowid;         // 0 for an insert
        const Change* change; // null for a delete
    };

    bool isEmpty() const { return m_changes.empty() && m_removed.empty(); }
    // The pending change of a row, or null.
    const Change* find(int row) const;

    // An edit of a stored row posted: the first edit keeps the values as read, a later one
    // only changes the values.
    void edit(int row, const QVector<QVariant>& values, const QVector<QVariant>& original);
    // A new row after every row of the cache; gives its position.
    int append(RowCache& rows, const QVector<QVariant>& values);
    // Takes the row out of the cache. A stored row is deleted when applied; an appended one
    // is just dropped with its values.
    void remove(int row, RowCache& rows);

    // Every removed row's DELETE, in the order removed, then each changed row's INSERT or
    // UPDATE, in row order.
    std::vector<Write> writes(const RowCache& rows) const;
    // Everything was stored: appended rows take their new rowids (by position), and each
    // changed row reads as stored again.
    void applied(RowCache& rows, const std::vector<std::pair<int, qint64>>& inserted);
    // Drops every change: appended rows go, removed rows come back where they were (the last
    // removed first). Gives whether the cache's rows changed.
    bool cancel(RowCache& rows);
    void clear();

private:
    std::map<int, Change> m_changes;
    // Position and rowid of each removed row, in order.
    std::vector<std::pair<int, qint64>> m_removed;
};
