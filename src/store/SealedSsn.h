#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

class Connection;

// The SS numbers of Employee as stored: sealed under the data key, bound to their record, with
// keyed hashes of each prefix of their digits beside them (SsnPrefix) for the prefix search.
//
// Stored form: "ssn1:<RecordNum>:<base64 of the sealed digits and hyphens>". Anything else is a
// number as another tool (or an older program) wrote it, read as it is and sealed at its
// record's next write.
namespace SealedSsn {

// The one column that holds a number, wherever a query reads it.
inline constexpr char kColumn[] = "SSNum";
// Where the prefix hashes live.
inline constexpr char kPrefixTable[] = "SsnPrefix";
// What a LIKE pattern matches of every sealed value and of no typed number.
inline constexpr char kSealedPattern[] = "ssn1:%";
// Shown for a sealed number when no key is held.
inline constexpr char kNoKeyForm[] = "***-**-****";

// What the account logged in holds: the data key (empty: none) and whether it sees numbers in
// full.
struct Sight {
    QByteArray key;
    bool full = true;
    bool holdsKey() const { return !key.isEmpty(); }
};

bool isSealed(const QString& stored);
// The record number a sealed value names; nothing when it names none.
std::optional<qint64> recordOf(const QString& stored);
// Throws std::invalid_argument for a key of the wrong length.
QString seal(const QByteArray& key, const QString& plain, qint64 recordNum);
// The number sealed in stored; nothing when it was altered, moved to another record or sealed
// under another key.
std::optional<QString> open(const QByteArray& key, const QString& stored);

// "***-**-6789".
QString masked(const QString& plain);
// The number as the sight shows a stored value; `rowRecord` is the record number of the row it
// was read with, when the row has one. Throws DbError naming the record when a sealed value
// does not open (or names another record).
QString shown(const Sight& sight, const QString& stored, std::optional<qint64> rowRecord = {});
QString unreadableMessage(const QString& record);

// The digits of a number or a typed search term, hyphens and anything else dropped.
QString digitsOf(const QString& text);
// The keyed hash of one prefix of digits; the hash key is derived from the data key, so the
// data key itself never keys a hash.
qint64 prefixHash(const QByteArray& dataKey, const QString& digits);
// The hashes of every prefix (1 to 9 digits) of a number's digits.
QVector<qint64> prefixHashes(const QByteArray& dataKey, const QString& plain);

// Replaces the prefix rows of a record with those of the number (none for an empty one). Runs
// inside the write transaction of the number's write. A record added in that transaction has
// none to replace (its employee's removal took any earlier ones), so newRecord skips the look.
void writePrefixes(Connection& connection, qint64 recordNum, const QByteArray& dataKey,
                   const QString& plain, bool newRecord = false);

// Employees whose stored number is not sealed.
qint64 plainCount(Connection& connection);
// Seals every plain number of Employee and writes its prefix rows, in one write transaction;
// gives how many were sealed. For the upgrade of an older database, the sample data and the
// benchmark.
qint64 sealPlainNumbers(Connection& connection, const QByteArray& dataKey);
// Whether any number of Employee is stored plain; answered from the index on SSNum.
bool anyPlain(Connection& connection);
// Rewrites the file so that nothing removed from it (a plain number) is left in a free page of
// it or its write-ahead log: VACUUM with secure_delete, then the log checkpointed and emptied.
// Closes the connection's datasets first. Not for a server.
void clearFreePages(Connection& connection);

} // namespace SealedSsn
