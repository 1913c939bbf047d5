#pragma once

#include <QObject>

class QWidget;

// Reports the focus leaving a plain box (a QLineEdit, say) for another widget, as DateEdit does
// for its own text. A popup opening or the window losing activation does not count.
class FocusLeave : public QObject {
    Q_OBJECT
public:
    // The watcher is owned by the box.
    static FocusLeave* watch(QWidget* box);

signals:
    // Queued: it arrives once the focus change is over, so a handler may show modal messages.
    void left();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusLeave(QWidget* box);
};
