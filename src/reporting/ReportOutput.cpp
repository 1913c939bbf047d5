#include "reporting/ReportOutput.h"

#include "reporting/ReportError.h"
#include "store/ChangeLog.h"
#include "store/Connection.h"
#include "store/PrivateFiles.h"
#include "ui/ReportViewer.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QScopeGuard>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Qt's PDF and print engines build each page in a buffer that grows while the page is painted
// and is freed once the page is written. By default the C library hands such memory back to the
// system at once, and the next page faults it in again: a third of the time of a long report
// went there. Freed memory up to 64 MB is kept for reuse instead (once, for the process).
void keepFreedPageMemory() {
#if defined(__GLIBC__)
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    Q_UNUSED(kept)
#endif
}

// Pages [first, last], 0-based, with the painter in points over the whole sheet. False when
// the progress stopped it.
bool render(const PagedReport& report, QPagedPaintDevice& device, QPainter& painter, int first,
            int last, const PageProgress& progress) {
    const double scaleX = device.logicalDpiX() / 72.0;
    const double scaleY = device.logicalDpiY() / 72.0;
    keepFreedPageMemory();
    const int total = last - first + 1;
    report.beginPageRun(first);
    const auto endRun = qScopeGuard([&report] { report.endPageRun(); });
    for (int page = first; page <= last; ++page) {
        if (page > first)
            device.newPage();
        painter.save();
        painter.scale(scaleX, scaleY);
        report.paintPage(painter, page);
        painter.restore();
        if (progress && !progress(page - first + 1, total))
            return false;
    }
    return true;
}

// The report is out: it is entered in the change log of the connection its rows came from. A
// row that cannot be written is an error, but the pages stay printed or written.
void recordOutput(const PagedReport& report, const QString& action, int pages) {
    Connection* source = report.connection();
    if (!source)
        return;
    try {
        ChangeLog::recordEvent(
            *source,
            ChangeLog::event(
                action, report.title(),
                (pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pages)) +
                    (report.rowCount() == 1 ? QStringLiteral(", 1 row")
                                            : QStringLiteral(", %1 rows").arg(report.rowCount())) +
                    (report.fullNumbers() == 1 ? QStringLiteral(", 1 SS number in full")
                     : report.fullNumbers() > 1
                         ? QStringLiteral(", %1 SS numbers in full").arg(report.fullNumbers())
                         : QString())));
    } catch (const std::exception& e) {
        throw ReportError(
            QStringLiteral("The report was %1, but it could not be entered in the change log: %2")
                .arg(action, QString::fromUtf8(e.what())));
    }
}

} // namespace

bool printReport(const PagedReport& report, QPrinter& printer, const PageProgress& progress) {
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
    if (!render(report, printer, painter, first, last, progress)) {
        printer.abort();
        painter.end();
        return false;
    }
    painter.end();
    recordOutput(report, QStringLiteral("printed"), last - first + 1);
    return true;
}

bool writeReportPdf(const PagedReport& report, const QString& path, const PageProgress& progress) {
    const QString shown = QDir::toNativeSeparators(path);
    // Written beside the file and put in its place only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("The file %1 could not be written").arg(shown));
    QPdfWriter writer(&file);
    writer.setTitle(report.title());
    writer.setCreator(QStringLiteral("Vardeen"));
    const QPageLayout layout = report.pageLayout();
    writer.setPageLayout(
        QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("The file %1 could not be written").arg(shown));
    const bool complete = render(report, writer, painter, 0, report.pageCount() - 1, progress);
    const bool ended = painter.end();
    if (!complete) {
        file.cancelWriting();
        return false;
    }
    if (!ended || !file.commit())
        throw ReportError(QStringLiteral("The file %1 could not be written").arg(shown));
    // A file replaced keeps its old permissions; the report is nobody else's to read.
    PrivateFiles::tighten(path);
    recordOutput(report, QStringLiteral("printed to PDF"), report.pageCount());
    return true;
}
