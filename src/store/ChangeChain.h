#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// One row of the change log as stored. Each row's hash covers the hash of the row before it and
// its own fields, so a row changed or removed afterwards breaks the chain at that point.
struct ChangeRow {
    qint64 seq = 0;
    QString at; // UTC, "yyyy-MM-ddTHH:mm:ss.zzzZ"
    QString user;
    QString action;
    QString table;
    QString recordKey;
    QString idNumber;
    QString field;
    QVariant before; // NULL when there was no value (an added record)
    QVariant after;  // NULL when there is none now (a removed record)
    QString previousHash;
    QString hash;
};

namespace ChangeChain {

// The hash the first row follows.
QString startHash();
// Lower-case hex SHA-256 over the previous hash and the row's fields (not its own hash). Each
// field is length-prefixed and NULL differs from empty text, so no two rows share an encoding.
QString hashOf(const ChangeRow& row);

// Where a chain read in order stops being whole.
struct Break {
    qint64 seq = 0;
    QString reason;
};

// Checks rows as they are read, in order of seq, holding nothing but the last row.
class Check {
public:
    // The first break is kept; rows after it are not looked at.
    void feed(const ChangeRow& row);
    const std::optional<Break>& firstBreak() const { return m_break; }
    qint64 rowsRead() const { return m_rows; }

private:
    QString m_lastHash = startHash();
    qint64 m_lastSeq = 0;
    qint64 m_rows = 0;
    std::optional<Break> m_break;
};

} // namespace ChangeChain
