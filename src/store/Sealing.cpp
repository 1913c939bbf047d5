/*
 * Implements Sealing with OpenSSL's AES-256-GCM. seal takes a 12-byte nonce from a per-thread
 * pool, feeds the context in as additional authenticated data before the plain bytes, and writes
 * nonce, ciphertext and 16-byte tag into one array. open reads that same layout back and gives
 * nothing on any failure, a wrong tag among them. Both directions share one fetched cipher, but
 * each call makes and frees its own cipher context. deriveKey stretches a password into a
 * kKeyBytes key with PBKDF2-SHA256.
 */
#include "store/Sealing.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() {
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        throw std::runtime_error("cipher context allocation failed");
    return context;
}

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

unsigned char* bytes(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}

// Fetched once: the implicit fetch of each sealing costs as much as the sealing itself.
const EVP_CIPHER* aesGcm() {
    static const std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(
        EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr), &EVP_CIPHER_free);
    if (!cipher)
        throw std::runtime_error("AES-256-GCM is not available");
    return cipher.get();
}

// Nonces drawn from the generator in blocks: one call for every sealing costs more than the
// sealing when an import seals a number per row.
QByteArray freshNonce() {
    // A block holds 64 nonces, 768 bytes. Because used starts at kBlock, each thread fills its own
    // pool on its first sealing and again after every 64th.
    constexpr int kBlock = kNonceBytes * 64;
    thread_local QByteArray pool;
    thread_local int used = kBlock;
    if (used == kBlock) {
        pool = Sealing::randomBytes(kBlock);
        used = 0;
    }
    // Takes the 12 bytes at offset used, for example bytes 24 to 35 on a thread's third sealing.
    const QByteArray nonce = pool.mid(used, kNonceBytes);
    // A nonce handed out is not kept.
    std::fill(pool.begin() + used, pool.begin() + used + kNonceBytes, '\0');
    used += kNonceBytes;
    return nonce;
}

void checkKey(const QByteArray& key) {
    if (key.size() != Sealing::kKeyBytes)
        throw std::invalid_argument("a sealing key must be 32 bytes");
}

} // namespace

QByteArray Sealing::randomBytes(int count) {
    QByteArray out(count, '\0');
    // A count of zero gives an empty array without asking the generator.
    if (count > 0 && RAND_bytes(bytes(out), count) != 1)
        throw std::runtime_error("random bytes could not be generated");
    return out;
}

QByteArray Sealing::seal(const QByteArray& key, const QByteArray& plain,
                         const QByteArray& context) {
    checkKey(key);
    const QByteArray nonce = freshNonce();
    // A plain of 11 bytes gives 12 + 11 + 16 = 39 bytes, with the tag in the last 16.
    QByteArray out(kNonceBytes + plain.size() + kTagBytes, '\0');
    std::copy(nonce.begin(), nonce.end(), out.begin());
    auto cipher = newContext();
    int length = 0;
    unsigned char* body = bytes(out) + kNonceBytes;
    // The context must go in before the plain bytes, with a null output, so that it is
    // authenticated but not encrypted. In GCM the final step writes no bytes, and the tag goes
    // right after the ciphertext.
    if (EVP_EncryptInit_ex(cipher.get(), aesGcm(), nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(cipher.get(), nullptr, &length, bytes(context),
                          static_cast<int>(context.size())) != 1 ||
        EVP_EncryptUpdate(cipher.get(), body, &length, bytes(plain),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(cipher.get(), body + length, &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, body + plain.size()) !=
            1)
        throw std::runtime_error("sealing failed");
    return out;
}

std::optional<QByteArray> Sealing::open(const QByteArray& key, const QByteArray& sealed,
                                        const QByteArray& context) {
    checkKey(key);
    // Anything shorter than 28 bytes cannot hold a nonce and a tag. Exactly 28 opens to an empty
    // value.
    if (sealed.size() < kNonceBytes + kTagBytes)
        return std::nullopt;
    const qsizetype bodySize = sealed.size() - kNonceBytes - kTagBytes;
    QByteArray plain(bodySize, '\0');
    QByteArray tag = sealed.right(kTagBytes);
    auto cipher = newContext();
    int length = 0;
    // The nonce is read in place from the first 12 bytes of sealed.
    if (EVP_DecryptInit_ex(cipher.get(), aesGcm(), nullptr, bytes(key), bytes(sealed)) != 1 ||
        EVP_DecryptUpdate(cipher.get(), nullptr, &length, bytes(context),
                          static_cast<int>(context.size())) != 1 ||
        EVP_DecryptUpdate(cipher.get(), bytes(plain), &length, bytes(sealed) + kNonceBytes,
                          static_cast<int>(bodySize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, bytes(tag)) != 1)
        return std::nullopt;
    // The tag is checked here: a mismatch means the value is not what was sealed.
    if (EVP_DecryptFinal_ex(cipher.get(), bytes(plain) + length, &length) != 1)
        return std::nullopt;
    return plain;
}

QByteArray Sealing::deriveKey(const QString& password, const QByteArray& salt, int iterations) {
    const QByteArray utf8 = password.toUtf8();
    QByteArray key(kKeyBytes, '\0');
    // Salt and iteration count are passed through unchecked, so the same password, salt and count
    // always give the same key.
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), static_cast<int>(utf8.size()), bytes(salt),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), kKeyBytes,
                          bytes(key)) != 1)
        throw std::runtime_error("PBKDF2 key derivation failed");
    return key;
}
