#pragma once

#include <QString>

// The stored form of a login password: "pbkdf2-sha256$<iterations>$<salt base64>$<key base64>",
// PBKDF2-HMAC-SHA-256 over the UTF-8 bytes with a 16-byte random salt and a 32-byte key.
// Databases written before hashing hold plain text, which still verifies.
class PasswordHash {
public:
    static constexpr int kDefaultIterations = 600000;
    // Stored counts above this are refused (the value does not verify), so a crafted value
    // cannot stall a log-in: it costs at most twice a default derivation.
    static constexpr int kMaxIterations = 2 * kDefaultIterations;

    // Throws std::invalid_argument for a count outside 1..kMaxIterations (it could never verify)
    // and std::runtime_error when OpenSSL fails.
    static QString hash(const QString& password, int iterations = kDefaultIterations);
    // A hash-form value verifies by deriving again with its own salt and count; anything else is
    // an older plain-text password and must match exactly. A malformed hash-form value never
    // verifies. Throws std::runtime_error only when OpenSSL fails.
    static bool verify(const QString& password, const QString& stored);
    // True when the value carries the hash-form tag, whether or not the rest is well formed:
    // such a value is never compared as plain text.
    static bool isHashForm(const QString& stored);
};
