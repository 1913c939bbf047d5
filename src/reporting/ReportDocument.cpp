/*
 * Turns a report template and an open query into pages whose layout is computed rather than
 * stored. The constructor resolves each column to a query field, gathers the named values and
 * fetches every row to count them. It then runs paginate, which derives the fonts, the body
 * rectangle, the column edges, the rows per page and whether the summary needs its own page;
 * fitProblem then rejects layouts with no room. Each paint or text request composes one page into
 * positioned items, rules and shading, reading its rows by position or, between beginPageRun and
 * endPageRun, in order from a cursor. Painting draws covered cells as one glyph run and everything
 * else as text.
 */
#include "reporting/ReportDocument.h"

#include "reporting/ReportError.h"
#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/RowCursor.h"

#include <QDir>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <cmath>

namespace {

// Layout unit: 1/720 inch. Fonts get pixel sizes in this unit, so text measures the same on
// screen, on paper and in a PDF, whatever the device's resolution.
constexpr double kUnitsPerPoint = 10;
// Space between a cell's text and its column's edges, in points.
constexpr double kCellPadding = 2.5;

// At 10 units per point, a 10-point template font gets a pixel size of 100, so glyphs are measured
// in the layout unit itself.
QFont makeFont(int points, bool bold) {
    QFont font;
    font.setPixelSize(int(points * kUnitsPerPoint));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// valueText answers these names itself, so the constructor never asks the value source for them.
const QStringList& builtInNames() {
    static const QStringList names = {QStringLiteral("PrintDate"), QStringLiteral("Page"),
                                      QStringLiteral("PageCount"), QStringLiteral("RowCount")};
    return names;
}

} // namespace

ReportDocument::ReportDocument(const ReportTemplate& report, Dataset& query, const QDate& printDate,
                               const ValueSource& values)
    : m_template(report)
    , m_query(query)
    , m_printDate(printDate)
    , m_layout(report.page) {
    // This is checked before anything else, since every later step reads the query.
    if (!query.isOpen())
        throw ReportError(QStringLiteral("Report %1: its query is not open")
                              .arg(QDir::toNativeSeparators(report.path)));
    // m_fieldColumns ends up in template column order; a single unknown field throws before any
    // value is asked for.
    for (const ReportTemplate::Column& column : report.columns) {
        const int index = query.fieldIndex(column.field);
        if (index < 0)
            throw ReportError(QStringLiteral("Report template %1: the query has no field \"%2\"")
                                  .arg(QDir::toNativeSeparators(report.path), column.field));
        m_fieldColumns.append(index);
    }
    // A missing source, or a source that answers nothing, leaves the value empty.
    for (const QString& name : report.valueNames())
        if (!builtInNames().contains(name))
            m_values.insert(name, values ? values(name).value_or(QString()) : QString());
    // Counting the rows fetches them into the query, packed; nothing is laid out yet.
    while (!query.allFetched())
        query.fetchMore(4096);
    m_rowCount = query.fetchedRowCount();
    paginate();
    const QString problem = fitProblem();
    if (!problem.isEmpty())
        throw ReportError(problem);
}

ReportDocument::~ReportDocument() = default;

QString ReportDocument::title() const {
    return valueText(m_template.title, 0);
}

void ReportDocument::setPageLayout(const QPageLayout& layout) {
    // For a layout that does not fit, the old layout is restored and paginated again before
    // throwing, so the document stays paintable with consistent figures.
    const QPageLayout before = m_layout;
    m_layout = layout;
    paginate();
    const QString problem = fitProblem();
    if (problem.isEmpty())
        return;
    m_layout = before;
    paginate();
    throw ReportError(problem);
}

QString ReportDocument::fitProblem() const {
    const QString file = QDir::toNativeSeparators(m_template.path);
    const QString remedy =
        QStringLiteral("Use a smaller font, a larger paper or smaller margins in the template or "
                       "in Page Setup.");
    // The tolerance keeps a row that fits exactly, up to rounding, from being refused.
    if (m_bodyTop + m_rowHeight > m_body.bottom() + 1e-6)
        return QStringLiteral("Report %1 does not fit the page: its title, header lines (%2), "
                              "column headings and footer lines (%3) leave no room for a row. ")
                   .arg(file)
                   .arg(m_template.header.size())
                   .arg(m_template.footer.size()) +
               remedy;
    // A column must show at least the start of a value, not only the "…" that cuts it.
    const QFontMetricsF metrics(m_cellFont);
    // This is two digits and an ellipsis plus padding on both sides, and the padding alone is 50
    // units (5 points).
    const double needed = metrics.horizontalAdvance(QStringLiteral("00") + QChar(0x2026)) +
                          2 * kCellPadding * kUnitsPerPoint;
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].second < needed)
            return QStringLiteral("Report %1 does not fit the page: the column \"%2\" is %3 mm "
                                  "wide, too narrow to show its values (it needs %4 mm). ")
                       .arg(file, m_template.columns[c].heading)
                       .arg(std::max(0.0, m_columns[c].second) / kUnitsPerPoint / 72 * 25.4, 0, 'f',
                            1)
                       .arg(needed / kUnitsPerPoint / 72 * 25.4, 0, 'f', 1) +
                   remedy;
    return QString();
}

const QFont& ReportDocument::font(Style style) const {
    switch (style) {
    case Style::Title:
        return m_titleFont;
    case Style::Heading:
        return m_headingFont;
    case Style::Cell:
        return m_cellFont;
    default:
        return m_textFont;
    }
}

void ReportDocument::paginate() {
    // The title font is five points larger and bold; cells use the text font, so the glyph table
    // is rebuilt on every repagination.
    m_titleFont = makeFont(m_template.fontSize + 5, true);
    m_textFont = makeFont(m_template.fontSize, false);
    m_headingFont = makeFont(m_template.fontSize, true);
    m_cellFont = m_textFont;
    m_cellGlyphs.load(m_cellFont);
    m_lineHeight = QFontMetricsF(m_textFont).lineSpacing();
    // Rows get 30% more height than a line, rounded up to whole units: a line spacing of 117.2
    // gives rows 153 high.
    m_rowHeight = std::ceil(m_lineHeight * 1.3);

    const QSizeF paper = m_layout.fullRectPoints().size();
    m_paper = QRectF(0, 0, paper.width() * kUnitsPerPoint, paper.height() * kUnitsPerPoint);
    const QMarginsF margins = m_layout.marginsPoints() * kUnitsPerPoint;
    // Paper and margins arrive in points and are scaled into layout units before the margins are
    // taken off.
    const QRectF content = m_paper.marginsRemoved(margins);

    double top = content.top();
    if (!m_template.title.isEmpty())
        top += QFontMetricsF(m_titleFont).lineSpacing() * 1.3;
    // Half a line of space sits below the header lines, and the footer block mirrors it at the
    // bottom.
    top += m_template.header.size() * m_lineHeight + m_lineHeight / 2;
    const double footerTop =
        content.bottom() - m_template.footer.size() * m_lineHeight - m_lineHeight / 2;
    m_body = QRectF(content.left(), top, content.width(), footerTop - top);

    // Column edges: each column's share of the printable width. A heading too long for its
    // column wraps onto up to three lines; every heading gets the tallest one's room.
    double total = 0;
    for (const ReportTemplate::Column& column : m_template.columns)
        total += column.width;
    m_columns.clear();
    int headingLines = 1;
    const QFontMetricsF headingMetrics(m_headingFont);
    double x = m_body.left();
    for (const ReportTemplate::Column& column : m_template.columns) {
        // Widths are shares of the body: template widths 2, 1 and 1 on a 7000-unit body give 3500,
        // 1750 and 1750.
        const double width = m_body.width() * column.width / total;
        m_columns.append({x, width});
        x += width;
        const QRectF needed = headingMetrics.boundingRect(
            QRectF(0, 0, width - 2 * kCellPadding * kUnitsPerPoint, 1e9), Qt::TextWordWrap,
            column.heading);
        // The 0.01 absorbs measuring error, so a heading of exactly two lines is not counted as
        // three; the count is capped at three.
        headingLines = std::max(
            headingLines,
            std::min(3, int(std::ceil(needed.height() / headingMetrics.lineSpacing() - 0.01))));
    }
    m_headingHeight = m_rowHeight + (headingLines - 1) * headingMetrics.lineSpacing();
    m_bodyTop = top + m_headingHeight;

    const double rowSpace = footerTop - m_bodyTop;
    // There is at least one row per page even when a page has less room, and fitProblem reports
    // that case.
    m_rowsPerPage = std::max(1, int(rowSpace / m_rowHeight));
    // This is ceiling division, never below one page: 100 rows at 40 per page give 3 data pages
    // with 20 rows on the last, and no rows still give one page.
    m_dataPages = std::max(1, (m_rowCount + m_rowsPerPage - 1) / m_rowsPerPage);
    const int rowsOnLast = m_rowCount - (m_dataPages - 1) * m_rowsPerPage;
    const double summaryHeight = m_template.summary.isEmpty()
                                     ? 0
                                     : m_lineHeight / 2 + m_template.summary.size() * m_lineHeight;
    // The summary, half a line plus its lines, moves to an extra page when it is taller than the
    // space left under the last data page's rows.
    m_summaryOwnPage = summaryHeight > rowSpace - rowsOnLast * m_rowHeight;
    m_pageCount = m_dataPages + (m_summaryOwnPage ? 1 : 0);
}

// Page is counted from one for display, and a name that is neither built in nor gathered fills as
// empty.
QString ReportDocument::valueText(const QString& text, int page) const {
    return ReportTemplate::fill(text, [&](const QString& name) {
        if (name == QLatin1String("Page"))
            return QString::number(page + 1);
        if (name == QLatin1String("PageCount"))
            return QString::number(m_pageCount);
        if (name == QLatin1String("RowCount"))
            return QString::number(m_rowCount);
        if (name == QLatin1String("PrintDate"))
            return m_printDate.toString(QStringLiteral("MM/dd/yyyy"));
        return m_values.value(name);
    });
}

QString ReportDocument::cellText(int row, int column) const {
    QString text = m_query.valueAt(row, m_fieldColumns.at(column)).toString();
    // Newlines become spaces so each cell stays on its one row line.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void ReportDocument::beginPageRun(int first) const {
    m_run = std::make_unique<RowCursor>(m_query);
    m_runRow = 0;
    // first is clamped to the data pages, and the cursor skips the rows before that page, stopping
    // early if the query ends.
    const int firstRow = std::min(first, m_dataPages) * m_rowsPerPage;
    while (m_runRow < firstRow && m_run->next())
        ++m_runRow;
}

void ReportDocument::endPageRun() const {
    m_run.reset();
}

int ReportDocument::fullNumbers() const {
    const int column = m_query.fieldIndex(QLatin1String(SealedSsn::kColumn));
    return column >= 0 && m_fieldColumns.contains(column) && m_query.connection().ssnSight().full
               ? rowCount()
               : 0;
}

Connection* ReportDocument::connection() const {
    return &m_query.connection();
}

QStringList ReportDocument::nextRunRow() const {
    QStringList cells;
    // The count moves on before the read, so m_runRow names the next row whatever next() returns.
    ++m_runRow;
    if (!m_run->next())
        return cells;
    for (int column : m_fieldColumns)
        cells.append(m_run->text(column).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return cells;
}

void ReportDocument::addLine(Page& out, const ReportTemplate::Line& line, double& y, int& lineNo,
                             int page) const {
    const QRectF rect(m_body.left(), y, m_body.width(), m_lineHeight);
    const QPair<const QString*, Qt::Alignment> parts[] = {{&line.left, Qt::AlignLeft},
                                                          {&line.center, Qt::AlignHCenter},
                                                          {&line.right, Qt::AlignRight}};
    // All three parts share the full body width and one line number and differ only in alignment,
    // so pageText joins them with tabs.
    for (const auto& [text, alignment] : parts)
        if (!text->isEmpty())
            out.items.append({rect, valueText(*text, page), alignment, Style::Text, lineNo});
    ++lineNo;
    y += m_lineHeight;
}

ReportDocument::Page ReportDocument::compose(int page) const {
    Page out;
    int lineNo = 0;
    const QMarginsF margins = m_layout.marginsPoints() * kUnitsPerPoint;
    // Composition starts at the top margin, the same point from which paginate measured the title
    // and header.
    double y = m_paper.top() + margins.top();

    if (!m_template.title.isEmpty()) {
        const double height = QFontMetricsF(m_titleFont).lineSpacing() * 1.3;
        out.items.append({QRectF(m_body.left(), y, m_body.width(), height), title(),
                          Qt::AlignHCenter, Style::Title, lineNo++});
        y += height;
    }
    for (const ReportTemplate::Line& line : m_template.header)
        addLine(out, line, y, lineNo, page);

    const double pad = kCellPadding * kUnitsPerPoint;
    // Headings stand on the rule under them, wrapped where they must.
    const double below = (m_rowHeight - m_lineHeight) / 2;
    for (int c = 0; c < m_columns.size(); ++c) {
        const QRectF rect(m_columns[c].first + pad, m_bodyTop - m_headingHeight,
                          m_columns[c].second - 2 * pad, m_headingHeight - below);
        out.items.append({rect, m_template.columns[c].heading, m_template.columns[c].alignment,
                          Style::Heading, lineNo});
    }
    ++lineNo;
    const QFontMetricsF cellMetrics(m_cellFont);
    auto addCells = [&](double top, const std::function<QString(int)>& text) {
        for (int c = 0; c < m_columns.size(); ++c) {
            const QRectF rect(m_columns[c].first + pad, top, m_columns[c].second - 2 * pad,
                              m_rowHeight);
            const QString value = text(c);
            // Text the glyph table covers is cut using its own tables; any other text is cut by
            // Qt's font metrics, which shape it.
            out.items.append({rect,
                              m_cellGlyphs.covers(value)
                                  ? m_cellGlyphs.elided(value, rect.width())
                                  : cellMetrics.elidedText(value, Qt::ElideRight, rect.width()),
                              m_template.columns[c].alignment, Style::Cell, lineNo});
        }
        ++lineNo;
    };

    y = m_bodyTop;
    out.rules.append(QLineF(m_body.left(), y, m_body.right(), y));

    if (page < m_dataPages) {
        const int first = page * m_rowsPerPage;
        const int last = std::min(m_rowCount, first + m_rowsPerPage);
        // A page run reads its rows in order; any other page reads its rows by position.
        const bool inRun = m_run && m_runRow == first;
        for (int row = first; row < last; ++row) {
            // Every second row of the page, counted from its first row, is shaded.
            if ((row - first) % 2 == 1)
                out.shading.append(QRectF(m_body.left(), y, m_body.width(), m_rowHeight));
            if (inRun) {
                const QStringList cells = nextRunRow();
                addCells(y, [&](int c) { return cells.value(c); });
            } else {
                addCells(y, [&](int c) { return cellText(row, c); });
            }
            y += m_rowHeight;
        }
    }
    // When the summary has its own page, that page has no rows and the summary starts right under
    // the headings.
    if (page == m_pageCount - 1 && !m_template.summary.isEmpty()) {
        out.rules.append(QLineF(m_body.left(), y, m_body.right(), y));
        y += m_lineHeight / 2;
        for (const ReportTemplate::Line& line : m_template.summary)
            addLine(out, line, y, lineNo, page);
    }

    if (!m_template.footer.isEmpty()) {
        // The footer block starts half a line under the body, with its rule a quarter line above
        // the first footer line.
        y = m_body.bottom() + m_lineHeight / 2;
        out.rules.append(
            QLineF(m_body.left(), y - m_lineHeight / 4, m_body.right(), y - m_lineHeight / 4));
        for (const ReportTemplate::Line& line : m_template.footer)
            addLine(out, line, y, lineNo, page);
    }
    return out;
}

void ReportDocument::paintPage(QPainter& painter, int page) const {
    if (page < 0 || page >= m_pageCount)
        return;
    const Page composed = compose(page);
    painter.save();
    // Scaling by a tenth maps layout units to the painter's own units, so the 6-unit pen below
    // draws rules 0.6 of those units wide.
    painter.scale(1 / kUnitsPerPoint, 1 / kUnitsPerPoint);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const QRectF& band : composed.shading)
        painter.fillRect(band, QColor(238, 238, 238));
    painter.setPen(QPen(Qt::black, kUnitsPerPoint * 0.6));
    for (const QLineF& rule : composed.rules)
        painter.drawLine(rule);
    painter.setPen(Qt::black);
    // The cells the glyph table covers go out as one run of glyphs placed here.
    QList<quint32> cellGlyphs;
    QList<QPointF> cellPositions;
    CellGlyphs::Glyphs glyphs;
    CellGlyphs::Advances advances;
    const double lineHeight = m_cellGlyphs.ascent() + m_cellGlyphs.descent();
    for (const Item& item : composed.items) {
        if (item.style == Style::Cell && m_cellGlyphs.map(item.text, glyphs, advances)) {
            double width = 0;
            for (double advance : advances)
                width += advance;
            double x = item.rect.left();
            // Right and centred alignment place the measured run within the cell's rect; any other
            // alignment starts at its left edge.
            if (item.alignment & Qt::AlignRight)
                x = item.rect.right() - width;
            else if (item.alignment & Qt::AlignHCenter)
                x = item.rect.left() + (item.rect.width() - width) / 2;
            // The baseline centres the ascent-plus-descent box in the row, then drops by the
            // ascent.
            const double baseline =
                item.rect.top() + (item.rect.height() - lineHeight) / 2 + m_cellGlyphs.ascent();
            for (qsizetype i = 0; i < glyphs.size(); ++i) {
                cellGlyphs.append(glyphs[i]);
                cellPositions.append(QPointF(x, baseline));
                x += advances[i];
            }
            continue;
        }
        painter.setFont(font(item.style));
        if (item.style != Style::Heading) {
            // Cells are cut to their column already.
            painter.drawText(item.rect, int(item.alignment | Qt::AlignVCenter) | Qt::TextSingleLine,
                             item.text);
            continue;
        }
        // A heading longer than three lines is cut at its column.
        painter.save();
        painter.setClipRect(item.rect);
        painter.drawText(item.rect, int(item.alignment | Qt::AlignBottom) | Qt::TextWordWrap,
                         item.text);
        painter.restore();
    }
    // All covered cells of the page are drawn in one call after the other items, with their
    // positions already absolute.
    if (!cellGlyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(m_cellGlyphs.font());
        run.setGlyphIndexes(cellGlyphs);
        run.setPositions(cellPositions);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    painter.restore();
}

// Each printed line becomes one string, with its items joined by tabs in the order compose added
// them.
QStringList ReportDocument::pageText(int page) const {
    QStringList lines;
    if (page < 0 || page >= m_pageCount)
        return lines;
    int current = -1;
    for (const Item& item : compose(page).items) {
        if (item.line != current) {
            lines.append(item.text);
            current = item.line;
        } else {
            lines.last() += QLatin1Char('\t') + item.text;
        }
    }
    return lines;
}
