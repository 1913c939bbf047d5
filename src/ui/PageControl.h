#pragma once

#include <QTabWidget>

// A tab widget that tells the user's choice of a tab apart from the program's own switches:
// only the user's choice is reported by pageChosen.
class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    // The program's own switch; runs no tab-change handler.
    void showPage(QWidget* page);

signals:
    void pageChosen(int index);

private:
    bool m_programmatic = false;
};
