#pragma once

#include "store/ChangeChain.h"

#include <QDateTime>
#include <optional>
#include <vector>

class Connection;

// The append-only record of who changed what. Rows are added inside the write transaction of
// the change they describe, so a change and its rows are stored together or not at all.
namespace ChangeLog {

// Adds rows after the last one, numbering and chaining them (their seq, previousHash and hash
// are set here; `at` is set from `now`, in UTC). Must run inside Connection::writeTransaction,
// which also keeps two desks from appending at once. Throws DbError when a row cannot be written.
void append(Connection& connection, const QDateTime& now, std::vector<ChangeRow> rows);

struct Verdict {
    qint64 rowsRead = 0;
    std::optional<ChangeChain::Break> firstBreak;
};
// Reads the whole log once, in order, holding one row at a time.
Verdict verify(Connection& connection);

// "yyyy-MM-ddTHH:mm:ss.zzzZ": sorts as the times do.
QString timeText(const QDateTime& time);

} // namespace ChangeLog
