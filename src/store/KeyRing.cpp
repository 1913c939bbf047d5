/*
 * Keeps one random data key sealed once for each account under that account's password, and once
 * more under a recovery key, as rows of the KeyRing table that hold a base64 salt, an iteration
 * count and the sealed key. fresh makes the data key, the recovery key and those two rows.
 * createFor writes them in one write transaction, together with an empty row for every other
 * account in Setup. unlock opens an account's row with its password, and openWithRecoveryKey opens
 * the recovery row. A row without a sealed key marks an account left without the key, and the
 * recovery row's presence is what exists tests.
 */
#include "store/KeyRing.h"

#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/PasswordHash.h"
#include "store/SchemaUpgrade.h"
#include "store/Sealing.h"

#include <cstring>

namespace {

constexpr int kSaltBytes = 16;
// Crockford's base 32: no I, L, O or U, so nothing on paper reads as something else.
constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// 25 bytes give 200 bits, and at 5 bits a character that is exactly 40 characters, so no bits are
// left over.
constexpr int kRecoveryBytes = 25; // 200 bits, 40 characters
constexpr int kRecoveryLength = 40;
constexpr int kGroupLength = 5;

// The context is sealed into each row, so a row copied under another holder does not open.
QByteArray contextOf(qint64 holder) {
    return holder == KeyRing::kRecoveryHolder
               ? QByteArrayLiteral("KeyRing/recovery")
               : QByteArrayLiteral("KeyRing/account/") + QByteArray::number(holder);
}

// Malformed text gives nothing rather than partly decoded bytes.
std::optional<QByteArray> strictBase64(const QString& text) {
    const auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

struct Stored {
    bool found = false;
    KeyRing::Row row;
};

// found stays false when the holder has no row; salt and sealed are kept as the stored text.
Stored read(Connection& connection, qint64 holder) {
    Dataset query(connection, QStringLiteral("KeyRingRow"));
    query.setSql(QStringLiteral(
        "SELECT Holder, Salt, Iterations, Sealed FROM KeyRing WHERE Holder = :holder"));
    query.setParam(QStringLiteral("holder"), holder);
    query.open();
    Stored stored;
    if (!query.isEmpty()) {
        stored.found = true;
        stored.row.holder = holder;
        stored.row.salt = query.field(QStringLiteral("Salt"));
        stored.row.iterations = query.value(QStringLiteral("Iterations")).toLongLong();
        stored.row.sealed = query.field(QStringLiteral("Sealed"));
    }
    query.close();
    return stored;
}

// The data key the row holds under the secret; nothing when it does not open (altered, another
// holder's, another secret).
std::optional<QByteArray> open(const KeyRing::Row& row, const QString& secret) {
    // A count outside 1..kMaxIterations is refused before any derivation runs.
    if (row.iterations < 1 || row.iterations > PasswordHash::kMaxIterations)
        return std::nullopt;
    const auto salt = strictBase64(row.salt);
    const auto sealed = strictBase64(row.sealed);
    if (!salt || !sealed || salt->isEmpty())
        return std::nullopt;
    const QByteArray key = Sealing::deriveKey(secret, *salt, int(row.iterations));
    auto dataKey = Sealing::open(key, *sealed, contextOf(row.holder));
    // Anything that opens but is not a full key counts as not opening.
    if (!dataKey || dataKey->size() != Sealing::kKeyBytes)
        return std::nullopt;
    return dataKey;
}

// Values are bound by position as p0, p1 and so on, so the SQL must name its parameters in that
// order.
void run(Connection& connection, const QString& sql, const QVariantList& values) {
    Dataset statement(connection, QStringLiteral("KeyRingWrite"));
    statement.setSql(sql);
    for (int i = 0; i < values.size(); ++i)
        statement.setParam(QStringLiteral("p%1").arg(i), values.at(i));
    statement.execSql();
}

} // namespace

namespace KeyRing {

// Each call draws a new salt, so two wrappings of the same secret give different keys.
Wrapping wrappingFor(const QString& secret, int iterations) {
    Wrapping wrapping;
    wrapping.salt = Sealing::randomBytes(kSaltBytes);
    wrapping.iterations = iterations;
    wrapping.key = Sealing::deriveKey(secret, wrapping.salt, iterations);
    return wrapping;
}

Row wrap(qint64 holder, const QByteArray& dataKey, const Wrapping& wrapping) {
    Row row;
    row.holder = holder;
    row.salt = QString::fromLatin1(wrapping.salt.toBase64());
    row.iterations = wrapping.iterations;
    row.sealed =
        QString::fromLatin1(Sealing::seal(wrapping.key, dataKey, contextOf(holder)).toBase64());
    return row;
}

// The recovery key is derived from its normalized text, so the same key typed later with dashes or
// in lower case gives the same key. The text from newRecoveryKey always passes recoveryKeyText,
// which makes the dereference hold.
Fresh fresh(qint64 account, const QString& password, int iterations) {
    Fresh made;
    made.dataKey = Sealing::randomBytes(Sealing::kKeyBytes);
    made.recoveryKey = newRecoveryKey();
    made.rows.push_back(wrap(account, made.dataKey, wrappingFor(password, iterations)));
    made.rows.push_back(wrap(kRecoveryHolder, made.dataKey,
                             wrappingFor(*recoveryKeyText(made.recoveryKey), kRecoveryIterations)));
    return made;
}

// The recovery row marks the ring as made; without the table there is none.
bool exists(Connection& connection) {
    if (!SchemaUpgrade::shapeOf(connection).keyRing)
        return false;
    Dataset count(connection, QStringLiteral("KeyRingCount"));
    count.setSql(QStringLiteral("SELECT count(*) FROM KeyRing WHERE Holder = :recovery"));
    count.setParam(QStringLiteral("recovery"), kRecoveryHolder);
    count.open();
    const bool any = count.valueAt(0, 0).toLongLong() > 0;
    count.close();
    return any;
}

// The holder's old row is deleted first, so storing replaces it. An empty sealed value stores NULL
// iterations and sealed, the row unlock reads as NoKeyNotice.
void store(Connection& connection, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        drop(connection, row.holder);
        run(connection,
            QStringLiteral("INSERT INTO KeyRing (Holder, Salt, Iterations, Sealed) VALUES (:p0, "
                           ":p1, :p2, :p3)"),
            {row.holder, row.salt.isEmpty() ? QVariant() : QVariant(row.salt),
             row.sealed.isEmpty() ? QVariant() : QVariant(row.iterations),
             row.sealed.isEmpty() ? QVariant() : QVariant(row.sealed)});
    }
}

// Gives nothing when the table is missing or the ring already exists. Otherwise it gives the Fresh
// whose recovery key the clerk must be shown.
std::optional<Fresh> createFor(Connection& connection, qint64 account, const QString& password,
                               int iterations) {
    // The derivations come before the write lock.
    Fresh ring = fresh(account, password, iterations);
    std::optional<Fresh> made;
    connection.writeTransaction([&] {
        // Read again under the write lock: another desk's Administrator may have made it.
        if (!SchemaUpgrade::shapeOf(connection).keyRing || exists(connection))
            return;
        // Every other account gets a row with no sealed key, so it has no key until its password
        // is set again.
        Dataset others(connection, QStringLiteral("KeyRingOthers"));
        others.setSql(QStringLiteral("SELECT rowid AS Holder FROM Setup WHERE rowid <> :account"));
        others.setParam(QStringLiteral("account"), account);
        others.open();
        std::vector<Row> rows = ring.rows;
        for (; !others.eof(); others.next())
            rows.push_back(Row{others.value(QStringLiteral("Holder")).toLongLong(), {}, 0, {}});
        others.close();
        store(connection, rows);
        made = std::move(ring);
    });
    return made;
}

void leaveWithoutKey(Connection& connection, qint64 account) {
    store(connection, {Row{account, {}, 0, {}}});
}

void drop(Connection& connection, qint64 account) {
    run(connection, QStringLiteral("DELETE FROM KeyRing WHERE Holder = :p0"), {account});
}

// Only a row without a sealed key is deleted; a sealed row stays.
void forgetNotice(Connection& connection, qint64 account) {
    run(connection, QStringLiteral("DELETE FROM KeyRing WHERE Holder = :p0 AND Sealed IS NULL"),
        {account});
}

// With no ring, the result keeps its default status and holds no key. Any row that does not open
// with this password, a wrong password included, reads as Damaged.
Unlocked unlock(Connection& connection, qint64 account, const QString& password) {
    Unlocked result;
    if (!exists(connection))
        return result;
    const Stored stored = read(connection, account);
    if (!stored.found) {
        result.status = Unlocked::Status::NoKey;
        return result;
    }
    if (stored.row.sealed.isEmpty()) {
        result.status = Unlocked::Status::NoKeyNotice;
        return result;
    }
    const auto dataKey = open(stored.row, password);
    if (!dataKey) {
        result.status = Unlocked::Status::Damaged;
        return result;
    }
    result.status = Unlocked::Status::Opened;
    result.dataKey = *dataKey;
    return result;
}

std::optional<QByteArray> openWithRecoveryKey(Connection& connection, const QString& typed) {
    const auto secret = recoveryKeyText(typed);
    if (!secret || !SchemaUpgrade::shapeOf(connection).keyRing)
        return std::nullopt;
    const Stored stored = read(connection, kRecoveryHolder);
    if (!stored.found)
        return std::nullopt;
    return open(stored.row, *secret);
}

// Each byte shifts 8 bits into the buffer, and 5-bit groups are taken from the top of what is
// held. Only the low bits still pending matter, so the bits the 32-bit buffer loses do no harm.
// With 25 bytes the loop ends with bits at 0 and 40 characters in 8 groups.
QString newRecoveryKey() {
    const QByteArray random = Sealing::randomBytes(kRecoveryBytes);
    QString text;
    // Five bits a character, most significant first.
    quint32 buffer = 0;
    int bits = 0;
    for (const char byte : random) {
        buffer = (buffer << 8) | quint8(byte);
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            // A dash is added when the text ends a group. At "ABCDE" the size is 5, and 5 % 6 is
            // 5. At "ABCDE-FGHIJ" the size is 11, and 11 % 6 is 5.
            if (!text.isEmpty() && text.size() % (kGroupLength + 1) == kGroupLength)
                text += u'-';
            text += QLatin1Char(kAlphabet[(buffer >> bits) & 31]);
        }
    }
    return text;
}

std::optional<QString> recoveryKeyText(const QString& typed) {
    QString text;
    for (QChar c : typed) {
        if (c.isSpace() || c == u'-')
            continue;
        c = c.toUpper();
        if (c == u'O')
            c = u'0';
        else if (c == u'I' || c == u'L')
            c = u'1';
        // NUL is excluded because strchr would match the string's terminator. Code points above
        // 127 are excluded before narrowing to char.
        if (c.unicode() == 0 || c.unicode() > 127 || !std::strchr(kAlphabet, char(c.unicode())))
            return std::nullopt;
        text += c;
    }
    if (text.size() != kRecoveryLength)
        return std::nullopt;
    return text;
}

// The key is put in as given; nothing here groups or checks it.
QString recoveryKeyMessage(const QString& recoveryKey) {
    return QStringLiteral(
               "The SS numbers are kept under a key that only the accounts' passwords open. "
               "Your RECOVERY KEY opens it too, should every password be lost:\n\n%1\n\n"
               "Print it or write it down and keep it away from this computer. It is shown "
               "only now. Without it, with every password lost, the SS numbers can never be "
               "read again.")
        .arg(recoveryKey);
}

// The account is named as the caller gives it.
QString damagedMessage(const QString& user) {
    return QStringLiteral("The stored key of the account %1 is damaged: SS numbers cannot be "
                          "shown or entered in this session. An Administrator can set its "
                          "password again to mend it.")
        .arg(user);
}

QString noKeyNotice() {
    return QStringLiteral("SS numbers cannot be shown or entered for your account until an "
                          "Administrator sets its password again.");
}

} // namespace KeyRing
