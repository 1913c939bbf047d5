// Measures the active-employees report on a large table: how long until its preview window
// has painted its first page, and how much memory that takes. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen vardeen-reportbench [EMPLOYEES] [TEMPLATE_FOLDER]
#include "reporting/ReportEngine.h"
#include "reporting/ReportOutput.h"
#include "reporting/ReportPreview.h"
#include "reporting/ReportQueries.h"
#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "ui/Clock.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <ctime>

namespace {

// Resident and peak resident memory of this process, in MiB.
QPair<double, double> memory() {
    QFile status(QStringLiteral("/proc/self/status"));
    double rss = 0;
    double peak = 0;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() >= 2 && parts[0] == "VmRSS:")
                rss = parts[1].toDouble() / 1024;
            if (parts.size() >= 2 && parts[0] == "VmHWM:")
                peak = parts[1].toDouble() / 1024;
        }
    return {rss, peak};
}

class PrintedMessages : public MessageSink {
public:
    void inform(const QString& text) override { QTextStream(stderr) << text << "\n"; }
    bool confirm(const QString&, const QString&) override { return true; }
    void error(const QString& text) override { QTextStream(stderr) << "error: " << text << "\n"; }
};

// The bench saves its PDF itself; the preview is never asked for a file.
class NoFiles : public FileChooser {
public:
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
};

// Shows the real preview window, waits until it has painted, and closes it.
class TimedPreview : public ReportViewer {
public:
    TimedPreview(MessageSink& messages, QElapsedTimer& timer)
        : m_messages(messages)
        , m_timer(timer) {}
    void show(PagedReport& report) override {
        ReportPreview preview(report, m_messages, m_files);
        preview.show();
        preview.pages->viewport()->repaint();
        shownAfter = m_timer.elapsed();
        pages = report.pageCount();
        memoryShown = memory();
        // Then the whole report into a PDF file, as "Save as PDF" writes it.
        QElapsedTimer writing;
        writing.start();
        // The processor time too: on a machine shared with other work it is the steadier figure.
        const std::clock_t cpuBefore = std::clock();
        QTemporaryDir folder;
        writeReportPdf(report, QDir(folder.path()).filePath(QStringLiteral("report.pdf")));
        pdfWrittenIn = writing.elapsed();
        pdfCpuMs = qint64(double(std::clock() - cpuBefore) * 1000 / CLOCKS_PER_SEC);
        memoryAfterPdf = memory();
    }
    NoFiles m_files;
    qint64 shownAfter = 0;
    int pages = 0;
    QPair<double, double> memoryShown;
    qint64 pdfWrittenIn = 0;
    qint64 pdfCpuMs = 0;
    QPair<double, double> memoryAfterPdf;

private:
    MessageSink& m_messages;
    QElapsedTimer& m_timer;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int employees = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const QString templates =
        argc > 2 ? QString::fromLocal8Bit(argv[2])
                 : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("reports"));
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("VARDEEN.DB"));
    Schema::createDatabase(path, QStringLiteral("admin"), QStringLiteral("admin"), 1000);

    Connection connection(Connection::Mode::Implicit);
    connection.setDatabasePath(path);
    connection.open();
    {
        Dataset fill(connection, QStringLiteral("fill"));
        fill.setSql(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :count) "
            "INSERT INTO Employee (RecordNum, IDNumber, FirstName, MiddleName, LastName, Status, "
            "HireDate, ISOHireDate) SELECT i, CAST(100000 + i AS TEXT), 'Firstname' || i, 'M', "
            "'Lastname' || i, 'Active', printf('%02d/%02d/%04d', 1 + i % 12, 1 + i % 28, "
            "1980 + i % 40), printf('%04d-%02d-%02d', 1980 + i % 40, 1 + i % 12, 1 + i % 28) "
            "FROM n"));
        fill.setParam(QStringLiteral("count"), employees);
        fill.execSql();
    }
    const QPair<double, double> before = memory();

    PrintedMessages messages;
    SystemClock clock;
    QElapsedTimer timer;
    TimedPreview viewer(messages, timer);
    ReportEngine engine(viewer, messages, clock);
    Dataset query(connection, QStringLiteral("SQLQuery11"));

    // The print button's steps: query, data link, template, preview, close.
    timer.start();
    query.setSql(ReportQueries::kPrintActive);
    query.open();
    engine.setDataLink(&query);
    engine.loadFromFile(QDir(templates).filePath(QStringLiteral("E_Active.lrf")));
    engine.showReport();
    query.close();
    engine.closeDataLink();

    out << "employees: " << employees << "\n"
        << "pages: " << viewer.pages << "\n"
        << "preview painted after: " << viewer.shownAfter << " ms\n"
        << "resident memory before the report: " << before.first << " MiB\n"
        << "resident memory with the preview shown: " << viewer.memoryShown.first << " MiB (+"
        << viewer.memoryShown.first - before.first << ")\n"
        << "peak resident memory: " << viewer.memoryShown.second << " MiB\n"
        << "PDF of every page written in: " << viewer.pdfWrittenIn << " ms (" << viewer.pdfCpuMs
        << " ms of processor time, "
        << qRound(viewer.pages * 1000.0 / std::max<qint64>(1, viewer.pdfWrittenIn))
        << " pages per second), peak resident " << viewer.memoryAfterPdf.second << " MiB\n";
    return viewer.pages > 0 ? 0 : 1;
}
