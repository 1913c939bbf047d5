#pragma once

#include <QString>
#include <QWidget>

class Workspace;
class QLineEdit;

// One tab of the main window. The tab change runs load(), the tab's loading step, after
// handing the current employee on.
class TabPage : public QWidget {
    Q_OBJECT
public:
    TabPage(Workspace& workspace, const QString& name, const QString& caption,
            QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    virtual void load() {}

protected:
    // The read-only box TabnID, which shows copy n of the current employee.
    QLineEdit* makeIdBox(int number);

    Workspace& m_ws;

private:
    QString m_caption;
};
