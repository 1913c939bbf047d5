#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Fields for spreadsheet programs, in UTF-8: comma-separated files (RFC 4180) and the
// tab-separated text they paste. A field holding the separator, a quote or a line break is
// quoted with its quotes doubled; so is one that starts with U+FEFF, which a reader would
// otherwise take for a byte-order mark and drop. Anything else is written as it is, digits
// with leading zeros included. Callers end a CSV record with CR LF.
void appendDelimitedField(QByteArray& out, QByteArrayView utf8, char separator);

constexpr QByteArrayView kUtf8ByteOrderMark("\xEF\xBB\xBF", 3);
