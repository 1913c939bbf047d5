/*
 * Builds LIKE patterns that match a stored text only as itself, and the upper-case and lower-case
 * bounds that let an index narrow such a match.
 */
#include "store/LikeMatch.h"

QString likeLiteral(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

// E.g. "aB7" gives low "AB7" and high "ab7", since ASCII upper case sorts before lower case.
LikeRange likeRange(const QString& text) {
    LikeRange range{text, text};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'a' && c <= u'z')
            range.low[i] = QChar(c - u'a' + u'A');
        else if (c >= u'A' && c <= u'Z')
            range.high[i] = QChar(c - u'A' + u'a');
    }
    return range;
}
