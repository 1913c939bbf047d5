#include "reporting/ReportOutput.h"

#include "reporting/ReportError.h"
#include "ui/ReportViewer.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace {

// Pages [first, last], 0-based, with the painter in points over the whole sheet.
void render(const PagedReport& report, QPagedPaintDevice& device, QPainter& painter, int first,
            int last) {
    const double scaleX = device.logicalDpiX() / 72.0;
    const double scaleY = device.logicalDpiY() / 72.0;
    for (int page = first; page <= last; ++page) {
        if (page > first)
            device.newPage();
        painter.save();
        painter.scale(scaleX, scaleY);
        report.paintPage(painter, page);
        painter.restore();
    }
}

} // namespace

void printReport(const PagedReport& report, QPrinter& printer) {
    int first = 0;
    int last = report.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(0, printer.fromPage() - 1);
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() - 1 : last);
    }
    // The whole sheet is the report's: its margins are part of what it paints.
    printer.setFullPage(true);
    printer.setPageLayout(report.pageLayout());
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("The printer could not be started"));
    render(report, printer, painter, first, last);
    painter.end();
}

void writeReportPdf(const PagedReport& report, const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    QPdfWriter writer(path);
    writer.setTitle(report.title());
    writer.setCreator(QStringLiteral("Vardeen"));
    const QPageLayout layout = report.pageLayout();
    writer.setPageLayout(
        QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("The file %1 could not be written").arg(shown));
    render(report, writer, painter, 0, report.pageCount() - 1);
    if (!painter.end())
        throw ReportError(QStringLiteral("The file %1 could not be written").arg(shown));
}
