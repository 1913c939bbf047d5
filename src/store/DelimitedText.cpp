/*
 * Appends one delimited field to a buffer, quoting it only when needed and doubling each quote
 * inside.
 */
#include "store/DelimitedText.h"

namespace {

bool needsQuotes(QByteArrayView utf8, char separator) {
    if (utf8.startsWith(kUtf8ByteOrderMark))
        return true;
    for (const char c : utf8)
        if (c == separator || c == '"' || c == '\n' || c == '\r')
            return true;
    return false;
}

} // namespace

void appendDelimitedField(QByteArray& out, QByteArrayView utf8, char separator) {
    if (!needsQuotes(utf8, separator)) {
        out.append(utf8);
        return;
    }
    out.append('"');
    qsizetype start = 0;
    // Each quote is copied with the slice that ends at it and then written once more, so a"b
    // becomes "a""b".
    for (qsizetype i = 0; i < utf8.size(); ++i)
        if (utf8[i] == '"') {
            out.append(utf8.sliced(start, i + 1 - start));
            out.append('"');
            start = i + 1;
        }
    out.append(utf8.sliced(start));
    out.append('"');
}
