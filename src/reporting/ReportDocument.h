#pragma once

#include "reporting/CellGlyphs.h"
#include "reporting/ReportTemplate.h"
#include "ui/ReportViewer.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

class Dataset;
class RowCursor;

// A template filled from an open query. Pages are laid out by arithmetic (every data row is
// one line high), so a page is composed only when it is painted: the rows stay in the query
// and a page reads its own rows from there. The query must stay open while the report lives.
class ReportDocument : public PagedReport {
public:
    // Answers a named value, or nothing when the name is not the program's.
    using ValueSource = std::function<std::optional<QString>(const QString& name)>;

    // Fills the template: asks for the named values once, checks that the query has every
    // field a column shows and counts the rows. Throws ReportError naming a missing field, or
    // what does not fit when the page has no room for a row or a column is too narrow to show
    // anything. setPageLayout() throws the same and keeps the layout it had.
    ReportDocument(const ReportTemplate& report, Dataset& query, const QDate& printDate,
                   const ValueSource& values);

    QString title() const override;
    int pageCount() const override { return m_pageCount; }
    int rowCount() const override { return m_rowCount; }
    QMap<QString, QString> values() const override { return m_values; }
    QPageLayout pageLayout() const override { return m_layout; }
    void setPageLayout(const QPageLayout& layout) override;
    void paintPage(QPainter& painter, int page) const override;
    QStringList pageText(int page) const override;
    // Printing and PDF read the rows once, in order, on a statement of their own, instead of
    // each row again by its rowid.
    void beginPageRun(int first) const override;
    void endPageRun() const override;
    Connection* connection() const override;
    int fullNumbers() const override;
    ~ReportDocument() override;

private:
    enum class Style { Title, Text, Heading, Cell };
    struct Item {
        QRectF rect;
        QString text;
        Qt::Alignment alignment;
        Style style;
        int line; // items of one printed line share it
    };
    struct Page {
        QList<Item> items;
        QList<QLineF> rules;
        QList<QRectF> shading;
    };

    void paginate();
    // What of the template does not fit the page as laid out; empty when it all fits.
    QString fitProblem() const;
    Page compose(int page) const;
    void addLine(Page& out, const ReportTemplate::Line& line, double& y, int& lineNo,
                 int page) const;
    QString valueText(const QString& text, int page) const;
    QString cellText(int row, int column) const;
    // The next row of a page run, its cells as the columns show them; empty past the end.
    QStringList nextRunRow() const;
    const QFont& font(Style style) const;

    ReportTemplate m_template;
    Dataset& m_query;
    QDate m_printDate;
    QMap<QString, QString> m_values;
    QList<int> m_fieldColumns; // the query's column of each template column
    int m_rowCount = 0;
    QPageLayout m_layout;

    // Layout in the document's unit, 1/720 inch (see paintPage).
    QFont m_titleFont, m_textFont, m_headingFont, m_cellFont;
    double m_lineHeight = 0;
    double m_rowHeight = 0;
    QRectF m_paper;
    QRectF m_body;        // between the header block and the footer
    double m_bodyTop = 0; // below the column headings
    double m_headingHeight = 0;
    QList<QPair<double, double>> m_columns; // left edge and width of each column
    int m_rowsPerPage = 1;
    int m_dataPages = 1;
    bool m_summaryOwnPage = false;
    int m_pageCount = 1;
    CellGlyphs m_cellGlyphs;

    mutable std::unique_ptr<RowCursor> m_run;
    mutable int m_runRow = 0; // the row the run reads next
};
