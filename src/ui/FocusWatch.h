#pragma once

#include <QObject>

class QWidget;

// Reports the user moving the focus into or out of a widget. Posted (QueuedReports.h), like the
// other signals that lead to a message box, so a handler may show modal boxes or move the focus,
// and still run before the click that moved the focus. A focus
// change made by a popup or by another window becoming active (a message box, say) does not
// count: the user did not move.
class FocusWatch : public QObject {
    Q_OBJECT
public:
    // Watches `widget` and lives as its child.
    explicit FocusWatch(QWidget* widget);

signals:
    void entered();
    void left();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
