#pragma once

#include <QString>

// Text read from the database, decoded exactly. QString::fromUtf8 takes a leading EF BB BF as
// a byte-order mark and drops it; stored text keeps every character, U+FEFF at the start
// included.
QString textFromUtf8(const char* data, qsizetype size);
