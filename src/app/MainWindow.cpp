/*
 * Builds the main window's tabs, its Database menu and a status-bar account label, and runs its
 * start-up and shutdown. Every tab is registered with the shared Workspace and also kept by
 * caption, so choosing a page loads the page whose caption matches that tab's text. The account
 * label and the Administrator-only actions follow the Workspace's account through an
 * accountChanged hook. runCreationHandler opens, upgrades and commits the connection before the
 * tabs get their start state. shutDown closes every query and then the connection, and the window
 * may close only after a clean close.
 */
#include "app/MainWindow.h"

#include "access/SetupTab.h"
#include "app/ImportDialog.h"
#include "eeo/EeocTab.h"
#include "employee/EditTab.h"
#include "employee/EmployeeTab.h"
#include "related/AttendanceTab.h"
#include "related/DependentTab.h"
#include "related/DisciplineTab.h"
#include "related/HistoryTab.h"
#include "reporting/ReportsTab.h"
#include "store/ChangeLog.h"
#include "store/SchemaUpgrade.h"
#include "ui/ChangeLogWindow.h"
#include "ui/ErrorGuard.h"
#include "ui/GridExport.h"
#include "ui/IdleTimer.h"
#include "ui/PageControl.h"
#include "ui/ReadOnlyBox.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStatusBar>

MainWindow::MainWindow(Environment& environment, QWidget* parent)
    : QMainWindow(parent)
    , m_ws(environment) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Vardeen 4.02 Employee System - Standalone Windows Version"));
    resize(1025, 696);
    // Made before the tabs so that runCreationSteps can hand it to the Setup tab, which loads the
    // inactivity settings into it.
    IdleTimer1 = new IdleTimer(this);
    IdleTimer1->setObjectName(QStringLiteral("IdleTimer1"));
    buildTabs();
    // Grid export is added only when a file service is present, and only after buildTabs, so the
    // tabs are already children of this window.
    if (environment.files)
        GridExport::addToGrids(this, *environment.files, m_ws.messages);
    buildMenu();
    lblAccount = new QLabel(this);
    lblAccount->setObjectName(QStringLiteral("lblAccount"));
    statusBar()->addWidget(lblAccount);
    // showAccount runs only on an account change. Until the first log-in sets an account, the
    // three Administrator actions stay enabled, as QAction makes them.
    m_ws.accountChanged.push_back([this] { showAccount(); });
}

// Each Administrator-only action is enabled for an Administrator and disabled for anyone else, and
// its tooltip then says who may use it.
void MainWindow::showAccount() {
    const Account& account = m_ws.account();
    lblAccount->setText(account.loggedInText());
    const bool administrator = account.isAdministrator();
    actionRestoreBackup->setEnabled(administrator);
    actionRestoreBackup->setToolTip(
        administrator ? QString() : QStringLiteral("An Administrator restores backups."));
    actionChangeLog->setEnabled(administrator);
    actionChangeLog->setToolTip(
        administrator ? QString() : QStringLiteral("An Administrator reads the whole change log."));
    actionImport->setEnabled(administrator);
    actionImport->setToolTip(administrator ? QString()
                                           : QStringLiteral("An Administrator imports records."));
}

MainWindow::~MainWindow() = default;

void MainWindow::buildTabs() {
    PageControl1 = new PageControl(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    m_ws.pages = PageControl1;
    setCentralWidget(PageControl1);

    const QList<TabPage*> pages = {
        new EmployeeTab(m_ws),   new EditTab(m_ws),    new DependentTab(m_ws),
        new DisciplineTab(m_ws), new EeocTab(m_ws),    new AttendanceTab(m_ws),
        new HistoryTab(m_ws),    new ReportsTab(m_ws), new SetupTab(m_ws)};
    for (TabPage* page : pages) {
        m_ws.registerTab(page);
        PageControl1->addTab(page, page->caption());
        // Keyed by caption: onPageChosen finds the page to load from the tab text, so the two must
        // stay equal. If two tabs shared a caption, only the later one could be loaded.
        m_loadingSteps.insert(page->caption(), page);
    }

    connectGuarded(PageControl1, &PageControl::pageChosen, this, m_ws.messages,
                   [this](int index) { onPageChosen(index); });
    connect(&m_ws.tab<EmployeeTab>(), &EmployeeTab::shutdownRequested, this,
            [this] { shutDown(); });
}

void MainWindow::buildMenu() {
    menuDatabase = menuBar()->addMenu(QStringLiteral("&Database"));
    menuDatabase->setObjectName(QStringLiteral("menuDatabase"));
    const auto add = [this](const QString& caption, const QString& name) {
        QAction* action = menuDatabase->addAction(caption);
        action->setObjectName(name);
        return action;
    };
    actionBackUpNow = add(QStringLiteral("Back Up Now…"), QStringLiteral("actionBackUpNow"));
    actionRestoreBackup =
        add(QStringLiteral("Restore From Backup…"), QStringLiteral("actionRestoreBackup"));
    menuDatabase->addSeparator();
    actionCheckDatabase =
        add(QStringLiteral("Check Database"), QStringLiteral("actionCheckDatabase"));
    menuDatabase->addSeparator();
    actionImport = add(QStringLiteral("Import…"), QStringLiteral("actionImport"));
    connectGuarded(actionImport, &QAction::triggered, this, m_ws.messages,
                   [this](bool) { importFile(); });
    menuDatabase->addSeparator();
    actionChangeLog = add(QStringLiteral("Change Log…"), QStringLiteral("actionChangeLog"));
    actionVerifyChangeLog =
        add(QStringLiteral("Verify Change Log"), QStringLiteral("actionVerifyChangeLog"));
    connectGuarded(actionChangeLog, &QAction::triggered, this, m_ws.messages,
                   [this](bool) { showChangeLog(); });
    connectGuarded(actionVerifyChangeLog, &QAction::triggered, this, m_ws.messages,
                   [this](bool) { verifyChangeLog(); });
}

void MainWindow::verifyChangeLog() {
    // firstBreak is empty when every row matched; otherwise it holds the sequence number and
    // reason of the first row that did not match.
    const ChangeLog::Verdict verdict = ChangeLog::verify(m_ws.connection);
    if (!verdict.firstBreak) {
        m_ws.messages.inform(
            QStringLiteral("The change log is whole: %1 rows checked.").arg(verdict.rowsRead));
        return;
    }
    m_ws.messages.error(QStringLiteral("The change log is not whole. Row %1 does not match: %2.")
                            .arg(verdict.firstBreak->seq)
                            .arg(verdict.firstBreak->reason));
}

bool MainWindow::mayReadWholeChangeLog() const {
    return m_ws.account().isAdministrator();
}

void MainWindow::showChangeLog() {
    // Checked again although showAccount disables the action, because the action is still enabled
    // before any account is set.
    if (!mayReadWholeChangeLog()) {
        m_ws.messages.inform(
            QStringLiteral("Only an Administrator can read the whole change log."));
        return;
    }
    // Parented to this window, so Qt deletes it along with the main window. It is shown without
    // blocking.
    auto* window = new ChangeLogWindow(m_ws, this);
    window->show();
}

void MainWindow::importFile() {
    if (!m_ws.administratorOrRefuse(QStringLiteral("Only an Administrator can import records.")))
        return;
    // Without a file service, or when the file dialog is cancelled (an empty path), import ends
    // quietly.
    if (!m_ws.env.files)
        return;
    const QString path = m_ws.env.files->openFile(
        QStringLiteral("Import"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("CSV files (*.csv *.txt);;All files (*)"));
    if (path.isEmpty())
        return;
    auto* dialog = new ImportDialog(m_ws, path, this);
    // open() shows the dialog window-modal and returns at once, so check() runs with the dialog
    // already on screen.
    dialog->open();
    dialog->check();
}

void MainWindow::runCreationHandler() {
    runGuarded(m_ws.messages, [this] { runCreationSteps(); });
}

void MainWindow::runCreationSteps() {
    auto& employee = m_ws.tab<EmployeeTab>();
    auto& edit = m_ws.tab<EditTab>();
    const QDate today = m_ws.clock.today();

    // The program's own file at start; a restore starts over on the file it restored, which may
    // be the one "Open Data Connection" opened.
    if (m_ws.connection.databasePath().isEmpty())
        m_ws.connection.setDatabasePath(m_ws.env.databasePath());
    m_ws.connection.setServer(m_ws.env.settings.server);
    m_ws.connection.open();
    // The schema is upgraded before the transaction starts and before any tab reads, so every tab
    // queries the current shape.
    SchemaUpgrade::run(m_ws.connection);
    m_ws.connection.startTransaction();
    m_ws.commit();

    // Every tab gets the same day, read once from the clock above.
    edit.setDateLimits(today);
    m_ws.tab<SetupTab>().loadInactivitySettings(*IdleTimer1);
    employee.showToday(today);

    m_ws.reopenEmployeeLists();

    m_ws.tab<DependentTab>().setIdNumberLabel(edit.idNumberShown());
    edit.closeDeathDatePanel();
    PageControl1->showPage(&employee);
    edit.closeNewEmployeePanel();

    Dataset latest(m_ws.connection, QStringLiteral("MostRecentEmployee"));
    latest.setSql(QStringLiteral("SELECT * FROM Employee ORDER BY RecordNum DESC LIMIT 1"));
    latest.open();
    // Only the newest row by RecordNum is read. An empty IDNumber there counts as no employee yet,
    // and the Edit page replaces the Employee page shown just before.
    if (latest.field(QStringLiteral("IDNumber")).isEmpty()) {
        edit.pointAtFirstEntry();
        PageControl1->showPage(&edit);
        m_ws.messages.inform(
            QStringLiteral("Please Click On Add New Button To Enter Your First Employee"));
    }
    // Reopened so the Employee tab gets the query freshly opened.
    latest.close();
    latest.open();
    employee.showMostRecent(latest);
}

void MainWindow::onPageChosen(int index) {
    Dataset count(m_ws.connection, QStringLiteral("EmployeeCount"));
    count.setSql(QStringLiteral("SELECT COUNT(*) FROM Employee"));
    count.open();
    // Each page change first counts employees. With none, the Edit page is forced and nothing is
    // handed over or loaded.
    if (count.valueAt(0, 0).toLongLong() == 0) {
        count.close();
        PageControl1->showPage(&m_ws.tab<EditTab>());
        m_ws.messages.inform(
            QStringLiteral("Please Click On Add New To Enter Your First Employee"));
        return;
    }
    // The order is: hand over the current employee, run each Workspace prologue step, then load
    // the page. A tab text with no entry in m_loadingSteps loads nothing.
    m_ws.employee().handOver();
    for (const auto& step : m_ws.tabChangePrologue)
        step();
    if (TabPage* page = m_loadingSteps.value(PageControl1->tabText(index)))
        page->load();
}

bool MainWindow::closeDatabase() {
    bool ok = true;
    runGuarded(m_ws.messages, [this, &ok] {
        try {
            for (int number = Workspace::kFirstQuery; number <= Workspace::kQueryCount; ++number)
                m_ws.query(number).close();
            // Pending work is committed only when a transaction is open.
            if (m_ws.connection.transactionActive())
                m_ws.commit();
        } catch (...) {
            ok = false;
            m_ws.connection.close();
            throw;
        }
        m_ws.connection.close();
    });
    return ok;
}

bool MainWindow::shutDown() {
    // A failed close stops the shutdown here. The hook, the message and the program's end are
    // skipped, and closeEvent keeps the window open.
    if (!closeDatabase())
        return false;
    if (m_onClosed)
        m_onClosed();
    m_ws.messages.inform(QStringLiteral("Closing all proceeses - Data Secured"));
    m_ws.env.endProgram();
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (shutDown())
        event->accept();
    else
        event->ignore();
}
