// Copy and export on the grids: the CSV a list becomes, every row of a long list, a cancelled
// export, the clipboard text, and every grid of the main window offering both.
#include "access/SetupTab.h"
#include "app/MainWindow.h"
#include "store/Connection.h"
#include "store/Dataset.h"
#include "support/TestProgram.h"
#include "ui/DataGrid.h"
#include "ui/GridExport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// A file that cannot be opened gives "(no file)" rather than empty bytes. That way a missing file
// can never match an expected empty export.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

} // namespace

// init gives each test function a new program and Sample table, and cleanup tears them down. Tests
// that need a standalone grid call showGrid first.
class GridExportTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void quoting_data();
    void quoting();
    void exportHoldsEveryRowNotOnlyFetched();
    void cancelledExportLeavesNoFile();
    void unwritableFileSaysSo();
    void copyPutsSelectedRowsOnClipboard();
    void everyGridCopiesAndExports();
    void accountsExportLeavesPasswordsOut();

private:
    // A grid over `sql` on a connection of the test's own, with copy and export.
    void showGrid(const QString& sql);
    // Queues the path as the answer to the file prompt, then triggers the grid's export action.
    // Returns the path so the test can read what was written.
    QString exportTo(const QString& name);

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Dataset> m_rows;
    std::unique_ptr<DataGrid> m_grid;
    GridExport* m_export = nullptr;
};

void GridExportTest::init() {
    m_program = std::make_unique<TestProgram>();
    m_program->createDatabase();
    // On a server the row key a keyed list needs is a column of its own; Value holds text.
    m_program->exec(TestProgram::onServer()
                        ? QStringLiteral("CREATE TABLE Sample (Id bigint, Code text, Value text, "
                                         "rowkey bigint GENERATED ALWAYS AS IDENTITY)")
                        : QStringLiteral("CREATE TABLE Sample (Id INTEGER, Code TEXT, Value)"));
}

// Objects are released in reverse order of creation. The grid goes before the dataset it shows,
// and the dataset before the connection it reads through.
void GridExportTest::cleanup() {
    m_grid.reset();
    m_rows.reset();
    m_connection.reset();
    m_program.reset();
}

void GridExportTest::showGrid(const QString& sql) {
    // Makes a connection of the test's own. useDatabase points it at the program's database before
    // it is opened.
    m_connection = std::make_unique<Connection>(Connection::Mode::Implicit);
    m_program->useDatabase(*m_connection);
    m_connection->open();
    m_rows = std::make_unique<Dataset>(*m_connection, QStringLiteral("rows"));
    m_grid = std::make_unique<DataGrid>(m_program->messages);
    // The dataset and export helper are attached before the SQL is set and the dataset opened.
    m_grid->setDataset(m_rows.get());
    m_export = new GridExport(m_grid.get(), m_program->files, m_program->messages);
    m_rows->setSql(sql);
    m_rows->open();
    // Sizing and showing the grid gives it a viewport. Row fetching for display, visualRect and
    // mouse clicks depend on that.
    m_grid->resize(500, 300);
    m_grid->show();
}

QString GridExportTest::exportTo(const QString& name) {
    const QString path = QDir(m_program->folder()).filePath(name);
    // The fake file prompt answers with this path instead of asking anyone.
    m_program->files.answers = {path};
    m_grid->findChild<QAction*>(QStringLiteral("actionExportCsv"))->trigger();
    return path;
}

// Each row stores one value in Sample.Value and gives the exact bytes its field must have in the
// exported file.
void GridExportTest::quoting_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QByteArray>("field");

    QTest::newRow("plain") << QVariant("Lee") << QByteArray("Lee");
    // A field holding a comma, a quote or a line break is wrapped in quotes, with inner quotes
    // doubled. For example, Ann "Jo" Lee becomes "Ann ""Jo"" Lee".
    QTest::newRow("comma") << QVariant("Lee, Ann") << QByteArray("\"Lee, Ann\"");
    QTest::newRow("quote") << QVariant("Ann \"Jo\" Lee") << QByteArray("\"Ann \"\"Jo\"\" Lee\"");
    QTest::newRow("only a quote") << QVariant("\"") << QByteArray("\"\"\"\"");
    QTest::newRow("line break") << QVariant("12 Elm St\nApt 4")
                                << QByteArray("\"12 Elm St\nApt 4\"");
    QTest::newRow("carriage return") << QVariant("a\r\nb") << QByteArray("\"a\r\nb\"");
    // A tab alone does not need quoting in CSV, unlike the clipboard text tested below.
    QTest::newRow("tab stays bare") << QVariant("a\tb") << QByteArray("a\tb");
    // Text of digits keeps its leading zeros rather than becoming a number.
    QTest::newRow("leading zeros kept") << QVariant("00123") << QByteArray("00123");
    // A leading U+FEFF is kept as its three UTF-8 bytes and the field is quoted, so it is not
    // taken for the file's own leading U+FEFF.
    QTest::newRow("leading U+FEFF kept and quoted")
        << QVariant(QString(QChar(0xFEFF)) + "x") << QByteArray("\"\xEF\xBB\xBFx\"");
    QTest::newRow("accents") << QVariant(QStringLiteral("Müller-Šimić"))
                             << QStringLiteral("Müller-Šimić").toUtf8();
    // NULL exports as an empty field.
    QTest::newRow("NULL") << QVariant() << QByteArray();
    // On SQLite the Value column has no type, so the integer 42 and the real 2.5 are stored as
    // numbers and export as 42 and 2.5.
    QTest::newRow("integer") << QVariant(42) << QByteArray("42");
    QTest::newRow("real") << QVariant(2.5) << QByteArray("2.5");
}

void GridExportTest::quoting() {
    QFETCH(QVariant, stored);
    QFETCH(QByteArray, field);
    // The value is bound as a parameter so it is stored with its own type.
    m_program->exec(QStringLiteral("INSERT INTO Sample (Id, Code, Value) VALUES (1, 'A', ?)"),
                    {stored});
    showGrid(QStringLiteral("SELECT Code, Value FROM Sample"));

    const QString path = exportTo(QStringLiteral("out.csv"));

    QCOMPARE(m_program->messages.texts(), QStringList());
    // The file is the UTF-8 U+FEFF, the header, CR LF, then A, the field and a final CR LF. For
    // the comma row that last line is A,"Lee, Ann" followed by CR LF.
    QCOMPARE(readFile(path), QByteArray("\xEF\xBB\xBF"
                                        "Code,Value\r\nA,") +
                                 field + "\r\n");
    // The grid shows the same text the file holds.
    QCOMPARE(m_grid->model()->index(0, 1).data().toString(),
             stored.isNull() ? QString() : stored.toString());
}

void GridExportTest::exportHoldsEveryRowNotOnlyFetched() {
    constexpr int kRows = 3000;
    // The recursive query counts 1 to kRows. Code takes five characters from the second character
    // of i + 100000. For 3000 that is 103000, giving 03000; for 1 it is 100001, giving 00001.
    m_program->exec(
        QStringLiteral(
            "INSERT INTO Sample (Id, Code, Value) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "SELECT i, substr(CAST(i + 100000 AS TEXT), 2, 5), 'v' || i FROM n"),
        {kRows});
    // Descending order puts 3000 on the first data line and 1 on the last.
    showGrid(QStringLiteral("SELECT Id, Code, Value FROM Sample ORDER BY Id DESC"));
    // The hidden Id is left out of the export, and the retitled Value column uses its grid title,
    // giving the header "Code,The Value".
    m_grid->hideColumnAt(0);
    m_grid->setColumnTitle(2, QStringLiteral("The Value"));
    const int fetched = m_rows->fetchedRowCount();
    QVERIFY(fetched < kRows);

    const QString path = exportTo(QStringLiteral("all.csv"));

    // Splitting on LF alone leaves each line's CR at its end, as the expected lines show.
    const QList<QByteArray> lines = readFile(path).split('\n');
    QCOMPARE(lines.size(), kRows + 2); // header, rows, and the empty text after the last CR LF
    QCOMPARE(lines.first(), QByteArray("\xEF\xBB\xBF"
                                       "Code,The Value\r"));
    QCOMPARE(lines.at(1), QByteArray("03000,v3000\r"));
    QCOMPARE(lines.at(kRows), QByteArray("00001,v1\r"));
    QCOMPARE(lines.last(), QByteArray());
    // The export read the rows on its own: the grid's list is as it was.
    QCOMPARE(m_rows->fetchedRowCount(), fetched);
    QVERIFY(!QApplication::activeModalWidget()); // no progress for a list this short
}

void GridExportTest::cancelledExportLeavesNoFile() {
    // Three times the progress threshold makes the export show its progress dialog, which the
    // timer below cancels.
    const int rows = GridExport::kProgressFrom * 3;
    m_program->exec(
        QStringLiteral(
            "INSERT INTO Sample (Id, Code, Value) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "SELECT i, 'c' || i, 'v' || i FROM n"),
        {rows});
    showGrid(QStringLiteral("SELECT Id, Code FROM Sample"));
    QString label;
    // The timer fires only once events are processed, which the test expects to happen while the
    // export runs. It finds the dialog by name, or else as the active modal widget, keeps its
    // label and cancels it.
    QTimer::singleShot(0, this, [&] {
        auto* progress = m_grid->window()->findChild<QProgressDialog*>("ExportProgress");
        if (!progress)
            progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        QVERIFY(progress);
        QVERIFY(progress->isVisible());
        label = progress->labelText();
        progress->cancel();
    });

    const QString path = exportTo(QStringLiteral("cancelled.csv"));

    QVERIFY2(label.startsWith(QLatin1String("Rows written: ")), qPrintable(label));
    QVERIFY(!QFile::exists(path));
    // No file whose name begins with "cancelled" is left in the folder, so the cancelled write
    // leaves nothing behind.
    QCOMPARE(QDir(m_program->folder()).entryList({QStringLiteral("cancelled*")}, QDir::Files),
             QStringList());
    QCOMPARE(m_program->messages.texts(), QStringList());

    // Cancelled over an earlier export, that one stays as it was.
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    // This timer finds the dialog only as the active modal widget and cancels the export over the
    // earlier file.
    QTimer::singleShot(0, this, [] {
        if (auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()))
            progress->cancel();
    });
    exportTo(QStringLiteral("cancelled.csv"));
    QCOMPARE(readFile(path), QByteArray("earlier"));

    // Not cancelled, the file holds every row.
    exportTo(QStringLiteral("cancelled.csv"));
    // An export that is not cancelled replaces the earlier file, with one LF for the header and
    // one for each row.
    QCOMPARE(readFile(path).count('\n'), rows + 1);
}

void GridExportTest::unwritableFileSaysSo() {
    m_program->exec(QStringLiteral("INSERT INTO Sample (Id, Code, Value) VALUES (1, 'A', 'x')"));
    showGrid(QStringLiteral("SELECT Code, Value FROM Sample"));

    // The subfolder does not exist, so writing the file fails.
    const QString path = exportTo(QStringLiteral("no such folder/out.csv"));

    QCOMPARE(m_program->messages.errors().size(), 1);
    // The single error starts with the path in native separators; the reason follows it.
    QVERIFY2(m_program->messages.errors().first().startsWith(
                 QStringLiteral("The file %1 could not be written: ")
                     .arg(QDir::toNativeSeparators(path))),
             qPrintable(m_program->messages.errors().first()));
    QVERIFY(!QFile::exists(path));
}

void GridExportTest::copyPutsSelectedRowsOnClipboard() {
    m_program->exec(QStringLiteral("INSERT INTO Sample (Id, Code, Value) VALUES "
                                   "(1, 'A', 'one'), (2, 'B', 'two\tcols'), (3, 'C', 'three')"));
    showGrid(QStringLiteral("SELECT Id, Code, Value FROM Sample ORDER BY Id"));
    m_grid->setColumnTitle(1, QStringLiteral("The Code"));
    m_grid->hideColumnAt(0);
    // Fetches every row so model rows 0 to 2 exist before they are clicked.
    while (m_grid->model()->canFetchMore({}))
        m_grid->model()->fetchMore({});
    // Clearing first means text left over from earlier cannot satisfy the check.
    QApplication::clipboard()->clear();
    // Rows 3 and 1, chosen in that order, come in the list's order.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {},
                      m_grid->visualRect(m_grid->model()->index(2, 1)).center());
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      m_grid->visualRect(m_grid->model()->index(0, 1)).center());
    // Focus is needed so the Ctrl+C key press reaches the grid.
    m_grid->setFocus();

    QTest::keyClick(m_grid.get(), Qt::Key_C, Qt::ControlModifier);

    // The clipboard uses the grid title, leaves out the hidden Id, separates cells with tabs and
    // ends lines with LF, not CR LF as the CSV does.
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("The Code\tValue\nA\tone\nC\tthree\n"));

    // A cell holding a tab is quoted, so a spreadsheet keeps it in one cell.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {},
                      m_grid->visualRect(m_grid->model()->index(1, 1)).center());
    // The copy action gives the same text as the shortcut.
    m_grid->findChild<QAction*>(QStringLiteral("actionCopy"))->trigger();
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("The Code\tValue\nB\t\"two\tcols\"\n"));
}

void GridExportTest::everyGridCopiesAndExports() {
    m_program->addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    MainWindow& main = m_program->startLoggedIn();
    const QList<DataGrid*> grids = main.findChildren<DataGrid*>();
    // The main window is expected to hold exactly nine grids, each checked below.
    QCOMPARE(grids.size(), 9);
    for (DataGrid* grid : grids) {
        const auto* exportCsv = grid->findChild<QAction*>(QStringLiteral("actionExportCsv"));
        const auto* copy = grid->findChild<QAction*>(QStringLiteral("actionCopy"));
        QVERIFY2(exportCsv && copy, qPrintable(grid->objectName()));
        QVERIFY(grid->actions().contains(exportCsv) && grid->actions().contains(copy));
        // The actions appear on the right-click menu because the menu is built from the grid's
        // actions.
        QCOMPARE(grid->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(exportCsv->text(), QStringLiteral("Export to CSV…"));
    }

    // The employee list of the "Employee" tab, as the clerk sees it.
    auto* list = child<DataGrid>(&main, QStringLiteral("DBGrid2"));
    QVERIFY(list->dataset()->isOpen());
    const QString path = QDir(m_program->folder()).filePath(QStringLiteral("employees.csv"));
    m_program->files.answers = {path};
    list->findChild<QAction*>(QStringLiteral("actionExportCsv"))->trigger();
    // Exactly one prompt is made, with the suggested name ending in /Employee.csv.
    QCOMPARE(m_program->files.asked.size(), 1);
    QCOMPARE(m_program->files.asked.first().caption, QStringLiteral("Export to CSV"));
    QVERIFY(m_program->files.asked.first().suggested.endsWith(QLatin1String("/Employee.csv")));
    QCOMPARE(m_program->messages.errors(), QStringList());
    const QList<QByteArray> lines = readFile(path).split('\n');
    // Three pieces: the header, the single employee, and the empty text after the last line break.
    QCOMPARE(lines.size(), 3);
    // Titles are gathered from the visible columns in model order, so the header must match what
    // the grid shows.
    QStringList titles;
    for (int column = 0; column < list->model()->columnCount(); ++column)
        if (!list->isColumnHidden(column))
            titles.append(list->model()->headerData(column, Qt::Horizontal).toString());
    QCOMPARE(lines.first(), "\xEF\xBB\xBF" + titles.join(',').toUtf8() + '\r');
    QVERIFY2(lines.at(1).contains("1001") && lines.at(1).contains("Lee"), lines.at(1));
}

void GridExportTest::accountsExportLeavesPasswordsOut() {
    // An extra account whose UserPass holds a value that must appear in neither the export nor the
    // copy.
    m_program->exec(QStringLiteral("INSERT INTO Setup (UserID, RealName, UserName, UserPass) "
                                   "VALUES ('2', 'Bea Roe', 'bea', 'secret-hash')"));
    m_program->addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    MainWindow& main = m_program->startLoggedIn();
    chooseTab(main.PageControl1, 8);
    // Clicking this button on tab 8 opens the list behind DBGrid9, which the next check needs
    // open.
    QTest::mouseClick(child<QPushButton>(&main, QStringLiteral("btnOpenPassChange")),
                      Qt::LeftButton);
    auto* accounts = child<DataGrid>(&main, QStringLiteral("DBGrid9"));
    QVERIFY(accounts->dataset()->isOpen());
    const QString path = QDir(m_program->folder()).filePath(QStringLiteral("accounts.csv"));
    m_program->files.answers = {path};
    accounts->findChild<QAction*>(QStringLiteral("actionExportCsv"))->trigger();
    const QByteArray text = readFile(path);
    QVERIFY2(text.contains("bea") && text.contains("Bea Roe"), text);
    QVERIFY2(!text.contains("secret-hash"), text);
    // Neither the password value nor its column title may appear.
    QVERIFY2(!text.contains("UserPass"), text);

    // Selecting the last row is expected to select the account just added, whose name the copy
    // must contain.
    accounts->selectRow(accounts->model()->rowCount() - 1);
    accounts->findChild<QAction*>(QStringLiteral("actionCopy"))->trigger();
    const QString copied = QApplication::clipboard()->text();
    QVERIFY2(copied.contains("bea") && !copied.contains("secret-hash") &&
                 !copied.contains("UserPass"),
             qPrintable(copied));
}

QTEST_MAIN(GridExportTest)
#include "tst_gridexport.moc"
