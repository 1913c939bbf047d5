#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

// Long work the clerk can watch and stop: a progress window, modal to its window, that
// appears once the work passes `showFrom` steps and then, a few times a second, shows how far
// it is and takes a click on Cancel. It never waits for the clerk: the work goes on in the
// handler that runs it, which asks advance() after each step.
class WorkProgress {
public:
    // `label` has %1 for the steps done and %2 for the total, e.g. "Page %1 of %2".
    WorkProgress(QWidget* parent, const QString& name, const QString& title, const QString& label,
                 int showFrom);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // 0 while the total is not known.
    void setTotal(int total) { m_total = total; }
    // Reports the steps done; false once the clerk has cancelled.
    bool advance(int done);

private:
    void show();
    void update(int done);

    QWidget* m_parent;
    QString m_name;
    QString m_title;
    QString m_label;
    int m_showFrom;
    int m_total = 0;
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_sinceUpdate;
};
