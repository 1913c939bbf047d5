/*
 * Splits a SELECT into columns, table and the text after the table with one regular expression. It
 * then refuses the statement when that text holds a join, grouping, a set operator, a further
 * table after a comma, or an alias.
 */
#include "store/PlainSelect.h"

#include <QRegularExpression>

PlainSelect PlainSelect::of(const QString& sql) {
    // The column list may hold no parentheses, which keeps out count(*) and other calls; DISTINCT
    // right after SELECT is refused.
    static const QRegularExpression plain(
        QStringLiteral(R"(^\s*SELECT\s+(?!DISTINCT\b)(?<cols>[^()]+?)\s+FROM\s+)"
                       R"((?<table>[A-Za-z_][A-Za-z0-9_]*)(?<rest>(\s.*)?)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression notPlain(
        QStringLiteral(R"(\b(JOIN|GROUP|UNION|INTERSECT|EXCEPT)\b|^\s*,)"),
        QRegularExpression::CaseInsensitiveOption);
    // Any word after the table other than WHERE, ORDER or LIMIT, e.g. "e" in "FROM Employee e",
    // counts as an alias.
    static const QRegularExpression alias(
        QStringLiteral(R"(^\s*(AS\s+)?(?!(WHERE|ORDER|LIMIT)\b)[A-Za-z_])"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = plain.match(sql);
    if (!match.hasMatch())
        return {};
    const QString rest = match.captured(QStringLiteral("rest"));
    if (notPlain.match(rest).hasMatch() || alias.match(rest).hasMatch())
        return {};
    return {match.captured(QStringLiteral("table")), match.captured(QStringLiteral("cols")), rest};
}
