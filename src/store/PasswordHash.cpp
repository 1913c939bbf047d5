/*
 * Produces and checks the stored form of a login password. hash draws a random salt, derives a key
 * through Sealing::deriveKey and joins tag, count, salt and key with "$". verify splits such a
 * value back into its fields, checks each one strictly, derives again and compares in constant
 * time. A value without the tag is compared as plain text.
 */
#include "store/PasswordHash.h"

#include "store/Sealing.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <optional>
#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    return Sealing::deriveKey(password, salt, iterations);
}

// Strict: a value with stray characters is damaged, not something to guess at.
std::optional<QByteArray> decodeBase64(const QString& text, qsizetype expectedSize) {
    // The size check also rejects well-formed base64 of the wrong length, e.g. a 12-byte salt, so
    // the comparison that reads exactly kKeyBytes never runs short.
    const auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != expectedSize)
        return std::nullopt;
    return decoded.decoded;
}

std::optional<int> parseIterations(const QString& text) {
    // Digits only: toInt would also take a sign or surrounding blanks.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    // At most nine digits, so toInt cannot overflow an int: 999999999 still fits.
    const int count = text.toInt();
    if (count < 1 || count > PasswordHash::kMaxIterations)
        return std::nullopt;
    return count;
}

} // namespace

QString PasswordHash::hash(const QString& password, int iterations) {
    if (iterations < 1 || iterations > kMaxIterations)
        throw std::invalid_argument("PBKDF2 iteration count out of range");
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        throw std::runtime_error("random salt generation failed");
    const QByteArray key = derive(password, salt, iterations);
    // Example: 600000 iterations give "pbkdf2-sha256$600000$", then 24 base64 characters of salt,
    // "$" and 44 of key.
    return kTag + u'$' + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64()) +
           u'$' + QString::fromLatin1(key.toBase64());
}

bool PasswordHash::isHashForm(const QString& stored) {
    return stored.startsWith(kTag + u'$');
}

bool PasswordHash::verify(const QString& password, const QString& stored) {
    if (!isHashForm(stored))
        return password == stored;

    // Base64 holds no "$", so a well-formed value splits into exactly four fields.
    const QStringList fields = stored.split(u'$');
    if (fields.size() != 4)
        return false;
    const auto iterations = parseIterations(fields[1]);
    const auto salt = decodeBase64(fields[2], kSaltBytes);
    const auto expected = decodeBase64(fields[3], kKeyBytes);
    if (!iterations || !salt || !expected)
        return false;

    const QByteArray key = derive(password, *salt, *iterations);
    // CRYPTO_memcmp takes the same time wherever the bytes differ; expected is known to hold
    // kKeyBytes from its decoding.
    return CRYPTO_memcmp(key.constData(), expected->constData(), kKeyBytes) == 0;
}
