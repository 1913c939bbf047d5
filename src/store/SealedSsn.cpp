/*
 * Seals employees' SS numbers as text of the form "ssn1:<record>:<base64>", opens and masks them
 * for display, and keeps keyed hashes of each number's leading digits. Those hashes let a number
 * be found by its prefix without opening every row. The prefix-hash key is derived from the data
 * key with HMAC-SHA256, and one MAC context is cached per thread. sealPlainNumbers does all its
 * work in one write transaction. It reads every unsealed number, replaces each only if it is
 * unchanged since the read, rewrites the prefix rows and logs one event. clearFreePages then
 * vacuums the file so freed pages holding old plain values are wiped.
 */
#include "store/SealedSsn.h"

#include "store/ChangeLog.h"
#include "store/Connection.h"
#include "store/DbError.h"
#include "store/Sealing.h"
#include "store/ServerLink.h"
#include "store/SqliteStatement.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/params.h>

#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

const QString kPrefix = QStringLiteral("ssn1:");
// Only the first nine digits get prefix rows, one row per prefix length.
constexpr int kDigits = 9;
// Numbers sealed per statement on a server: one round trip each, well inside its limit of
// parameters.
constexpr int kServerBatch = 1000;

// The context names the column and the record, for example Employee|SSNum|42 for record 42. open
// rebuilds it from the record number written in the stored text.
QByteArray contextOf(qint64 recordNum) {
    return "Employee|SSNum|" + QByteArray::number(recordNum);
}

QByteArray hmac(const QByteArray& key, const QByteArray& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.constData(), int(key.size()),
              reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()), out,
              &length))
        throw std::runtime_error("HMAC failed");
    return QByteArray(reinterpret_cast<const char*>(out), int(length));
}

// The first eight bytes of a hash, big-endian, as stored.
qint64 firstBytes(const QByteArray& hash) {
    qint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | qint64(quint8(hash[i]));
    return value;
}

using MacContext = std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)>;

// HMAC-SHA256 under the hash key, set up once per data key: an import hashes nine prefixes of
// every number, and a fresh set-up for each costs more than the hash.
class PrefixHasher {
public:
    // Each thread keeps one hasher, for the most recent data key; a different key replaces it. The
    // returned reference stays valid only until this thread calls with another key.
    static PrefixHasher& of(const QByteArray& dataKey) {
        thread_local std::unique_ptr<PrefixHasher> last;
        if (!last || last->m_dataKey != dataKey)
            last = std::make_unique<PrefixHasher>(dataKey);
        return *last;
    }

    explicit PrefixHasher(const QByteArray& dataKey)
        : m_dataKey(dataKey)
        , m_context(nullptr, &EVP_MAC_CTX_free) {
        // The hashes use a key derived from the data key, not the data key itself.
        const QByteArray hashKey = hmac(dataKey, QByteArrayLiteral("SSNum prefix"));
        EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        if (!mac)
            throw std::runtime_error("HMAC is not available");
        m_context.reset(EVP_MAC_CTX_new(mac));
        // The new context holds its own reference to the algorithm, so the fetched one is released
        // at once.
        EVP_MAC_free(mac);
        char digest[] = "SHA256";
        const OSSL_PARAM params[] = {
            OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_END};
        if (!m_context || EVP_MAC_init(m_context.get(),
                                       reinterpret_cast<const unsigned char*>(hashKey.constData()),
                                       size_t(hashKey.size()), params) != 1)
            throw std::runtime_error("HMAC failed");
    }

    // The hash of each prefix of the digits, or only of the whole (empty digits too) when
    // lastOnly.
    QVector<qint64> hashes(const QByteArray& digits, bool lastOnly) {
        QVector<qint64> out;
        const auto* data = reinterpret_cast<const unsigned char*>(digits.constData());
        // With lastOnly, only the full length is hashed, even for empty digits, where the MAC is
        // of zero bytes. Otherwise every length from 1 up is hashed, so "123" gives the hashes of
        // "1", "12" and "123", and empty digits give none.
        for (qsizetype length = lastOnly ? digits.size() : 1; length <= digits.size(); ++length) {
            // A null key starts again under the key set up once.
            unsigned char full[EVP_MAX_MD_SIZE];
            size_t size = 0;
            if (EVP_MAC_init(m_context.get(), nullptr, 0, nullptr) != 1 ||
                EVP_MAC_update(m_context.get(), data, size_t(length)) != 1 ||
                EVP_MAC_final(m_context.get(), full, &size, sizeof full) != 1 || size < 8)
                throw std::runtime_error("HMAC failed");
            // Only the first eight bytes of the full output are kept; the check above makes sure
            // at least eight exist.
            out.append(firstBytes(QByteArray(reinterpret_cast<const char*>(full), 8)));
        }
        return out;
    }

private:
    QByteArray m_dataKey;
    MacContext m_context;
};

struct Plain {
    qint64 recordNum;
    QString stored;
};

// Reads numbers that are neither NULL nor in the sealed pattern, in record order. All of them are
// read before any update changes the table.
std::vector<Plain> plainNumbers(Connection& connection) {
    std::vector<Plain> found;
    const QByteArray sql = QByteArrayLiteral("SELECT RecordNum, SSNum FROM Employee WHERE SSNum "
                                             "IS NOT NULL AND SSNum NOT LIKE '") +
                           SealedSsn::kSealedPattern + "' ORDER BY RecordNum";
    if (connection.isServer()) {
        const ServerResult rows = connection.server().exec(sql);
        for (int r = 0; r < rows.rows(); ++r)
            found.push_back({rows.value(r, 0).toLongLong(), rows.value(r, 1).toString()});
        return found;
    }
    SqliteStatement read(connection.handle(), sql);
    while (read.next())
        found.push_back({sqlite3_column_int64(read.get(), 0), read.textAt(1)});
    return found;
}

void sealOnFile(Connection& connection, const QByteArray& key, const std::vector<Plain>& numbers) {
    // The WHERE clause also matches the old plain value, so a row changed since it was read
    // updates nothing.
    SqliteStatement update(connection.handle(),
                           QByteArrayLiteral("UPDATE Employee SET SSNum = ? WHERE RecordNum = ? "
                                             "AND SSNum = ?"));
    for (const Plain& number : numbers) {
        update.text(1, SealedSsn::seal(key, number.stored, number.recordNum).toUtf8())
            .integer(2, number.recordNum)
            .text(3, number.stored.toUtf8());
        update.run();
        // Exactly one changed row is required. Anything else is reported as busy, and the throw
        // ends the sealing inside the write transaction.
        if (sqlite3_changes(connection.handle()) != 1)
            throw DbError(Connection::busyMessage());
        // The record's prefix rows are replaced with hashes of the first nine digits of the plain
        // number.
        SealedSsn::writePrefixes(connection, number.recordNum, key, number.stored);
    }
}

void sealOnServer(Connection& connection, const QByteArray& key,
                  const std::vector<Plain>& numbers) {
    // Each batch covers up to 1000 numbers. The update binds three parameters per number (3000 in
    // all), and the prefix insert two per prefix row (up to 18000 when each number has nine
    // digits).
    for (size_t first = 0; first < numbers.size(); first += kServerBatch) {
        const size_t count = std::min(numbers.size() - first, size_t(kServerBatch));
        QByteArray values;
        QByteArray prefixes;
        QVector<QVariant> bound;
        QVector<QVariant> prefixBound;
        for (size_t i = 0; i < count; ++i) {
            const Plain& number = numbers[first + i];
            const int at = int(bound.size());
            // at is the count of parameters bound so far, so the second number of a batch gets
            // ($4::bigint, $5::text, $6::text).
            values += (i ? ", (" : "(") + QByteArray("$") + QByteArray::number(at + 1) +
                      "::bigint, $" + QByteArray::number(at + 2) + "::text, $" +
                      QByteArray::number(at + 3) + "::text)";
            bound << number.recordNum << SealedSsn::seal(key, number.stored, number.recordNum)
                  << number.stored;
            for (qint64 hash : SealedSsn::prefixHashes(key, number.stored)) {
                const int p = int(prefixBound.size());
                prefixes += (prefixBound.isEmpty() ? "($" : ", ($") + QByteArray::number(p + 1) +
                            "::bigint, $" + QByteArray::number(p + 2) + "::bigint)";
                prefixBound << number.recordNum << hash;
            }
        }
        // One UPDATE joins employee to a VALUES list of record, sealed and plain; a row changes
        // only while it still holds the plain value.
        const int changed =
            connection.server()
                .exec("UPDATE employee AS e SET ssnum = v.sealed FROM (VALUES " + values +
                          ") AS v(recordnum, sealed, plain) WHERE e.recordnum = v.recordnum AND "
                          "e.ssnum = v.plain",
                      bound)
                .changed();
        // Fewer changed rows than numbers means some row changed since the read, and the whole
        // sealing stops.
        if (changed != int(count))
            throw DbError(Connection::busyMessage());
        QByteArray records;
        QVector<QVariant> recordBound;
        for (size_t i = 0; i < count; ++i) {
            records += (i ? ", $" : "$") + QByteArray::number(i + 1) + "::bigint";
            recordBound << numbers[first + i].recordNum;
        }
        // The batch's old prefix rows are deleted before the new ones are inserted, so sealing
        // again never leaves duplicate rows.
        connection.server().exec("DELETE FROM ssnprefix WHERE recordnum IN (" + records + ")",
                                 recordBound);
        // When no number in the batch has any digits there are no prefix rows, so no INSERT is
        // sent.
        if (!prefixBound.isEmpty())
            connection.server().exec("INSERT INTO ssnprefix (recordnum, hash) VALUES " + prefixes,
                                     prefixBound);
    }
}

} // namespace

namespace SealedSsn {

bool isSealed(const QString& stored) {
    return stored.startsWith(kPrefix);
}

std::optional<qint64> recordOf(const QString& stored) {
    if (!isSealed(stored))
        return std::nullopt;
    // The record number lies between "ssn1:" and the next colon, so "ssn1:42:..." gives 42.
    const qsizetype end = stored.indexOf(QLatin1Char(':'), kPrefix.size());
    bool ok = false;
    const qint64 record = stored.mid(kPrefix.size(), end - kPrefix.size()).toLongLong(&ok);
    // With no second colon, end is -1 and nothing is returned; text that is not a number fails ok.
    return end > 0 && ok ? std::optional<qint64>(record) : std::nullopt;
}

QString seal(const QByteArray& key, const QString& plain, qint64 recordNum) {
    // The stored form is the prefix, the record number, a colon, then the sealed bytes in base64.
    return kPrefix + QString::number(recordNum) + QLatin1Char(':') +
           QString::fromLatin1(Sealing::seal(key, plain.toUtf8(), contextOf(recordNum)).toBase64());
}

std::optional<QString> open(const QByteArray& key, const QString& stored) {
    const std::optional<qint64> record = recordOf(stored);
    if (!record)
        return std::nullopt;
    // The body starts after the second colon, which recordOf has already found.
    const qsizetype start = stored.indexOf(QLatin1Char(':'), kPrefix.size()) + 1;
    const auto body = QByteArray::fromBase64Encoding(stored.mid(start).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    if (!body)
        return std::nullopt;
    const std::optional<QByteArray> plain = Sealing::open(key, *body, contextOf(*record));
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

QString masked(const QString& plain) {
    // With fewer than four characters there is nothing to show the end of, so kNoKeyForm is shown
    // instead.
    if (plain.size() < 4)
        return QString::fromLatin1(kNoKeyForm);
    // The last four characters are kept, not the last four digits: 123-45-6789 shows as
    // ***-**-6789.
    return QStringLiteral("***-**-") + plain.right(4);
}

QString unreadableMessage(const QString& record) {
    return QStringLiteral("The SS number of record %1 cannot be read: it was altered, or sealed "
                          "under another key. Nothing of it is shown.")
        .arg(record);
}

QString shown(const Sight& sight, const QString& stored, std::optional<qint64> rowRecord) {
    if (stored.isEmpty())
        return stored;
    // A plain value is shown whole to full sight and masked to any other sight.
    if (!isSealed(stored))
        return sight.full ? stored : masked(stored);
    const std::optional<qint64> record = recordOf(stored);
    // A sealed value whose record number differs from the row's is refused before any key is
    // tried. The message names the row's record when it is known.
    if (!record || (rowRecord && *rowRecord != *record))
        throw DbError(unreadableMessage(rowRecord ? QString::number(*rowRecord)
                                        : record  ? QString::number(*record)
                                                  : QStringLiteral("(unknown)")));
    // Without the key, the sealed value is shown as kNoKeyForm rather than raising an error.
    if (!sight.holdsKey())
        return QString::fromLatin1(kNoKeyForm);
    const std::optional<QString> plain = open(sight.key, stored);
    // A failed open means the value was altered or sealed under another key; it is thrown, never
    // shown in part.
    if (!plain)
        throw DbError(unreadableMessage(QString::number(*record)));
    return sight.full ? *plain : masked(*plain);
}

QString digitsOf(const QString& text) {
    QString digits;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    return digits;
}

qint64 prefixHash(const QByteArray& dataKey, const QString& digits) {
    // Hashes the whole of the given digits, without cutting them to nine, and returns that one
    // value.
    return PrefixHasher::of(dataKey).hashes(digits.toLatin1(), true).constLast();
}

QVector<qint64> prefixHashes(const QByteArray& dataKey, const QString& plain) {
    // Only digits count, and only the first nine of them: "123-45-6789" gives nine hashes, from
    // "1" up to "123456789".
    return PrefixHasher::of(dataKey).hashes(digitsOf(plain).left(kDigits).toLatin1(), false);
}

void writePrefixes(Connection& connection, qint64 recordNum, const QByteArray& dataKey,
                   const QString& plain, bool newRecord) {
    // An empty plain value gives no hashes, so only the record's old rows are removed.
    const QVector<qint64> hashes =
        plain.isEmpty() ? QVector<qint64>() : prefixHashes(dataKey, plain);
    if (connection.isServer()) {
        // A new record has no prefix rows yet, so the delete is skipped.
        if (!newRecord)
            connection.server().exec(
                QByteArrayLiteral("DELETE FROM ssnprefix WHERE recordnum = $1"), {recordNum});
        if (hashes.isEmpty())
            return;
        QByteArray sql = QByteArrayLiteral("INSERT INTO ssnprefix (recordnum, hash) VALUES ");
        QVector<QVariant> values{recordNum};
        for (qint64 hash : hashes) {
            values.append(hash);
            // $1 is the shared record number, so two hashes give ($1, $2::bigint), ($1,
            // $3::bigint).
            sql += (values.size() > 2 ? ", ($1, $" : "($1, $") + QByteArray::number(values.size()) +
                   "::bigint)";
        }
        connection.server().exec(sql, values);
        return;
    }
    if (!newRecord) {
        SqliteStatement& remove = connection.keptStatement(
            QByteArrayLiteral("DELETE FROM SsnPrefix WHERE RecordNum = ?"));
        remove.integer(1, recordNum);
        remove.run();
    }
    if (hashes.isEmpty())
        return;
    // One statement for the record's rows: an import writes nine for every employee.
    QByteArray sql = QByteArrayLiteral("INSERT INTO SsnPrefix (RecordNum, Hash) VALUES ");
    // ?1 is bound once to the record number, so three hashes give (?1, ?2), (?1, ?3), (?1, ?4).
    for (qsizetype i = 0; i < hashes.size(); ++i)
        sql += (i ? ", (?1, ?" : "(?1, ?") + QByteArray::number(i + 2) + ')';
    SqliteStatement& insert = connection.keptStatement(sql);
    insert.integer(1, recordNum);
    for (qsizetype i = 0; i < hashes.size(); ++i)
        insert.integer(int(i) + 2, hashes[i]);
    insert.run();
}

qint64 plainCount(Connection& connection) {
    const QByteArray sql = QByteArrayLiteral("SELECT count(*) FROM Employee WHERE SSNum IS NOT "
                                             "NULL AND SSNum NOT LIKE '") +
                           kSealedPattern + "'";
    if (connection.isServer())
        return connection.server().exec(sql).value(0, 0).toLongLong();
    SqliteStatement count(connection.handle(), sql);
    // No result row counts as zero.
    return count.next() ? sqlite3_column_int64(count.get(), 0) : 0;
}

qint64 sealPlainNumbers(Connection& connection, const QByteArray& dataKey) {
    qint64 sealed = 0;
    connection.writeTransaction([&] {
        // The numbers are read inside the same transaction as the updates that replace them.
        const std::vector<Plain> numbers = plainNumbers(connection);
        if (connection.isServer())
            sealOnServer(connection, dataKey, numbers);
        else
            sealOnFile(connection, dataKey, numbers);
        sealed = qint64(numbers.size());
        // The change log gets one event, with the count, and only when something was sealed.
        if (sealed > 0)
            ChangeLog::record(connection, {ChangeLog::event(QStringLiteral("SS numbers sealed"),
                                                            QStringLiteral("Employee"),
                                                            QString::number(sealed))});
    });
    return sealed;
}

bool anyPlain(Connection& connection) {
    // Every sealed value lies between these two, and a plain number (digits first) outside.
    if (connection.isServer())
        return connection.server()
                   .exec(QByteArrayLiteral("SELECT 1 FROM employee WHERE lower(ssnum) < 'ssn1:' "
                                           "OR lower(ssnum) >= 'ssn1;' LIMIT 1"))
                   .rows() > 0;
    // NOCASE, like lower() on the server, counts "SSN1:..." as sealed too. Because ';' follows ':'
    // in ASCII, the range holds exactly the values that start with ssn1:, and NULL compares as
    // unknown, so it is never counted.
    SqliteStatement probe(connection.handle(),
                          QByteArrayLiteral("SELECT 1 FROM Employee WHERE SSNum COLLATE NOCASE < "
                                            "'ssn1:' OR SSNum COLLATE NOCASE >= 'ssn1;' LIMIT 1"));
    return probe.next();
}

void clearFreePages(Connection& connection) {
    // VACUUM cannot run inside a transaction, so the open one is committed first; closing the
    // datasets leaves no statement of theirs open while it runs.
    connection.commit();
    connection.closeAllDatasets();
    // secure_delete makes freed content be overwritten, and VACUUM rewrites the whole file without
    // free pages, so old plain numbers are not left on disk.
    connection.check(sqlite3_exec(connection.handle(), "PRAGMA secure_delete = ON; VACUUM", nullptr,
                                  nullptr, nullptr));
    // TRUNCATE copies the log into the database and empties it; the result of the step is not
    // checked.
    SqliteStatement checkpoint(connection.handle(),
                               QByteArrayLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // A reader elsewhere can keep the log from being emptied now; it is emptied when the last
    // connection closes.
    checkpoint.next();
}

} // namespace SealedSsn
