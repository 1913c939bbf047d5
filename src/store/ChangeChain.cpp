/*
 * Hashes a change log row with SHA-256 over a length-prefixed encoding of its previous hash and
 * its fields, and checks rows read in seq order against that chain. Check carries the last row's
 * stored hash and seq from one feed call to the next, so rows must be fed in order from the first.
 */
#include "store/ChangeChain.h"

#include "store/DbError.h"

#include <openssl/evp.h>

namespace {

// Prefixes the UTF-8 byte count, not the character count: "ab" adds "2:ab".
void addField(QByteArray& out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    out += QByteArray::number(utf8.size());
    out += ':';
    out += utf8;
}

// A NULL adds "-" while empty text adds "=0:", so the two never hash alike.
void addValue(QByteArray& out, const QVariant& value) {
    if (value.isNull()) {
        out += '-';
        return;
    }
    out += '=';
    addField(out, value.toString());
}

} // namespace

namespace ChangeChain {

QString startHash() {
    return QString(64, u'0');
}

QString hashOf(const ChangeRow& row) {
    QByteArray encoded;
    addField(encoded, row.previousHash);
    addField(encoded, QString::number(row.seq));
    for (const QString* text :
         {&row.at, &row.user, &row.action, &row.table, &row.recordKey, &row.idNumber, &row.field})
        addField(encoded, *text);
    addValue(encoded, row.before);
    addValue(encoded, row.after);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(encoded.constData(), size_t(encoded.size()), digest, &size, EVP_sha256(),
                   nullptr) != 1)
        throw DbError(QStringLiteral("The change log's hash could not be computed."));
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), int(size)).toHex());
}

void Check::feed(const ChangeRow& row) {
    ++m_rows;
    if (m_break)
        return;
    // With m_lastSeq still 0 the mismatch is at the first row read, so the rows before it are
    // gone.
    if (row.previousHash != m_lastHash)
        m_break = Break{row.seq, m_lastSeq == 0
                                     ? QStringLiteral("it does not start the log: rows before it "
                                                      "were removed")
                                     : QStringLiteral("it does not follow row %1: a row between "
                                                      "them was removed, or row %1 was changed")
                                           .arg(m_lastSeq)};
    else if (hashOf(row) != row.hash)
        m_break = Break{row.seq, QStringLiteral("its fields were changed after it was written")};
    m_lastHash = row.hash;
    m_lastSeq = row.seq;
}

} // namespace ChangeChain
