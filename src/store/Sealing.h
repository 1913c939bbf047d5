#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Authenticated encryption for what the database keeps secret: AES-256-GCM through OpenSSL.
// A sealed value is nonce (12 bytes) | ciphertext | tag (16 bytes). The context is bound into
// the tag, so a value moved to another place (table, column, record, account) no longer opens.
namespace Sealing {

constexpr int kKeyBytes = 32;

// Cryptographically random bytes; throws std::runtime_error when none can be had.
QByteArray randomBytes(int count);

// Throws std::invalid_argument for a key that is not kKeyBytes long.
QByteArray seal(const QByteArray& key, const QByteArray& plain, const QByteArray& context);

// Nothing when the value was altered, sealed under another key or for another context.
std::optional<QByteArray> open(const QByteArray& key, const QByteArray& sealed,
                               const QByteArray& context);

// PBKDF2-SHA256 of the password's UTF-8, kKeyBytes long.
QByteArray deriveKey(const QString& password, const QByteArray& salt, int iterations);

} // namespace Sealing
