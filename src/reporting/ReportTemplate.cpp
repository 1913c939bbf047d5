/*
 * Turns a JSON report template into a ReportTemplate value and fills in the {Name} values used in
 * its texts. load checks that the file exists and reads it, then parse decodes the JSON and hands
 * each top-level entry to a Reader. Reader checks every entry and either returns a typed value or
 * throws ReportError through fail, so the first fault stops the read. valueNames and fill share
 * one pattern, so the names a caller collects are the same ones fill replaces.
 */
#include "reporting/ReportTemplate.h"

#include "reporting/ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QRegularExpression>

namespace {

// The pattern is built once and shared by valueNames and fill. A name must start with a letter, so
// "{PrintDate}" is matched, capturing "PrintDate", while "{1x}" and "{ x }" are not matched and
// stay as plain text.
const QRegularExpression& valuePattern() {
    static const QRegularExpression pattern(QStringLiteral(R"(\{([A-Za-z][A-Za-z0-9_]*)\})"));
    return pattern;
}

// Reads one template; every fault names the file, and the entry where there is one.
class Reader {
public:
    // The path is converted to native separators once here, so every message from fail shows it
    // the same way.
    explicit Reader(const QString& path)
        : m_path(QDir::toNativeSeparators(path)) {}

    // Every fault ends up here, so each message reads "Report template <path>: <problem>".
    [[noreturn]] void fail(const QString& problem) const {
        throw ReportError(QStringLiteral("Report template %1: %2").arg(m_path, problem));
    }

    // The where text is appended to the message as given, so it must carry its own leading space,
    // as in " in column 2". The root passes an empty text, giving just: unknown entry "x".
    void onlyKeys(const QJsonObject& object, const QStringList& known, const QString& where) const {
        for (const QString& key : object.keys())
            if (!known.contains(key))
                fail(QStringLiteral("unknown entry \"%1\"%2").arg(key, where));
    }

    // An absent entry returns an empty text, so callers treat a missing entry and "" alike as "not
    // given". A JSON null or a number is rejected.
    QString text(const QJsonValue& value, const QString& what) const {
        if (value.isUndefined())
            return QString();
        if (!value.isString())
            fail(QStringLiteral("%1 must be a text in quotes").arg(what));
        return value.toString();
    }

    // Both bounds are inclusive, and every JSON number, whole or not, passes isDouble. For
    // example, fontSize 30 fails with "\"fontSize\" must be a number from 6 to 24", while an
    // absent value returns the fallback unchecked.
    double number(const QJsonValue& value, const QString& what, double fallback, double low,
                  double high) const {
        if (value.isUndefined())
            return fallback;
        if (!value.isDouble() || value.toDouble() < low || value.toDouble() > high)
            fail(QStringLiteral("%1 must be a number from %2 to %3").arg(what).arg(low).arg(high));
        return value.toDouble();
    }

    // Matching is case-sensitive, so "Left" fails. An absent or empty value gives left alignment.
    // The fail call is declared noreturn, which is why nothing follows it.
    Qt::Alignment alignment(const QJsonValue& value, const QString& what) const {
        const QString name = text(value, what);
        if (name.isEmpty() || name == QLatin1String("left"))
            return Qt::AlignLeft;
        if (name == QLatin1String("center"))
            return Qt::AlignHCenter;
        if (name == QLatin1String("right"))
            return Qt::AlignRight;
        fail(QStringLiteral("%1 must be \"left\", \"center\" or \"right\"").arg(what));
    }

    QList<ReportTemplate::Line> lines(const QJsonValue& value, const QString& what) const {
        QList<ReportTemplate::Line> result;
        if (value.isUndefined())
            return result;
        if (!value.isArray())
            fail(QStringLiteral("\"%1\" must be a list of lines in [ ]").arg(what));
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QString where = QStringLiteral("%1 line %2").arg(what).arg(i + 1);
            const QJsonValue item = array.at(i);
            if (item.isString()) {
                result.append({item.toString(), {}, {}});
                continue;
            }
            if (!item.isObject())
                fail(QStringLiteral("%1 must be a text or { \"left\": ..., \"center\": ..., "
                                    "\"right\": ... }")
                         .arg(where));
            const QJsonObject parts = item.toObject();
            onlyKeys(parts,
                     {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")},
                     QStringLiteral(" in ") + where);
            result.append({text(parts.value(QLatin1String("left")), where),
                           text(parts.value(QLatin1String("center")), where),
                           text(parts.value(QLatin1String("right")), where)});
        }
        return result;
    }

    // Without a "page" entry the layout is Letter, portrait, with 15 mm on all four sides. Each
    // sub-entry that is given replaces only its own default.
    QPageLayout page(const QJsonValue& value) const {
        QPageSize::PageSizeId size = QPageSize::Letter;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        double margin = 15;
        if (!value.isUndefined()) {
            if (!value.isObject())
                fail(QStringLiteral("\"page\" must be { \"size\": ..., \"orientation\": ..., "
                                    "\"margins\": ... }"));
            const QJsonObject object = value.toObject();
            onlyKeys(
                object,
                {QStringLiteral("size"), QStringLiteral("orientation"), QStringLiteral("margins")},
                QStringLiteral(" in \"page\""));
            const QString sizeName = text(object.value(QLatin1String("size")), "page size");
            static const QList<QPair<QString, QPageSize::PageSizeId>> sizes = {
                {QStringLiteral("Letter"), QPageSize::Letter},
                {QStringLiteral("Legal"), QPageSize::Legal},
                {QStringLiteral("A4"), QPageSize::A4},
                {QStringLiteral("A3"), QPageSize::A3}};
            // An empty or absent size counts as found and keeps Letter. Names are compared
            // exactly, so "a4" fails.
            bool found = sizeName.isEmpty();
            for (const auto& [name, id] : sizes)
                if (name == sizeName) {
                    size = id;
                    found = true;
                }
            if (!found)
                fail(QStringLiteral("page size must be \"Letter\", \"Legal\", \"A4\" or \"A3\""));
            const QString turn = text(object.value(QLatin1String("orientation")), "orientation");
            if (turn == QLatin1String("landscape"))
                orientation = QPageLayout::Landscape;
            else if (!turn.isEmpty() && turn != QLatin1String("portrait"))
                fail(QStringLiteral("orientation must be \"portrait\" or \"landscape\""));
            // One number in millimetres, from 0 to 50, is applied to all four margins.
            margin = number(object.value(QLatin1String("margins")), QStringLiteral("margins"),
                            margin, 0, 50);
        }
        return QPageLayout(QPageSize(size), orientation, QMarginsF(margin, margin, margin, margin),
                           QPageLayout::Millimeter);
    }

    // Unlike the other entries, "columns" is required: an absent entry, a non-list and an empty
    // list all fail. Each column must name a field, and its width defaults to 10 within 1 to 1000.
    QList<ReportTemplate::Column> columns(const QJsonValue& value) const {
        if (!value.isArray() || value.toArray().isEmpty())
            fail(QStringLiteral("\"columns\" must list at least one column in [ ]"));
        QList<ReportTemplate::Column> result;
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QString where = QStringLiteral("column %1").arg(i + 1);
            if (!array.at(i).isObject())
                fail(QStringLiteral("%1 must be { \"heading\": ..., \"field\": ... }").arg(where));
            const QJsonObject object = array.at(i).toObject();
            onlyKeys(object,
                     {QStringLiteral("heading"), QStringLiteral("field"), QStringLiteral("width"),
                      QStringLiteral("align")},
                     QStringLiteral(" in ") + where);
            ReportTemplate::Column column;
            column.field = text(object.value(QLatin1String("field")), where + " field");
            if (column.field.isEmpty())
                fail(QStringLiteral("%1 names no field").arg(where));
            // The presence of the key decides, not its text. An explicit "" gives an empty
            // heading, while an absent heading shows the field name.
            column.heading = object.contains(QLatin1String("heading"))
                                 ? text(object.value(QLatin1String("heading")), where + " heading")
                                 : column.field;
            column.width =
                number(object.value(QLatin1String("width")), where + " width", 10, 1, 1000);
            column.alignment = alignment(object.value(QLatin1String("align")), where + " align");
            result.append(column);
        }
        return result;
    }

private:
    QString m_path;
};

} // namespace

// The isFile check comes first, so a directory or a missing path both report "not found" instead
// of a vague open error.
ReportTemplate ReportTemplate::load(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw ReportError(
            QStringLiteral("Report template not found: %1").arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Report template %1 cannot be opened: %2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    return parse(file.readAll(), path);
}

// Unknown top-level entries are rejected before any value is read. The values are then read in a
// fixed order, so of several faults, the one reported is the first in the order title, page,
// fontSize, header, columns, summary, footer.
ReportTemplate ReportTemplate::parse(const QByteArray& json, const QString& path) {
    const Reader reader(path);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        // The parser counts bytes; a clerk looks for a line.
        const int line = int(json.left(error.offset).count('\n')) + 1;
        reader.fail(QStringLiteral("%1 on line %2").arg(error.errorString()).arg(line));
    }
    if (!document.isObject())
        reader.fail(QStringLiteral("the template must be one { } block"));
    const QJsonObject root = document.object();
    reader.onlyKeys(root,
                    {QStringLiteral("title"), QStringLiteral("page"), QStringLiteral("fontSize"),
                     QStringLiteral("header"), QStringLiteral("columns"), QStringLiteral("summary"),
                     QStringLiteral("footer")},
                    QString());
    ReportTemplate result;
    result.path = path;
    result.title = reader.text(root.value(QLatin1String("title")), QStringLiteral("\"title\""));
    result.page = reader.page(root.value(QLatin1String("page")));
    // The fallback is the member default of 9 points. A fractional size is truncated by the int
    // cast, so 9.7 becomes 9.
    result.fontSize = int(reader.number(root.value(QLatin1String("fontSize")),
                                        QStringLiteral("\"fontSize\""), result.fontSize, 6, 24));
    result.header = reader.lines(root.value(QLatin1String("header")), QStringLiteral("header"));
    result.columns = reader.columns(root.value(QLatin1String("columns")));
    result.summary = reader.lines(root.value(QLatin1String("summary")), QStringLiteral("summary"));
    result.footer = reader.lines(root.value(QLatin1String("footer")), QStringLiteral("footer"));
    return result;
}

// Only the title and the header, summary and footer lines are scanned, each line taken left,
// center then right. Column headings are not searched. For example, title "{A} report" with header
// "{B} {A}" gives A, B.
QStringList ReportTemplate::valueNames() const {
    QStringList texts{title};
    for (const QList<Line>* lines : {&header, &summary, &footer})
        for (const Line& line : *lines)
            texts << line.left << line.center << line.right;
    QStringList names;
    for (const QString& text : texts) {
        auto matches = valuePattern().globalMatch(text);
        while (matches.hasNext()) {
            const QString name = matches.next().captured(1);
            if (!names.contains(name))
                names.append(name);
        }
    }
    return names;
}

QString ReportTemplate::fill(const QString& text,
                             const std::function<QString(const QString&)>& value) {
    // Without a brace nothing can match, so the text is returned as it is, without building a new
    // string.
    if (!text.contains(QLatin1Char('{')))
        return text;
    QString result;
    qsizetype done = 0;
    auto matches = valuePattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // done marks the end of the last match, so the plain text between matches is copied
        // unchanged. value is called once for each occurrence, so "{A}{A}" calls it twice.
        result += QStringView(text).mid(done, match.capturedStart() - done);
        result += value(match.captured(1));
        done = match.capturedEnd();
    }
    // This copies whatever follows the last match, or the whole text when no brace formed a valid
    // name.
    result += QStringView(text).mid(done);
    return result;
}
