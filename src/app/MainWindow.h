#pragma once

#include "ui/Workspace.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class IdleTimer;
class QAction;
class QLabel;
class QMenu;
class PageControl;
class TabPage;

// The tabbed main window. Created hidden at program start, before anybody logs in; its
// creation handler sets the start state and the current employee.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Environment& environment, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Opens the file the connection is set to, the program's own when none is set yet.
    void runCreationHandler();
    Workspace& workspace() { return m_ws; }
    // Closes the queries and the connection; false when a step failed (the error is shown).
    bool closeDatabase();
    // Runs after a clean close of the database by the shutdown, before its message.
    void setOnClosedForShutdown(std::function<void()> step) { m_onClosed = std::move(step); }

    PageControl* PageControl1;
    IdleTimer* IdleTimer1;
    QMenu* menuDatabase;
    QAction* actionBackUpNow;
    QAction* actionRestoreBackup;
    QAction* actionCheckDatabase;
    QAction* actionVerifyChangeLog;
    QAction* actionChangeLog;
    QAction* actionImport;
    QLabel* lblAccount; // in the status bar: who is logged in, and their role

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildTabs();
    void buildMenu();
    void runCreationSteps();
    // "Verify Change Log": whether the log is whole, or its first row that does not match.
    void verifyChangeLog();
    // "Change Log…": every change, for those who may read it.
    void showChangeLog();
    // "Import…": a CSV file into one table, Administrators only.
    void importFile();
    // Whether the account logged in may read the whole change log: Administrators only.
    bool mayReadWholeChangeLog() const;
    void onPageChosen(int index);
    void showAccount();
    // The shutdown sequence; false when closing the database failed.
    bool shutDown();

    Workspace m_ws;
    QHash<QString, TabPage*> m_loadingSteps; // by tab caption
    std::function<void()> m_onClosed;
};
