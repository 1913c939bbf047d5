#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class Connection;

// Where the key the SS numbers are sealed with comes from. One random data key per database,
// kept only wrapped (sealed): once per account under a key derived from its password, and once
// under the recovery key, which is shown once to the Administrator who made the ring. A wrap is
// bound to its holder, so one copied to another account does not open. The writes here run
// inside the caller's write transaction and are not entered in the change log: the account's
// own write is, and a wrap is no one's business to read.
namespace KeyRing {

// The recovery key's row; accounts are held by their row in Setup (rowid, or rowkey on a
// server), so a changed user name keeps its wrap.
constexpr qint64 kRecoveryHolder = 0;
// The recovery key carries 200 random bits: guessing it is out of reach whatever a derivation
// costs, so its derivation is light.
constexpr int kRecoveryIterations = 1000;

// A key that wraps the data key for one holder, derived from its secret with a salt of its own
// (never the login hash's).
struct Wrapping {
    QByteArray salt;
    int iterations = 0;
    QByteArray key;
};
// Derives it with a new random salt.
Wrapping wrappingFor(const QString& secret, int iterations);

// One stored row. An empty sealed is an account that holds no key yet and has not been told.
struct Row {
    qint64 holder = 0;
    QString salt;
    qint64 iterations = 0;
    QString sealed;
};
Row wrap(qint64 holder, const QByteArray& dataKey, const Wrapping& wrapping);

// A new ring for a database's first account: the data key, the recovery key's text (to be shown
// once and never stored) and the rows that hold them.
struct Fresh {
    QByteArray dataKey;
    QString recoveryKey;
    std::vector<Row> rows;
};
Fresh fresh(qint64 account, const QString& password, int iterations);

// Whether the database holds a ring (its recovery row); false without the table.
bool exists(Connection& connection);
// Writes the rows, each replacing its holder's.
void store(Connection& connection, const std::vector<Row>& rows);
// Makes a ring for an older database at an Administrator's log-in, unless another desk made one
// meanwhile (then nothing). Every other account is left without a key, to be told once.
std::optional<Fresh> createFor(Connection& connection, qint64 account, const QString& password,
                               int iterations);
// The account holds no key from now on (its password was set by a session without one) and is
// told so at its next log-in.
void leaveWithoutKey(Connection& connection, qint64 account);
// A deleted account's wrap.
void drop(Connection& connection, qint64 account);
// The account was told it holds no key; it is not told again.
void forgetNotice(Connection& connection, qint64 account);

struct Unlocked {
    enum class Status {
        Opened,      // dataKey holds the key
        NoRing,      // the database holds no ring (yet)
        NoKey,       // the account holds no wrap
        NoKeyNotice, // the account holds no wrap and is to be told so, once
        Damaged,     // the wrap does not open with the password that passed the log-in
    };
    Status status = Status::NoRing;
    QByteArray dataKey;
};
// The data key with the account's password; one derivation.
Unlocked unlock(Connection& connection, qint64 account, const QString& password);
// The data key with the recovery key as typed; nothing when it does not open the ring.
std::optional<QByteArray> openWithRecoveryKey(Connection& connection, const QString& typed);

// 40 characters of an alphabet without I, L, O and U, in eight groups of five.
QString newRecoveryKey();
// The typed key as derived from: case, blanks and hyphens do not matter, O reads as 0 and I or
// L as 1. Nothing when it cannot be a recovery key.
std::optional<QString> recoveryKeyText(const QString& typed);

// The box that presents a new recovery key: the one place its text is shown.
QString recoveryKeyMessage(const QString& recoveryKey);
QString damagedMessage(const QString& user);
QString noKeyNotice();

} // namespace KeyRing
