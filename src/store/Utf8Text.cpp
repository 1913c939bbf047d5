#include "store/Utf8Text.h"

QString textFromUtf8(const char* data, qsizetype size) {
    QString text = QString::fromUtf8(data, size);
    // fromUtf8 drops one leading mark only, so one put back restores the text.
    if (size >= 3 && data[0] == '\xEF' && data[1] == '\xBB' && data[2] == '\xBF')
        text.prepend(QChar(0xFEFF));
    return text;
}
