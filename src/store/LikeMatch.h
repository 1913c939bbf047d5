#pragma once

#include <QString>

// A stored ID matched with LIKE must match only itself: "%", "_" and the escape character in
// it are escaped. The SQL names the escape character, e.g.
//   "SELECT * FROM Employee WHERE IDNumber LIKE :id ESCAPE '\'"
// with setParam("id", likeLiteral(id)). LIKE still ignores the case of ASCII letters.
QString likeLiteral(const QString& text);

// The text range that holds every text likeLiteral(text) matches: LIKE folds only ASCII
// letters, so each match lies between the text with its letters in upper case and the text
// with them in lower case. Adding "AND column BETWEEN :low AND :high" next to the LIKE lets a
// plain index on the column serve the match; for an ID of digits it is one index lookup.
struct LikeRange {
    QString low;
    QString high;
};
LikeRange likeRange(const QString& text);
