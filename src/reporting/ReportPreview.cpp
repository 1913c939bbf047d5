/*
 * Shows a paged report on screen and hands it to printing or PDF saving. PageView stacks equal
 * pages a fixed gap apart, works out every position from the zoom and scroll values, and paints
 * only the pages in view, scaled from points to pixels. ReportPreview's toolbar drives the view,
 * and PageView answers with zoomChanged and currentPageChanged, which the zoom box and page box
 * show. Page setup writes the chosen layout back to the report. Print and save go through
 * printReport and writeReportPdf with a progress window.
 */
#include "reporting/ReportPreview.h"

#include "reporting/ReportOutput.h"
#include "ui/ErrorGuard.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"
#include "ui/WorkProgress.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <exception>

namespace {

constexpr int kGap = 16; // pixels around and between pages
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;
// Each step multiplies or divides by 1.25: from 100% that gives 125% or 80%, and setZoom keeps the
// result between 25% and 400%.
constexpr double kZoomStep = 1.25;

QString percent(double zoom) {
    return QStringLiteral("%1%").arg(qRound(zoom * 100));
}

} // namespace

PageView::PageView(PagedReport& report, MessageSink& messages, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_report(report)
    , m_messages(messages) {
    setObjectName(QStringLiteral("PageView"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

// Rounded to whole pixels so that pageTop and paintEvent agree on where pages are. A 612 by 792
// point page at 96 dpi and zoom 1.0 is 816 by 1056 pixels; the vertical dpi serves both sides.
QSizeF PageView::pageSize() const {
    const double pixelsPerPoint = m_zoom * logicalDpiY() / 72.0;
    const QSizeF points = m_report.pageLayout().fullRectPoints().size();
    return QSizeF(std::round(points.width() * pixelsPerPoint),
                  std::round(points.height() * pixelsPerPoint));
}

// Page 2 of 1056 pixel pages starts at 16 + 2 * 1072 = 2160, and pageTop(pageCount) is the height
// of the whole stack.
int PageView::pageTop(int page) const {
    return kGap + page * (int(pageSize().height()) + kGap);
}

void PageView::updateScrollBars() {
    const QSizeF page = pageSize();
    const int height = pageTop(m_report.pageCount());
    const int width = int(page.width()) + 2 * kGap;
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void PageView::setZoom(double zoom) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    // Stay on the same spot of the same page.
    const int page = currentPage();
    // The spot is kept as a fraction of the page: 584 pixels into a 1056 pixel page is 0.553,
    // which at zoom 1.25 (1320 pixels) becomes 730.
    const double within =
        double(verticalScrollBar()->value() - pageTop(page)) / pageSize().height();
    m_zoom = zoom;
    // The ranges are updated first, or setValue would clamp to the old range.
    updateScrollBars();
    verticalScrollBar()->setValue(pageTop(page) + int(within * pageSize().height()));
    viewport()->update();
    emit zoomChanged(m_zoom);
}

// 868 free pixels over a 612 point page (816 pixels at 1.0 and 96 dpi) give a zoom of 1.064. When
// either side has no width, the zoom stays as it is.
void PageView::fitWidth() {
    const double points = m_report.pageLayout().fullRectPoints().width();
    const double available = viewport()->width() - 2 * kGap;
    if (points > 0 && available > 0)
        setZoom(available / (points * logicalDpiY() / 72.0));
}

// The current page is the one crossing a third of the way down the viewport, and half a gap is
// subtracted so that boundaries fall mid-gap. With step 1072 and a 900 pixel viewport, scrolling
// to 800 gives (1100 - 8) / 1072 = page 1. A report with no pages gives 0.
int PageView::currentPage() const {
    const int step = int(pageSize().height()) + kGap;
    const int y = verticalScrollBar()->value() + viewport()->height() / 3;
    return std::clamp(step > 0 ? (y - kGap / 2) / step : 0, 0,
                      std::max(0, m_report.pageCount() - 1));
}

void PageView::showPage(int page) {
    // Half a gap shows above the page. The scroll bar clamps the value, so the last pages may stop
    // short of the top.
    page = std::clamp(page, 0, std::max(0, m_report.pageCount() - 1));
    verticalScrollBar()->setValue(pageTop(page) - kGap / 2);
}

void PageView::relayout() {
    updateScrollBars();
    viewport()->update();
    // Forgotten so that currentPageChanged is emitted even when the page number did not change.
    m_lastReported = -1;
    scrollContentsBy(0, 0);
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// The offsets are unused because paintEvent works from the scroll values, so the whole viewport is
// repainted.
void PageView::scrollContentsBy(int, int) {
    viewport()->update();
    const int page = currentPage();
    if (page != m_lastReported) {
        m_lastReported = page;
        emit currentPageChanged(page);
    }
}

void PageView::wheelEvent(QWheelEvent* event) {
    // Ctrl with the wheel zooms one step per event, whatever the size of the turn.
    if (event->modifiers() & Qt::ControlModifier) {
        setZoom(event->angleDelta().y() > 0 ? m_zoom * kZoomStep : m_zoom / kZoomStep);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QSizeF size = pageSize();
    const int width = int(size.width());
    const int height = int(size.height());
    // The page is centred when the viewport is wider than the page and both gaps; otherwise it
    // follows the horizontal scroll bar.
    const int x = viewport()->width() > width + 2 * kGap ? (viewport()->width() - width) / 2
                                                         : kGap - horizontalScrollBar()->value();
    const int scrolled = verticalScrollBar()->value();
    const double pixelsPerPoint = m_zoom * logicalDpiY() / 72.0;
    // At 2500 scrolled with step 1072, (2500 - 16) / 1072 = page 2, whose top is at -340. The loop
    // ends at the first page that starts below the viewport.
    const int first = std::max(0, (scrolled - kGap) / (height + kGap));
    for (int page = first; page < m_report.pageCount(); ++page) {
        const int top = pageTop(page) - scrolled;
        if (top >= viewport()->height())
            break;
        const QRect sheet(x, top, width, height);
        painter.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 90));
        painter.fillRect(sheet, Qt::white);
        painter.save();
        // The clip keeps a page's painting off its neighbours and the gaps, and the scale lets the
        // report paint in points.
        painter.setClipRect(sheet);
        painter.translate(sheet.topLeft());
        painter.scale(pixelsPerPoint, pixelsPerPoint);
        try {
            m_report.paintPage(painter, page);
        } catch (const std::exception& e) {
            // Once per window: every repaint would fail again. The box waits for the paint to end.
            if (!m_paintFailed) {
                m_paintFailed = true;
                QMetaObject::invokeMethod(
                    this, [this, text = QString::fromUtf8(e.what())] { m_messages.error(text); },
                    Qt::QueuedConnection);
            }
        }
        painter.restore();
    }
}

ReportPreview::ReportPreview(PagedReport& report, MessageSink& messages, FileChooser& files,
                             QWidget* parent)
    : QDialog(parent)
    , m_report(report)
    , m_messages(messages)
    , m_files(files) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Report Preview - %1").arg(report.title()));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto button = [this](const QString& name, const QString& text, const QString& tip) {
        auto* made = new QToolButton(this);
        made->setObjectName(name);
        made->setText(text);
        made->setToolTip(tip);
        made->setAutoRaise(true);
        return made;
    };
    zoomOutButton = button(QStringLiteral("zoomOutButton"), QStringLiteral("Zoom Out"),
                           QStringLiteral("Smaller (Ctrl+minus)"));
    zoomOutButton->setShortcut(QKeySequence::ZoomOut);
    zoomInButton = button(QStringLiteral("zoomInButton"), QStringLiteral("Zoom In"),
                          QStringLiteral("Larger (Ctrl+plus)"));
    zoomInButton->setShortcut(QKeySequence::ZoomIn);
    zoomBox = new QComboBox(this);
    zoomBox->setObjectName(QStringLiteral("zoomBox"));
    zoomBox->setEditable(true);
    zoomBox->setInsertPolicy(QComboBox::NoInsert);
    for (int value : {50, 75, 100, 125, 150, 200, 300})
        zoomBox->addItem(QStringLiteral("%1%").arg(value));
    fitWidthButton = button(QStringLiteral("fitWidthButton"), QStringLiteral("Fit Width"),
                            QStringLiteral("As wide as the window"));
    pageBox = new QSpinBox(this);
    pageBox->setObjectName(QStringLiteral("pageBox"));
    pageCountLabel = new QLabel(this);
    pageCountLabel->setObjectName(QStringLiteral("pageCountLabel"));
    pageSetupButton = button(QStringLiteral("pageSetupButton"), QStringLiteral("Page Setup..."),
                             QStringLiteral("Paper size, orientation and margins"));
    printButton = button(QStringLiteral("printButton"), QStringLiteral("Print..."),
                         QStringLiteral("Print the report (Ctrl+P)"));
    printButton->setShortcut(QKeySequence::Print);
    savePdfButton = button(QStringLiteral("savePdfButton"), QStringLiteral("Save as PDF..."),
                           QStringLiteral("Save the report as a PDF file"));
    closeButton = button(QStringLiteral("closeButton"), QStringLiteral("Close"),
                         QStringLiteral("Close the preview"));

    auto* tools = new QHBoxLayout;
    tools->addWidget(zoomOutButton);
    tools->addWidget(zoomBox);
    tools->addWidget(zoomInButton);
    tools->addWidget(fitWidthButton);
    tools->addSpacing(16);
    tools->addWidget(new QLabel(QStringLiteral("Page"), this));
    tools->addWidget(pageBox);
    tools->addWidget(pageCountLabel);
    tools->addSpacing(16);
    tools->addWidget(pageSetupButton);
    tools->addWidget(printButton);
    tools->addWidget(savePdfButton);
    tools->addStretch();
    tools->addWidget(closeButton);

    pages = new PageView(report, messages, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(tools);
    layout->addWidget(pages, 1);

    connectGuarded(zoomInButton, &QToolButton::clicked, this, m_messages,
                   [this](bool) { pages->setZoom(pages->zoom() * kZoomStep); });
    connectGuarded(zoomOutButton, &QToolButton::clicked, this, m_messages,
                   [this](bool) { pages->setZoom(pages->zoom() / kZoomStep); });
    connectGuarded(fitWidthButton, &QToolButton::clicked, this, m_messages,
                   [this](bool) { pages->fitWidth(); });
    // Typed values and chosen values both go through the box text.
    connectGuarded(zoomBox->lineEdit(), &QLineEdit::editingFinished, this, m_messages,
                   [this] { setZoomFromBox(); });
    connectGuarded(zoomBox, &QComboBox::activated, this, m_messages,
                   [this](int) { setZoomFromBox(); });
    connect(pages, &PageView::zoomChanged, this, &ReportPreview::showZoom);
    connect(pages, &PageView::currentPageChanged, this, [this](int page) {
        // Blocked so that following the scroll does not reach showPage, which would jump the view
        // to the top of the page.
        const QSignalBlocker quiet(pageBox);
        pageBox->setValue(page + 1);
    });
    connectGuarded(pageBox, &QSpinBox::valueChanged, this, m_messages,
                   [this](int page) { pages->showPage(page - 1); });
    connectGuarded(pageSetupButton, &QToolButton::clicked, this, m_messages,
                   [this](bool) { pageSetup(); });
    connectGuarded(printButton, &QToolButton::clicked, this, m_messages, [this](bool) { print(); });
    connectGuarded(savePdfButton, &QToolButton::clicked, this, m_messages,
                   [this](bool) { savePdf(); });
    connect(closeButton, &QToolButton::clicked, this, &QDialog::accept);

    updatePageCount();
    showZoom(pages->zoom());
    const QSize available = screen() ? screen()->availableGeometry().size() : QSize(1024, 768);
    // On an available area of 1920 by 1080 this gives 980 by 972. Without a screen, 1024 by 768 is
    // assumed.
    resize(std::min(available.width() * 9 / 10, 980), available.height() * 9 / 10);
}

ReportPreview::~ReportPreview() = default;

// Made once, so the printer chosen carries over. The report's layout and full-page mode are set
// again on every call, so each dialog starts from them.
QPrinter& ReportPreview::printer() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setDocName(m_report.title());
    }
    m_printer->setFullPage(true);
    m_printer->setPageLayout(m_report.pageLayout());
    return *m_printer;
}

void ReportPreview::pageSetup() {
    QPageSetupDialog dialog(&printer(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The view and page box are laid out again, since the page size and count can change with the
    // layout.
    m_report.setPageLayout(m_printer->pageLayout());
    pages->relayout();
    updatePageCount();
}

void ReportPreview::print() {
    QPrinter& target = printer();
    QPrintDialog dialog(&target, this);
    // Only the report's own pages can be chosen.
    dialog.setMinMax(1, m_report.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    WorkProgress progress(this, QStringLiteral("PrintProgress"), QStringLiteral("Print"),
                          QStringLiteral("Page %1 of %2"), kProgressFromPage);
    // The total given is the size of the run, which is fewer than the report's pages when a range
    // is chosen. The callback's result decides whether printing goes on.
    printReport(m_report, target, [&](int done, int total) {
        progress.setTotal(total);
        return progress.advance(done);
    });
}

void ReportPreview::savePdf() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString name = m_report.title().simplified();
    // Runs of whitespace are collapsed and characters not allowed in Windows file names are
    // replaced, so "Union: Active/Retired" gives "Union- Active-Retired.pdf" and an empty title
    // gives "Report.pdf".
    name.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|])")), QStringLiteral("-"));
    QString path = m_files.saveFile(
        QStringLiteral("Save as PDF"),
        QDir(folder).filePath((name.isEmpty() ? QStringLiteral("Report") : name) + ".pdf"),
        QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    // "list" becomes "list.pdf", while "LIST.PDF" stays as it is.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    WorkProgress progress(this, QStringLiteral("PdfProgress"), QStringLiteral("Save as PDF"),
                          QStringLiteral("Page %1 of %2"), kProgressFromPage);
    writeReportPdf(m_report, path, [&](int done, int total) {
        progress.setTotal(total);
        return progress.advance(done);
    });
}

void ReportPreview::showZoom(double zoom) {
    zoomBox->setEditText(percent(zoom));
}

void ReportPreview::setZoomFromBox() {
    // "150%" gives a zoom of 1.5, and text that is not a positive number leaves the zoom alone.
    // The box is rewritten either way, so "900" shows the clamped "400%".
    QString text = zoomBox->currentText().trimmed();
    text.remove(QLatin1Char('%'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok && value > 0)
        pages->setZoom(value / 100.0);
    showZoom(pages->zoom());
}

void ReportPreview::updatePageCount() {
    // Blocked so that setting the box does not scroll the view. The range is at least 1, so an
    // empty report still has a valid box, labelled "of 0".
    const QSignalBlocker quiet(pageBox);
    pageBox->setRange(1, std::max(1, m_report.pageCount()));
    pageBox->setValue(pages->currentPage() + 1);
    pageCountLabel->setText(QStringLiteral("of %1").arg(m_report.pageCount()));
}

void PreviewWindows::show(PagedReport& report) {
    // Modal over the active window; exec returns once the preview is closed.
    ReportPreview preview(report, m_messages, m_files, QApplication::activeWindow());
    preview.exec();
}
