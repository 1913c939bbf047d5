#include "store/ServerSql.h"

#include "store/DbError.h"
#include "store/Schema.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <vector>

namespace {

enum class Kind { Space, Word, Quoted, String, Param, Positional, Open, Close, Comma, Other };

struct Token {
    Kind kind;
    QString text;
    int depth = 0; // parentheses around it
};

bool wordStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool wordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

std::vector<Token> tokenize(const QString& sql) {
    std::vector<Token> tokens;
    int depth = 0;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        int j = i + 1;
        Kind kind = Kind::Other;
        if (c.isSpace()) {
            while (j < n && sql[j].isSpace())
                ++j;
            kind = Kind::Space;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside stands for one.
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            kind = c == QLatin1Char('\'') ? Kind::String : Kind::Quoted;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (j < n && sql[j] != QLatin1Char('\n'))
                ++j;
            kind = Kind::Space;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            j = end < 0 ? n : end + 2;
            kind = Kind::Space;
        } else if (c == QLatin1Char(':') && i + 1 < n && wordStart(sql[i + 1]) &&
                   (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
            while (j < n && wordChar(sql[j]))
                ++j;
            kind = Kind::Param;
        } else if (c == QLatin1Char('?')) {
            // ?NNN names a parameter by number.
            while (j < n && sql[j].isDigit())
                ++j;
            kind = Kind::Positional;
        } else if (wordStart(c)) {
            while (j < n && wordChar(sql[j]))
                ++j;
            kind = Kind::Word;
        } else if (c.isDigit()) {
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('.')))
                ++j;
        } else if (c == QLatin1Char('(')) {
            kind = Kind::Open;
        } else if (c == QLatin1Char(')')) {
            kind = Kind::Close;
            --depth;
        } else if (c == QLatin1Char(',')) {
            kind = Kind::Comma;
        }
        tokens.push_back({kind, sql.mid(i, j - i), depth});
        if (kind == Kind::Open)
            ++depth;
        i = j;
    }
    return tokens;
}

bool isWord(const Token& token, const char* word) {
    return token.kind == Kind::Word &&
           token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isAnyWord(const Token& token, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (isWord(token, word))
            return true;
    return false;
}

// Names of the schema's tables and columns, lower case to their spelling.
const QHash<QString, QString>& schemaNames() {
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> found;
        static const QRegularExpression table(QStringLiteral(R"(CREATE TABLE (\w+) \(([^;]*)\);)"));
        static const QRegularExpression column(QStringLiteral(R"(^\s*(\w+)\s)"),
                                               QRegularExpression::MultilineOption);
        const QString schema = QString::fromUtf8(Schema::kServerSql);
        for (auto t = table.globalMatch(schema); t.hasNext();) {
            const QRegularExpressionMatch match = t.next();
            found.insert(match.captured(1).toLower(), match.captured(1));
            for (auto c = column.globalMatch(match.captured(2)); c.hasNext();) {
                const QString name = c.next().captured(1);
                if (!found.contains(name.toLower()))
                    found.insert(name.toLower(), name);
            }
        }
        return found;
    }();
    return names;
}

// The first table named after FROM, UPDATE or INTO.
QString statementTable(const std::vector<Token>& tokens) {
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!isAnyWord(tokens[i], {"FROM", "UPDATE", "INTO"}))
            continue;
        for (size_t j = i + 1; j < tokens.size(); ++j) {
            if (tokens[j].kind == Kind::Space)
                continue;
            if (tokens[j].kind == Kind::Word)
                return tokens[j].text;
            if (tokens[j].kind == Kind::Quoted)
                return tokens[j].text.mid(1, tokens[j].text.size() - 2);
            break;
        }
    }
    return QString();
}

size_t nextSolid(const std::vector<Token>& tokens, size_t from) {
    while (from < tokens.size() && tokens[from].kind == Kind::Space)
        ++from;
    return from;
}

// Where the operand after LIKE ends: the next word that starts another part of the statement,
// a comma or a closing parenthesis at the same depth.
size_t operandEnd(const std::vector<Token>& tokens, size_t like) {
    const int depth = tokens[like].depth;
    size_t i = nextSolid(tokens, like + 1);
    for (; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.depth < depth || (t.kind == Kind::Close && t.depth <= depth))
            return i;
        if (t.depth > depth)
            continue;
        if (t.kind == Kind::Comma ||
            isAnyWord(t, {"AND", "OR", "ESCAPE", "THEN", "ELSE", "WHEN", "END", "ORDER", "GROUP",
                          "LIMIT", "HAVING", "UNION", "EXCEPT", "INTERSECT", "COLLATE"}))
            return i;
    }
    return i;
}

// The column a LIKE at `like` tests, as first and last token (`Table.Column` or `Column`);
// {0, 0} when the left side is anything else.
std::pair<size_t, size_t> likeColumn(const std::vector<Token>& tokens, size_t like) {
    auto before = [&](size_t at) -> size_t {
        while (at > 0 && tokens[at - 1].kind == Kind::Space)
            --at;
        return at; // the solid token before is at - 1; 0 when there is none
    };
    size_t at = before(like);
    if (at > 0 && isWord(tokens[at - 1], "NOT"))
        at = before(at - 1);
    if (at == 0)
        return {0, 0};
    const Token& last = tokens[at - 1];
    if (last.kind != Kind::Word ||
        isAnyWord(last, {"AND", "OR", "WHERE", "THEN", "ELSE", "WHEN", "CASE", "ON", "SELECT",
                         "END", "ILIKE", "LIKE"}))
        return {0, 0};
    size_t first = at - 1;
    if (first >= 2 && tokens[first - 1].text == QLatin1String(".") &&
        tokens[first - 2].kind == Kind::Word)
        first -= 2;
    return {first, at - 1};
}

// The column an ORDER BY term's COLLATE at `collate` applies to (`Table.Column` or `Column`,
// alone in its term), as first and last token; {0, 0} for anything else.
std::pair<size_t, size_t> orderColumn(const std::vector<Token>& tokens, size_t collate) {
    size_t at = collate;
    while (at > 0 && tokens[at - 1].kind == Kind::Space)
        --at;
    if (at == 0 || tokens[at - 1].kind != Kind::Word)
        return {0, 0};
    size_t first = at - 1;
    if (first >= 2 && tokens[first - 1].text == QLatin1String(".") &&
        tokens[first - 2].kind == Kind::Word)
        first -= 2;
    size_t before = first;
    while (before > 0 && tokens[before - 1].kind == Kind::Space)
        --before;
    const bool alone =
        before > 0 && (tokens[before - 1].kind == Kind::Comma || isWord(tokens[before - 1], "BY"));
    return alone ? std::pair<size_t, size_t>{first, at - 1} : std::pair<size_t, size_t>{0, 0};
}

// A call of a function of SQLite's own that a server would refuse or read otherwise: a rewrite
// could only guess, so the statement is refused (the program's SQL has none of them).
bool isSqliteOnly(const std::vector<Token>& tokens, size_t at) {
    if (!isAnyWord(tokens[at], {"IFNULL", "DATE", "TIME", "DATETIME", "JULIANDAY", "STRFTIME"}))
        return false;
    const size_t next = nextSolid(tokens, at + 1);
    return next < tokens.size() && tokens[next].kind == Kind::Open;
}

} // namespace

namespace ServerSql {

QString keyColumn(const QString& table) {
    const QString lower = table.toLower();
    if (lower == QLatin1String("employee"))
        return QStringLiteral("recordnum");
    if (lower == QLatin1String("attendance"))
        return QStringLiteral("queryid");
    if (lower == QLatin1String("changelog"))
        return QStringLiteral("seq");
    return rowKeyName();
}

Statement translate(const QString& sql) {
    std::vector<Token> tokens = tokenize(sql);
    const QString table = statementTable(tokens);
    Statement out;
    QString text;
    text.reserve(sql.size() + 32);
    QHash<QString, int> numbers;
    int positional = 0;
    // An ORDER BY in progress at this depth: each term ends at a comma or the clause's end.
    int orderDepth = -1;
    bool termDescending = false;
    bool termHasNulls = false;
    auto endOrderTerm = [&] {
        if (!termHasNulls)
            text += termDescending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
        termDescending = termHasNulls = false;
    };
    // Text that goes before a token (the end of a LIKE's operand).
    std::vector<std::pair<size_t, QString>> insertions;
    // Where each emitted token starts and ends in the text.
    std::vector<qsizetype> startOf(tokens.size(), 0);
    std::vector<qsizetype> endOf(tokens.size(), 0);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (orderDepth >= 0) {
            // A closing parenthesis was given the depth outside it.
            const bool ends = (t.kind == Kind::Close && t.depth < orderDepth) ||
                              (t.depth == orderDepth &&
                               (t.kind == Kind::Comma ||
                                isAnyWord(t, {"LIMIT", "OFFSET", "UNION", "EXCEPT", "INTERSECT"})));
            if (ends) {
                // Trailing spaces stay after the added words.
                int spaces = 0;
                while (text.size() > spaces && text[text.size() - 1 - spaces].isSpace())
                    ++spaces;
                const QString tail = text.right(spaces);
                text.chop(spaces);
                endOrderTerm();
                text += tail;
                if (t.kind != Kind::Comma)
                    orderDepth = -1;
            } else if (t.depth == orderDepth) {
                if (isWord(t, "DESC"))
                    termDescending = true;
                else if (isWord(t, "NULLS"))
                    termHasNulls = true;
            }
        }
        for (const auto& [at, inserted] : insertions)
            if (at == i)
                text += inserted;
        startOf[i] = text.size();
        switch (t.kind) {
        case Kind::Param: {
            const QString name = t.text.mid(1).toLower();
            if (!numbers.contains(name)) {
                out.params.append(name);
                numbers.insert(name, int(out.params.size()));
            }
            text += QLatin1Char('$') + QString::number(numbers.value(name));
            break;
        }
        case Kind::Positional: {
            const QString name =
                t.text.size() > 1 ? t.text : QStringLiteral("?%1").arg(++positional);
            if (t.text.size() > 1)
                positional = std::max(positional, t.text.mid(1).toInt());
            if (!numbers.contains(name)) {
                out.params.append(name);
                numbers.insert(name, int(out.params.size()));
            }
            text += QLatin1Char('$') + QString::number(numbers.value(name));
            break;
        }
        case Kind::Quoted: {
            const QString inner = t.text.mid(1, t.text.size() - 2);
            text += schemaNames().contains(inner.toLower())
                        ? QLatin1Char('"') + inner.toLower() + QLatin1Char('"')
                        : t.text;
            break;
        }
        case Kind::Word:
            if (isWord(t, "LIKE")) {
                const size_t end = operandEnd(tokens, i);
                const bool escapes = end < tokens.size() && isWord(tokens[end], "ESCAPE");
                const QString escape = escapes ? QString() : QStringLiteral(" ESCAPE '' ");
                // A column on the left: lower() on both sides folds as ILIKE does on a C
                // database, and an index on lower(column) serves a prefix.
                const std::pair<size_t, size_t> column = likeColumn(tokens, i);
                if (column.second > 0) {
                    text.insert(endOf[column.second], QLatin1Char(')'));
                    text.insert(startOf[column.first], QStringLiteral("lower("));
                    text += QStringLiteral("LIKE lower(");
                    insertions.emplace_back(end, QStringLiteral(")") + escape);
                } else {
                    text += QStringLiteral("ILIKE");
                    insertions.emplace_back(end, escape);
                }
            } else if (isWord(t, "rowid")) {
                // Table.rowid names that table's key; a bare rowid the statement's table's.
                QString owner = table;
                if (i >= 2 && tokens[i - 1].text == QLatin1String(".") &&
                    tokens[i - 2].kind == Kind::Word)
                    owner = tokens[i - 2].text;
                text += keyColumn(owner);
            } else if (isSqliteOnly(tokens, i)) {
                throw DbError(QStringLiteral("The statement uses %1(), which the database server "
                                             "does not read as SQLite does. Write COALESCE for "
                                             "IFNULL, and give dates as parameters.")
                                  .arg(t.text.toUpper()));
            } else if (const size_t nocase = nextSolid(tokens, i + 1);
                       isWord(t, "COLLATE") && orderDepth == t.depth && nocase < tokens.size() &&
                       isWord(tokens[nocase], "NOCASE") && orderColumn(tokens, i).second > 0) {
                // An order by NOCASE: lower() folds ASCII letters only on a C-collation
                // database, as NOCASE does, and the bytes then compare alike.
                const std::pair<size_t, size_t> column = orderColumn(tokens, i);
                while (!text.isEmpty() && text.back().isSpace())
                    text.chop(1);
                text.insert(endOf[column.second], QLatin1Char(')'));
                text.insert(startOf[column.first], QStringLiteral("lower("));
                i = nocase;
            } else {
                text += t.text;
                if (isWord(t, "BY") && i >= 2) {
                    if (isWord(tokens[i - 2], "ORDER") && orderDepth < 0) {
                        orderDepth = t.depth;
                        termDescending = termHasNulls = false;
                    }
                }
            }
            break;
        default:
            text += t.text;
            break;
        }
        endOf[i] = text.size();
    }
    if (orderDepth >= 0)
        endOrderTerm();
    for (const auto& [at, inserted] : insertions)
        if (at >= tokens.size())
            text += inserted;
    out.text = text.toUtf8();
    return out;
}

QHash<QString, QString> spellings(const QString& sql) {
    // SQLite names a column read as it is by the table's spelling, and a column given a name
    // (AS) by that name as written.
    QHash<QString, QString> names = schemaNames();
    const std::vector<Token> tokens = tokenize(sql);
    // A table the schema does not know: its columns as the select list spells them.
    bool inList = false;
    for (const Token& t : tokens) {
        if (isWord(t, "SELECT") || isWord(t, "FROM"))
            inList = isWord(t, "SELECT");
        else if (inList && t.kind == Kind::Word && !names.contains(t.text.toLower()))
            names.insert(t.text.toLower(), t.text);
    }
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!isWord(tokens[i], "AS"))
            continue;
        const size_t at = nextSolid(tokens, i + 1);
        if (at >= tokens.size())
            break;
        const Token& t = tokens[at];
        if (t.kind == Kind::Word)
            names.insert(t.text.toLower(), t.text);
        else if (t.kind == Kind::Quoted)
            names.insert(t.text.mid(1, t.text.size() - 2).toLower(),
                         t.text.mid(1, t.text.size() - 2));
    }
    return names;
}

} // namespace ServerSql
