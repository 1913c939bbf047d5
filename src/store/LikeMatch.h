#pragma once

#include <QString>

// A stored ID matched with LIKE must match only itself: "%", "_" and the escape character in
// it are escaped. The SQL names the escape character, e.g.
//   "SELECT * FROM Employee WHERE IDNumber LIKE :id ESCAPE '\'"
// with setParam("id", likeLiteral(id)). LIKE still ignores the case of ASCII letters.
QString likeLiteral(const QString& text);
