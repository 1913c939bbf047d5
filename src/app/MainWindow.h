#pragma once

#include "ui/Workspace.h"

#include <QHash>
#include <QMainWindow>

class IdleTimer;
class PageControl;
class TabPage;

// The tabbed main window. Created hidden at program start, before anybody logs in; its
// creation handler sets the start state and the current employee.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Environment& environment, QWidget* parent = nullptr);
    ~MainWindow() override;

    void runCreationHandler();
    Workspace& workspace() { return m_ws; }
    PageControl* PageControl1;
    IdleTimer* IdleTimer1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildTabs();
    void runCreationSteps();
    void onPageChosen(int index);
    // Closes the queries and the connection; false when a step failed (the error is shown).
    bool closeDatabase();
    void shutDown();

    Workspace m_ws;
    QHash<QString, TabPage*> m_loadingSteps; // by tab caption
};
