/*
 * Runs the program inside the bench process and drives it through its own widgets. The constructor
 * fills an Environment with portable locations, copies of the delivered report templates, and
 * three nested classes: one counts message boxes, one answers file choices from a preset path, and
 * one writes each shown report as a PDF. startAndLogIn must run before any control lookup, because
 * every lookup starts from the top-level window named MainForm. Each action method finds its
 * control by objectName, throws through missing when the control is absent, and fires it with a
 * simulated click or a direct call.
 */
#include "Session.h"

#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/Vardeen.h"
#include "reporting/ReportOutput.h"
#include "store/Settings.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/RadioGroup.h"
#include "ui/Workspace.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <stdexcept>
#include <utility>

// confirm always answers true, so every question the program asks goes on as if Yes were chosen;
// it is counted with the plain messages.
class Session::Messages : public MessageSink {
public:
    void inform(const QString&) override { ++shown; }
    bool confirm(const QString&, const QString&) override {
        ++shown;
        return true;
    }
    // Errors are counted apart from shown, so messagesShown and errorsShown never include each
    // other; only the latest error text is kept.
    void error(const QString& text) override {
        ++errors;
        lastError = text;
    }
    int shown = 0;
    int errors = 0;
    QString lastError;
};

// Answers the next file choice with the path the bench set.
class Session::Files : public FileChooser {
public:
    // std::exchange hands out the preset path once and clears it, so a second choice without a new
    // answer gets an empty path.
    QString saveFile(const QString&, const QString&, const QString&) override {
        return std::exchange(answer, QString());
    }
    QString openFile(const QString&, const QString&, const QString&) override {
        return std::exchange(answer, QString());
    }
    QString answer;
};

// A shown report is written as PDF, as "Save as PDF" in the preview writes it.
class Session::Reports : public ReportViewer {
public:
    // With no folder set, the report is dropped unwritten and pages keeps its old value; otherwise
    // pages holds the page count of the last report written.
    void show(PagedReport& report) override {
        if (folder.isEmpty())
            return;
        writeReportPdf(report, folder + QStringLiteral("/report.pdf"));
        pages = report.pageCount();
    }
    QString folder;
    int pages = 0;
};

Session::Session(const QString& programFolder)
    : m_messages(std::make_unique<Messages>())
    , m_files(std::make_unique<Files>())
    , m_reports(std::make_unique<Reports>()) {
    m_environment.locations = FileLocations::portable(programFolder);
    // The PDF action prints through the delivered templates.
    const QDir delivered(QStringLiteral(VARDEEN_REPORTS_DIR));
    const QDir reports(m_environment.locations.reportsFolder());
    // The reports folder is created first because QFile::copy does not create folders; a template
    // already present there is not overwritten, since QFile::copy fails on an existing target.
    reports.mkpath(QStringLiteral("."));
    for (const QString& name : delivered.entryList({QStringLiteral("*.lrf")}, QDir::Files))
        QFile::copy(delivered.filePath(name), reports.filePath(name));
    // The environment holds plain pointers into members that this Session owns; m_program is
    // declared after them, so it is destroyed before they are.
    m_environment.messages = m_messages.get();
    m_environment.files = m_files.get();
    m_environment.reports = m_reports.get();
    m_environment.clock = &m_clock;
    // The daily backup at log-in is measured by its own action, not inside the log-in.
    m_environment.settings.backupsKept = 0;
    // A folder set up for a server says so in its vardeen.ini.
    m_environment.settings.server = Settings::load(m_environment.locations.settingsPath()).server;
    // The program's request to end does nothing, so the bench process keeps running.
    m_environment.endProgram = [] {
    };
}

Session::~Session() = default;

void Session::missing(const QString& name) {
    throw std::runtime_error("no control named " + name.toStdString());
}

// missing is [[noreturn]], so no return is needed after it.
QWidget* Session::mainWindow() const {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("MainForm"))
            return window;
    missing(QStringLiteral("MainForm"));
}

// Log-in success is judged only by whether MainForm became visible; mainWindow throws instead if
// no window of that name exists at all.
void Session::startAndLogIn() {
    m_program = std::make_unique<Vardeen>(m_environment, false);
    m_program->show();
    LoginWindow& login = m_program->login();
    login.findChild<QLineEdit*>(QStringLiteral("edtUsername"))->setText(QStringLiteral("admin"));
    login.findChild<QLineEdit*>(QStringLiteral("edtPassword"))
        ->setText(QStringLiteral("walnut784"));
    QTest::mouseClick(login.findChild<QAbstractButton*>(QStringLiteral("btnLogin")),
                      Qt::LeftButton);
    if (!mainWindow()->isVisible())
        throw std::runtime_error("the log-in failed");
}

void Session::click(const QString& button) {
    QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton);
}

void Session::setText(const QString& box, const QString& text) {
    control<QLineEdit>(box)->setText(text);
}

void Session::setDate(const QString& box, const QString& text) {
    control<DateEdit>(box)->setText(text);
}

void Session::chooseTab(const QString& caption) {
    auto* pages = control<QTabWidget>(QStringLiteral("PageControl1"));
    QTabBar* bar = pages->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == caption) {
            // Clicks the tab bar at the tab's centre rather than setting the index, so the same
            // handlers as a user's click run.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            return;
        }
    missing(caption);
}

void Session::chooseItem(const QString& radioGroup, int index) {
    auto* group = control<RadioGroup>(radioGroup);
    // The group's radio buttons are looked up by an objectName equal to the item's caption.
    auto* item = group->findChild<QRadioButton*>(group->itemText(index));
    if (!item)
        missing(group->itemText(index));
    item->click();
}

void Session::navigate(const QString& navigator, RecordNavigator::Button which) {
    QTest::mouseClick(control<RecordNavigator>(navigator)->button(which), Qt::LeftButton);
}

void Session::clickGridRow(const QString& gridName, int row) {
    auto* grid = control<DataGrid>(gridName);
    // Activating the layout and processing events gives the grid its final geometry; scrollTo then
    // brings the row into the viewport, so that visualRect's centre lands on the row.
    if (QWidget* panel = grid->parentWidget(); panel && panel->layout())
        panel->layout()->activate();
    QCoreApplication::processEvents();
    QAbstractItemModel* model = grid->model();
    const QModelIndex index = model->index(row, 0);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

void Session::exportGrid(const QString& gridName, const QString& path) {
    auto* grid = control<DataGrid>(gridName);
    auto* action = grid->findChild<QAction*>(QStringLiteral("actionExportCsv"));
    if (!action)
        missing(QStringLiteral("actionExportCsv"));
    // The answer must be set before the trigger, because the export asks the file chooser during
    // the trigger.
    m_files->answer = path;
    action->trigger();
}

void Session::setPdfFolder(const QString& folder) {
    m_reports->folder = folder;
}

int Session::takePdfPages() {
    // Returns the page count and resets it to 0, so a second call without a new report gets 0.
    return std::exchange(m_reports->pages, 0);
}

void Session::trigger(const QString& action) {
    control<QAction>(action)->trigger();
}

void Session::setRecording(bool on) {
    Connection& connection = m_program->mainWindow().workspace().connection;
    // Turning recording off stores the connection's current recorder before clearing it, and
    // turning it on puts that copy back. For example, after log-in: off saves the recorder and
    // clears it, on restores it. If no recorder was ever saved, turning it on sets none.
    if (!on && connection.recorder())
        m_recorder = *connection.recorder();
    connection.setRecorder(on ? m_recorder : std::nullopt);
}

// Only the first visible match is closed; with no match nothing happens and nothing is thrown.
void Session::closeWindow(const QString& name) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == name && window->isVisible()) {
            window->close();
            return;
        }
}

void Session::answerFileChoice(const QString& path) {
    m_files->answer = path;
}

int Session::messagesShown() const {
    return m_messages->shown;
}

int Session::errorsShown() const {
    return m_messages->errors;
}
