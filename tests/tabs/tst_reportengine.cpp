// The report engine: templates and their faults, filling, pages, named values, the preview
// window and the PDF file.
#include "reporting/ReportDocument.h"
#include "reporting/ReportEngine.h"
#include "reporting/ReportError.h"
#include "reporting/ReportOutput.h"
#include "reporting/ReportPreview.h"
#include "reporting/ReportQueries.h"
#include "reporting/ReportTemplate.h"
#include "store/Connection.h"
#include "store/Dataset.h"
#include "support/TestProgram.h"
#include "ui/ErrorGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Two columns, a header with every named value, a summary and a page footer.
const char* kListTemplate = R"({
    "title": "Staff List",
    "header": [{"left": "From {StartDateParam} to {EndDateParam}", "right": "At least {ManyParam}"},
               "Other: [{Unknown}] printed {PrintDate}"],
    "columns": [
        {"heading": "ID", "field": "IDNumber", "width": 10},
        {"heading": "Last Name", "field": "lastname", "width": 20, "align": "right"}
    ],
    "summary": ["Rows: {RowCount}"],
    "footer": [{"right": "Page {Page} of {PageCount}"}]
})";

// Counts the pages a preview paints.
class CountingReport : public PagedReport {
public:
    // Keeps only a reference, so the wrapped report must outlive this wrapper; every override but
    // paintPage just forwards to it.
    explicit CountingReport(PagedReport& inner)
        : m_inner(inner) {}
    QString title() const override { return m_inner.title(); }
    int pageCount() const override { return m_inner.pageCount(); }
    int rowCount() const override { return m_inner.rowCount(); }
    QMap<QString, QString> values() const override { return m_inner.values(); }
    QPageLayout pageLayout() const override { return m_inner.pageLayout(); }
    void setPageLayout(const QPageLayout& layout) override { m_inner.setPageLayout(layout); }
    // The page is recorded before the inner paint runs, so a page whose paint fails part way still
    // counts as painted.
    void paintPage(QPainter& painter, int page) const override {
        painted.insert(page);
        m_inner.paintPage(painter, page);
    }
    QStringList pageText(int page) const override { return m_inner.pageText(page); }

    // Mutable because paintPage is const; a set, so a page painted twice counts once. Tests clear
    // it between steps to see what one action painted.
    mutable QSet<int> painted;

private:
    PagedReport& m_inner;
};

// Page count in a PDF file: its page objects, and the count its page tree states.
int pdfPages(const QString& path) {
    // Returns -1 when the file cannot be opened, and -2 when the page objects and the page tree's
    // Count disagree.
    QFile pdf(path);
    if (!pdf.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 maps each byte to one character, so binary streams in the file cannot break the text
    // search.
    const QString text = QString::fromLatin1(pdf.readAll());
    // The lookahead keeps "/Type /Pages" from counting as a page object.
    static const QRegularExpression pageObject(QStringLiteral(R"(/Type\s*/Page(?![A-Za-z]))"));
    // Only the first page tree node is read; [^>]* keeps the Count inside that node's dictionary.
    static const QRegularExpression pageTree(
        QStringLiteral(R"(/Type\s*/Pages\b[^>]*/Count\s+(\d+))"));
    const int objects = int(text.count(pageObject));
    // A file without a page tree gives an empty capture, read as 0, so it passes only when it also
    // has no page objects. With 3 page objects and Count 3 the result is 3; with Count 2 it is -2.
    return objects == pageTree.match(text).captured(1).toInt() ? objects : -2;
}

} // namespace

// init and cleanup run around every test function, so each test gets its own database, connection,
// dataset and engine.
class ReportEngineTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void faultyTemplateGivesErrorAndNoPreview_data();
    void faultyTemplateGivesErrorAndNoPreview();
    void everyRowOnceAcrossPages_data();
    void everyRowOnceAcrossPages();
    void namedValuesAreAskedOnceAndPrinted();
    void pageSetupLaysPagesOutAgain();
    void previewPaintsOnlyPagesInView();
    void failedReadWhilePaintingIsShownOnce();
    void pdfIsChosenThroughTheFileSeam();
    void programPreviewReturnsWhenClosed();
    void pdfHasOnePageObjectPerPage();
    void printerGetsTheChosenPages_data();
    void printerGetsTheChosenPages();
    void pageRunReadsTheSameRows();
    void printingStopsWhenProgressSaysSo();
    void savingPdfShowsPagesAndCancels();
    void headerWithoutRoomForARowIsRefused();
    void pageSetupTooSmallIsRefused();

private:
    void addEmployees(int count);
    QString writeTemplate(const QByteArray& text, const QString& name = "list.lrf");
    // Opens the query, loads the template and shows the report the way a print button does.
    void print(const QString& path, const QString& sql = "SELECT IDNumber, LastName FROM "
                                                         "Employee ORDER BY RecordNum");
    std::unique_ptr<PagedReport> fill(const QByteArray& text);

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Dataset> m_query;
    std::unique_ptr<ReportEngine> m_engine;
    QMap<QString, QString> m_answers;
    QStringList m_asked;
};

// The order matters: the database exists before the connection is pointed at it, and the
// connection is open before the dataset and engine are built on it.
void ReportEngineTest::init() {
    m_program = std::make_unique<TestProgram>();
    m_program->createDatabase();
    m_connection = std::make_unique<Connection>(Connection::Mode::Implicit);
    m_program->useDatabase(*m_connection);
    m_connection->open();
    m_query = std::make_unique<Dataset>(*m_connection, QStringLiteral("SQLQuery11"));
    m_engine =
        std::make_unique<ReportEngine>(m_program->reports, m_program->messages, m_program->clock);
    m_answers.clear();
    m_asked.clear();
    // Records every name the engine asks for, in order and with repeats, so a test can check that
    // each name is asked only once. Names missing from m_answers are answered with nullopt.
    m_engine->setValueSource([this](const QString& name) -> std::optional<QString> {
        m_asked.append(name);
        if (!m_answers.contains(name))
            return std::nullopt;
        return m_answers.value(name);
    });
}

// Torn down in reverse order of construction, so nothing outlives what it refers to: the engine
// goes before the dataset, the dataset before the connection, and the connection before the
// program.
void ReportEngineTest::cleanup() {
    m_engine.reset();
    m_query.reset();
    m_connection.reset();
    m_program.reset();
}

// The early return is needed because the recursive query's seed row always yields i = 1, so a
// count of 0 would still insert one row.
void ReportEngineTest::addEmployees(int count) {
    if (count == 0)
        return;
    // Row i gets RecordNum i, IDNumber "1000+i" as text and LastName "Name"+i. For example, count
    // 2 inserts (1, "1001", "Name1") and (2, "1002", "Name2").
    m_program->exec(
        QStringLiteral(
            "INSERT INTO Employee (RecordNum, IDNumber, LastName) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "SELECT i, CAST(1000 + i AS TEXT), 'Name' || i FROM n"),
        {count});
}

// Writes into the program's folder and stops the whole test run if the file cannot be written
// completely; a short write counts as failure too.
QString ReportEngineTest::writeTemplate(const QByteArray& text, const QString& name) {
    const QString path = QDir(m_program->folder()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A failure thrown from any step skips the steps after it, so a template fault leaves the dataset
// open. The faulty-template test checks that through queryLeftOpen.
void ReportEngineTest::print(const QString& path, const QString& sql) {
    runGuarded(m_program->messages, [&] {
        // Closing first means each call starts from a closed dataset, whatever an earlier test
        // step left behind.
        m_query->close();
        m_query->setSql(sql);
        m_query->open();
        m_engine->setDataLink(m_query.get());
        m_engine->loadFromFile(path);
        m_engine->showReport();
        m_query->close();
        m_engine->closeDataLink();
    });
}

// Builds the document directly, without the engine. No preview is shown and every named value is
// answered with nullopt. The dataset is left open, so callers close it before changing the
// Employee table.
std::unique_ptr<PagedReport> ReportEngineTest::fill(const QByteArray& text) {
    m_query->setSql(QStringLiteral("SELECT IDNumber, LastName FROM Employee ORDER BY RecordNum"));
    m_query->open();
    const ReportTemplate report = ReportTemplate::parse(text, QStringLiteral("list.lrf"));
    return std::make_unique<ReportDocument>(report, *m_query, m_program->clock.today(),
                                            [](const QString&) { return std::nullopt; });
}

void ReportEngineTest::faultyTemplateGivesErrorAndNoPreview_data() {
    // An empty text writes no file, so the path points at reports/none.lrf, which nothing creates.
    QTest::addColumn<QByteArray>("text"); // empty: no file at all
    QTest::addColumn<QString>("message"); // after "Report template <path>"
    QTest::addColumn<bool>("queryLeftOpen");

    // An empty message selects the "not found" wording in the test below.
    QTest::newRow("missing file") << QByteArray() << QString() << true;
    QTest::newRow("not JSON") << QByteArray("{\n  \"title\": \"A\"\n  \"columns\": []\n}")
                              << ": unterminated object on line 3" << true;
    QTest::newRow("unknown entry")
        << QByteArray(R"({"title": "A", "colums": []})") << ": unknown entry \"colums\"" << true;
    QTest::newRow("no columns") << QByteArray(R"({"title": "A"})")
                                << ": \"columns\" must list at least one column in [ ]" << true;
    QTest::newRow("column without field")
        << QByteArray(R"({"columns": [{"heading": "ID"}]})") << ": column 1 names no field" << true;
    QTest::newRow("bad alignment")
        << QByteArray(R"({"columns": [{"field": "IDNumber", "align": "middle"}]})")
        << ": column 1 align must be \"left\", \"center\" or \"right\"" << true;
    QTest::newRow("bad line")
        << QByteArray(R"({"columns": [{"field": "IDNumber"}], "footer": [{"middle": "x"}]})")
        << ": unknown entry \"middle\" in footer line 1" << true;
    // The fill fails after the template was read: the handler goes on and closes the query.
    QTest::newRow("field the query lacks")
        << QByteArray(R"({"columns": [{"field": "IDNumber"}, {"field": "HireDat"}]})")
        << ": the query has no field \"HireDat\"" << false;
}

void ReportEngineTest::faultyTemplateGivesErrorAndNoPreview() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QFETCH(bool, queryLeftOpen);
    addEmployees(2);
    // The default path is used only when no template text is given; otherwise writeTemplate
    // replaces it.
    QString path = QDir(m_program->folder()).filePath(QStringLiteral("reports/none.lrf"));
    if (!text.isEmpty())
        path = writeTemplate(text);

    print(path);

    const QString file = QDir::toNativeSeparators(path);
    // Builds the full text the engine must report, with the native path. For example, the "unknown
    // entry" row expects "Report template <path>: unknown entry \"colums\"".
    const QString expected = message.isEmpty()
                                 ? QStringLiteral("Report template not found: ") + file
                                 : QStringLiteral("Report template ") + file + message;
    // Exactly one error, and nothing shown, proves the failure stops before the preview.
    QCOMPARE(m_program->messages.errors(), QStringList{expected});
    QVERIFY(m_program->reports.shown.isEmpty());
    QCOMPARE(m_query->isOpen(), queryLeftOpen);
}

void ReportEngineTest::everyRowOnceAcrossPages_data() {
    QTest::addColumn<int>("rows");
    // A full page's worth is measured from the report itself (see below); -1 means "a full
    // page", -2 "a full page and one more", -3 "two full pages less one".
    QTest::newRow("empty report") << 0;
    QTest::newRow("one row") << 1;
    QTest::newRow("a full page") << -1;
    QTest::newRow("one past a full page") << -2;
    QTest::newRow("two pages less one") << -3;
}

void ReportEngineTest::everyRowOnceAcrossPages() {
    QFETCH(int, rows);
    // How many rows one page holds, from a report that surely needs two pages.
    addEmployees(200);
    const int perPage = [&] {
        auto probe = fill(kListTemplate);
        // Title, two header lines and the headings come before the rows.
        return int(probe->pageText(0).size()) - 4 - 1;
    }();
    // The upper bound confirms that the probe needed a second page, so page 0 is a full page of
    // rows.
    QVERIFY(perPage > 10 && perPage < 200);
    // fill left the dataset open; it is closed before the table is emptied and refilled.
    m_query->close();
    m_program->exec(QStringLiteral("DELETE FROM Employee"));
    // The codes are turned into row counts. For example, with perPage 50: -1 gives 50, -2 gives
    // 51, -3 gives 99, and 0 or 1 stay as they are.
    const int count = rows == -1   ? perPage
                      : rows == -2 ? perPage + 1
                      : rows == -3 ? 2 * perPage - 1
                                   : rows;
    addEmployees(count);

    print(writeTemplate(kListTemplate));

    QCOMPARE(m_program->messages.errors(), QStringList());
    QCOMPARE(m_program->reports.shown.size(), 1);
    const RecordingReports::Shown& shown = m_program->reports.shown.first();
    QCOMPARE(shown.rowCount, count);
    QCOMPARE(shown.pageCount, int(shown.pages.size()));
    // The page count is at least the rows divided by perPage, rounded up, and at least 1 for an
    // empty report. The one extra page allowed below is for a summary that no longer fits. For
    // example, 50 rows at 50 per page give 1 or 2 pages.
    QVERIFY(shown.pageCount >= std::max(1, (count + perPage - 1) / perPage));
    QVERIFY(shown.pageCount <= std::max(1, (count + perPage - 1) / perPage) + 1);

    QStringList printedRows;
    int summaries = 0;
    for (int page = 0; page < shown.pageCount; ++page) {
        const QStringList& lines = shown.pages[page];
        QCOMPARE(lines.value(0), QStringLiteral("Staff List"));
        QCOMPARE(lines.value(3), QStringLiteral("ID\tLast Name"));
        QCOMPARE(lines.last(), QStringLiteral("Page %1 of %2").arg(page + 1).arg(shown.pageCount));
        // Skips the title, the two header lines and the headings at the front, and the page footer
        // at the end.
        for (const QString& line : lines.mid(4, lines.size() - 5)) {
            if (line.startsWith(QLatin1String("Rows: "))) {
                QCOMPARE(line, QStringLiteral("Rows: %1").arg(count));
                QCOMPARE(page, shown.pageCount - 1); // only at the very end
                ++summaries;
            } else {
                QCOMPARE(summaries, 0); // no row after the summary
                printedRows.append(line);
            }
        }
        // Each page but the last must be full. Once all rows are out, a later page may hold only
        // the summary, so the check stops there.
        if (page < shown.pageCount - 1 && printedRows.size() < count)
            QCOMPARE(int(printedRows.size()), (page + 1) * perPage); // pages are filled
    }
    QCOMPARE(summaries, 1);
    // Matches the rows addEmployees made, with a tab between the columns: "1001\tName1",
    // "1002\tName2", and so on.
    QStringList expected;
    for (int i = 1; i <= count; ++i)
        expected.append(QStringLiteral("%1\tName%2").arg(1000 + i).arg(i));
    QCOMPARE(printedRows, expected);
}

void ReportEngineTest::namedValuesAreAskedOnceAndPrinted() {
    addEmployees(3);
    // These answer the value source set up in init; Unknown is left out on purpose.
    m_answers = {{QStringLiteral("StartDateParam"), QStringLiteral("2025-01-01")},
                 {QStringLiteral("EndDateParam"), QStringLiteral("2025-06-30")},
                 {QStringLiteral("ManyParam"), QStringLiteral("6")}};

    print(writeTemplate(kListTemplate));

    QCOMPARE(m_program->reports.shown.size(), 1);
    const RecordingReports::Shown& shown = m_program->reports.shown.first();
    // The engine's own values are never asked for; a name nobody answers prints as nothing.
    QCOMPARE(m_asked, QStringList({QStringLiteral("StartDateParam"), QStringLiteral("EndDateParam"),
                                   QStringLiteral("ManyParam"), QStringLiteral("Unknown")}));
    // The shown values hold every asked name, and a name with no answer appears with an empty
    // value.
    QMap<QString, QString> values = m_answers;
    values.insert(QStringLiteral("Unknown"), QString());
    QCOMPARE(shown.values, values);
    QCOMPARE(shown.pages.first().value(1),
             QStringLiteral("From 2025-01-01 to 2025-06-30\tAt least 6"));
    // PrintDate comes from the program clock, not from the value source, so it does not appear in
    // m_asked.
    QCOMPARE(shown.pages.first().value(2), QStringLiteral("Other: [] printed 06/01/2024"));
}

void ReportEngineTest::pageSetupLaysPagesOutAgain() {
    // 120 rows give a report of several pages, so a change in rows per page shows up as a change
    // in page count.
    addEmployees(120);
    auto report = fill(kListTemplate);
    const int portraitPages = report->pageCount();
    QPageLayout layout = report->pageLayout();
    layout.setOrientation(QPageLayout::Landscape);
    report->setPageLayout(layout);
    // A landscape sheet is shorter, so fewer rows fit on each page and more pages are needed.
    QVERIFY(report->pageCount() > portraitPages);
    // The last footer shows the new total, so the page count printed in footers is worked out
    // again after the layout changes.
    QCOMPARE(report->pageText(report->pageCount() - 1).last(),
             QStringLiteral("Page %1 of %1").arg(report->pageCount()));
    // A long text is cut to its column on the narrower sheet, never run into the next one.
    m_query->close();
    // The dataset is closed before the table is changed, and the report is refilled afterwards.
    m_program->exec(QStringLiteral("UPDATE Employee SET IDNumber = ? WHERE RecordNum = 1"),
                    {QString(200, QLatin1Char('9'))});
    report = fill(kListTemplate);
    // Index 4 is the first row, after the title, the two header lines and the headings.
    const QString firstRow = report->pageText(0).value(4);
    // The 200-character ID must end in an ellipsis (U+2026) inside its own column, while the next
    // column still reads Name1.
    QVERIFY2(firstRow.section('\t', 0, 0).endsWith(QChar(0x2026)), qPrintable(firstRow));
    QCOMPARE(firstRow.section('\t', 1), QStringLiteral("Name1"));
}

void ReportEngineTest::previewPaintsOnlyPagesInView() {
    // 3000 rows give far more pages than fit in the window, so a paint of every page would show in
    // the count.
    addEmployees(3000);
    auto report = fill(kListTemplate);
    QVERIFY(report->pageCount() > 50);
    CountingReport counting(*report);
    ReportPreview preview(counting, m_program->messages, m_program->files);
    preview.resize(800, 700);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // The label gives the total next to the page box.
    QCOMPARE(preview.pageCountLabel->text(), QStringLiteral("of %1").arg(report->pageCount()));
    // Painting happens after the window is exposed, through the event loop, so this waits for it.
    // An 800x700 window shows at most three pages.
    QTRY_VERIFY(!counting.painted.isEmpty());
    QVERIFY2(counting.painted.size() <= 3, qPrintable(QString::number(counting.painted.size())));

    // Going to a page far down paints that page, not the ones on the way.
    counting.painted.clear();
    // The page box counts from 1 and currentPage counts from 0, so page 40 is index 39.
    preview.pageBox->setValue(40);
    QCOMPARE(preview.pages->currentPage(), 39);
    QTRY_VERIFY(counting.painted.contains(39));
    QVERIFY(counting.painted.size() <= 3);

    const double before = preview.pages->zoom();
    QTest::mouseClick(preview.zoomInButton, Qt::LeftButton);
    QVERIFY(preview.pages->zoom() > before);
    // The zoom box shows the zoom as a whole percent. For example, a zoom of 1.25 shows "125%".
    QCOMPARE(preview.zoomBox->currentText(),
             QStringLiteral("%1%").arg(qRound(preview.pages->zoom() * 100)));
    QCOMPARE(preview.pages->currentPage(), 39); // zooming keeps the page in view
    // A typed percentage is applied when Return is pressed: "50" becomes a zoom of 0.5.
    preview.zoomBox->setEditText(QStringLiteral("50"));
    QTest::keyClick(preview.zoomBox, Qt::Key_Return);
    QCOMPARE(preview.pages->zoom(), 0.5);
    QTest::mouseClick(preview.closeButton, Qt::LeftButton);
    QVERIFY(!preview.isVisible());
}

// A row read again while its page is painted fails: one error box, after the paint; the
// preview stays open and goes on painting.
void ReportEngineTest::failedReadWhilePaintingIsShownOnce() {
    // The test depends on rows being read while a page paints, which does not happen on a server.
    if (TestProgram::onServer())
        QSKIP("on a server the report's rows come from one query, started before a page paints");
    addEmployees(300);
    auto report = fill(kListTemplate);
    // Made after fill, so only the reads made while painting meet the denial.
    ReadDenied denied(*m_program, *m_connection, QStringLiteral("Employee"));
    ReportPreview preview(*report, m_program->messages, m_program->files);
    preview.resize(800, 700);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // Waits for the error box raised from the first paint.
    QTRY_COMPARE(m_program->messages.errors().size(), 1);
    QVERIFY2(m_program->messages.errors().first().contains(QStringLiteral("prohibited")),
             qPrintable(m_program->messages.errors().first()));

    // Moving to another page and repainting at once forces more reads of denied rows. The short
    // wait lets any queued error arrive, and the count must still be one.
    preview.pageBox->setValue(3);
    preview.pages->viewport()->repaint();
    QTest::qWait(20);
    QCOMPARE(m_program->messages.errors().size(), 1);
    QVERIFY(preview.isVisible());
    QTest::mouseClick(preview.closeButton, Qt::LeftButton);
    QVERIFY(!preview.isVisible());
}

// "Save as PDF..." asks for the file through the program's file chooser (Qt's own dialog in
// the program, one the inactivity lock covers) and writes the report there.
void ReportEngineTest::pdfIsChosenThroughTheFileSeam() {
    addEmployees(3);
    auto report = fill(kListTemplate);
    ReportPreview preview(*report, m_program->messages, m_program->files);
    const QString path = QDir(m_program->folder()).filePath(QStringLiteral("chosen"));
    // The file chooser answers from this list in order; the first click uses the path.
    m_program->files.answers = {path};
    QTest::mouseClick(preview.savePdfButton, Qt::LeftButton);
    QCOMPARE(m_program->files.asked.size(), 1);
    QCOMPARE(m_program->files.asked.first().caption, QStringLiteral("Save as PDF"));
    // The suggested name is taken from the report title.
    QVERIFY(m_program->files.asked.first().suggested.endsWith(QStringLiteral("Staff List.pdf")));
    // The chosen name has no extension, so ".pdf" is added. Three rows fit on one page.
    QCOMPARE(pdfPages(path + QStringLiteral(".pdf")), 1);

    // Cancelled: nothing is written.
    QTest::mouseClick(preview.savePdfButton, Qt::LeftButton);
    // The answer list is used up, so this second request is answered as cancelled.
    QCOMPARE(m_program->files.asked.size(), 2);
    QCOMPARE(m_program->messages.texts(), QStringList());
}

void ReportEngineTest::programPreviewReturnsWhenClosed() {
    addEmployees(3);
    auto report = fill(kListTemplate);
    PreviewWindows windows(m_program->messages, m_program->files);
    QString seen;
    // A zero-delay timer runs only once windows.show has started its modal loop, so the preview is
    // then the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<ReportPreview*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        seen = preview->windowTitle();
        QTest::mouseClick(preview->closeButton, Qt::LeftButton);
    });
    // Should Close not end it, the window is closed so the test fails instead of hanging.
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [&] {
        seen.clear();
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    fallback.start(5000);
    windows.show(*report); // modal: returns once Close was clicked
    QCOMPARE(seen, QStringLiteral("Report Preview - Staff List"));
}

void ReportEngineTest::pdfHasOnePageObjectPerPage() {
    addEmployees(130);
    // whileShown runs while the engine shows the report, so the PDF is written from the document
    // the engine filled.
    m_program->reports.whileShown = [this](PagedReport& report) {
        writeReportPdf(report, QDir(m_program->folder()).filePath(QStringLiteral("list.pdf")));
    };
    print(writeTemplate(kListTemplate));
    QCOMPARE(m_program->reports.shown.size(), 1);
    const int pages = m_program->reports.shown.first().pageCount;
    // 130 rows give at least three pages, so the page counting is tested across several pages.
    QVERIFY(pages >= 3);

    const QString path = QDir(m_program->folder()).filePath(QStringLiteral("list.pdf"));
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // A PDF starts with "%PDF-" and ends with "%%EOF"; trimming drops any line end after the end
    // marker.
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    QCOMPARE(pdfPages(path), pages);

    // A folder that does not exist: an error, no file.
    QVERIFY_THROWS_EXCEPTION(ReportError, {
        auto report = fill(kListTemplate);
        writeReportPdf(*report, QDir(m_program->folder()).filePath(QStringLiteral("no/x.pdf")));
    });
}

void ReportEngineTest::printerGetsTheChosenPages_data() {
    // A from of 0 leaves the printer's page range unset, so every page is printed.
    QTest::addColumn<int>("from"); // 0: every page
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("pages");
    QTest::newRow("all") << 0 << 0 << 3;
    QTest::newRow("pages 2 to 3") << 2 << 3 << 2;
    // A range that runs past the end stops at the last page: pages 2 to 9 of three pages print 2.
    QTest::newRow("page 2 to beyond the end") << 2 << 9 << 2;
}

void ReportEngineTest::printerGetsTheChosenPages() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, pages);
    addEmployees(130);
    auto report = fill(kListTemplate);
    // Checks the layout assumption that the expected page counts in the data rows rest on.
    QCOMPARE(report->pageCount(), 3);
    // A printer that writes its pages to a file stands in for paper.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = QDir(m_program->folder()).filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(path);
    if (from > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
    }
    printReport(*report, printer);
    QCOMPARE(pdfPages(path), pages);
}

void ReportEngineTest::pageRunReadsTheSameRows() {
    addEmployees(130);
    // Row 7 gets a line break, non-ASCII text and a long run of x's, so cutting and eliding must
    // give the same text on both reading paths.
    m_program->exec(QStringLiteral("UPDATE Employee SET LastName = ? WHERE RecordNum = 7"),
                    {QStringLiteral("Line\nbreak Ünïcödé 中文 ") + QString(200, QLatin1Char('x'))});
    auto report = fill(kListTemplate);
    // The reference text comes from reading each page on its own.
    QList<QStringList> byPosition;
    for (int page = 0; page < report->pageCount(); ++page)
        byPosition.append(report->pageText(page));
    // Printing and PDF read the rows in one pass; from the first page or from a later one.
    for (int first : {0, 1}) {
        // A run that starts at a later page must give the same lines as reading that page on its
        // own.
        report->beginPageRun(first);
        for (int page = first; page < report->pageCount(); ++page)
            QCOMPARE(report->pageText(page), byPosition.at(page));
        report->endPageRun();
    }
}

void ReportEngineTest::printingStopsWhenProgressSaysSo() {
    addEmployees(130);
    auto report = fill(kListTemplate);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(m_program->folder()).filePath(QStringLiteral("p.pdf")));
    QList<QPair<int, int>> told;
    // The callback gets pages done and the total, and returns false to stop. Here it allows page
    // 1, stops after page 2, and printReport reports the run as incomplete.
    const bool complete = printReport(*report, printer, [&](int done, int total) {
        told.append({done, total});
        return done < 2;
    });
    QVERIFY(!complete);
    QCOMPARE(told, (QList<QPair<int, int>>{{1, 3}, {2, 3}}));
}

void ReportEngineTest::savingPdfShowsPagesAndCancels() {
    addEmployees(3000);
    auto report = fill(kListTemplate);
    const int pages = report->pageCount();
    // The progress dialog appears only once saving reaches kProgressFromPage, so the report needs
    // more pages than that.
    QVERIFY(pages > ReportPreview::kProgressFromPage);
    ReportPreview preview(*report, m_program->messages, m_program->files);
    preview.show();
    const QString path = QDir(m_program->folder()).filePath(QStringLiteral("saved.pdf"));
    m_program->files.answers = {path};
    QString label;
    // Tied to the preview and run from the event loop while saving is under way. It finds the
    // progress dialog by its object name, reads its label, then cancels it.
    QTimer::singleShot(0, &preview, [&] {
        auto* progress = preview.findChild<QProgressDialog*>(QStringLiteral("PdfProgress"));
        QVERIFY(progress && progress->isVisible());
        label = progress->labelText();
        progress->cancel();
    });

    QTest::mouseClick(preview.savePdfButton, Qt::LeftButton);

    QCOMPARE(m_program->files.asked.size(), 1);
    QCOMPARE(m_program->files.asked.first().caption, QStringLiteral("Save as PDF"));
    // The label shows the first page the dialog appears on, out of the total.
    QCOMPARE(label,
             QStringLiteral("Page %1 of %2").arg(ReportPreview::kProgressFromPage).arg(pages));
    // A cancelled save leaves neither the file nor any partial file starting with "saved".
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(m_program->folder()).entryList({QStringLiteral("saved*")}, QDir::Files),
             QStringList());
    QCOMPARE(m_program->messages.texts(), QStringList());

    // Left to finish, every page is in the file.
    m_program->files.answers = {path};
    QTest::mouseClick(preview.savePdfButton, Qt::LeftButton);
    QCOMPARE(pdfPages(path), pages);
}

void ReportEngineTest::headerWithoutRoomForARowIsRefused() {
    m_program->installReports();
    QFile delivered(QDir(m_program->folder()).filePath(QStringLiteral("reports/E_Active.lrf")));
    QVERIFY(delivered.open(QIODevice::ReadOnly));
    QJsonObject active = QJsonDocument::fromJson(delivered.readAll()).object();
    // A 24-point font and 22 header lines leave no room for a single row on the page.
    active.insert(QStringLiteral("fontSize"), 24);
    QJsonArray header;
    for (int line = 1; line <= 22; ++line)
        header.append(QStringLiteral("Header line %1").arg(line));
    active.insert(QStringLiteral("header"), header);
    const QString path = writeTemplate(QJsonDocument(active).toJson(), QStringLiteral("big.lrf"));
    m_program->addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                           QString(), QStringLiteral("03/15/2010"), QStringLiteral("Active"));

    print(path, ReportQueries::kPrintActive);

    // The message names the template and counts the header lines (22) and footer lines (1).
    QCOMPARE(m_program->messages.errors(),
             QStringList(QStringLiteral("Report %1 does not fit the page: its title, header lines "
                                        "(22), column headings and footer lines (1) leave no room "
                                        "for a row. Use a smaller font, a larger paper or smaller "
                                        "margins in the template or in Page Setup.")
                             .arg(QDir::toNativeSeparators(path))));
    QVERIFY(m_program->reports.shown.isEmpty());
}

void ReportEngineTest::pageSetupTooSmallIsRefused() {
    m_program->installReports();
    addEmployees(100);
    m_query->setSql(QStringLiteral("SELECT IDNumber, Status, FirstName, MiddleName, LastName, "
                                   "HireDate FROM Employee"));
    m_query->open();
    const QString path = QDir(m_program->folder()).filePath(QStringLiteral("reports/E_Active.lrf"));
    // An empty value source is passed, since this query and template need no asked values.
    ReportDocument report(ReportTemplate::load(path), *m_query, m_program->clock.today(), {});
    const QPageLayout before = report.pageLayout();
    const int pages = report.pageCount();
    // An A6 sheet is 105 mm wide, so 40 mm margins leave 25 mm, too narrow for the first column.
    const QPageLayout a6(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF(40, 40, 40, 40),
                         QPageLayout::Millimeter);

    QString message;
    // A layout that does not fit is refused by throwing ReportError from setPageLayout.
    try {
        report.setPageLayout(a6);
    } catch (const ReportError& e) {
        message = QString::fromUtf8(e.what());
    }

    QVERIFY2(message.startsWith(QStringLiteral("Report %1 does not fit the page: the column \"ID "
                                               "Number\" is ")
                                    .arg(QDir::toNativeSeparators(path))),
             qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("too narrow to show its values")), qPrintable(message));
    // The refused layout leaves the report as it was: the same layout, the same page count, and
    // the first row still readable.
    QVERIFY(report.pageLayout().isEquivalentTo(before));
    QCOMPARE(report.pageCount(), pages);
    QCOMPARE(report.pageText(0).value(3).section('\t', 0, 0), QStringLiteral("1001"));
}

QTEST_MAIN(ReportEngineTest)
#include "tst_reportengine.moc"
