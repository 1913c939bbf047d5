#pragma once

#include <QObject>
#include <QTimer>

// Fires once its interval has passed without user input. While armed, one application-wide
// event filter looks at every key, mouse, wheel, touch and tablet input where the platform
// delivers it, at a window, and each such input starts the count again: one restart per
// input, nothing polled. Disarmed, it neither counts nor looks at events. It keeps firing
// after every further interval without input until it is disarmed.
class IdleTimer : public QObject {
    Q_OBJECT
public:
    static constexpr int kDesignInterval = 25000;

    // Armed, counting from now, with the design interval.
    explicit IdleTimer(QObject* parent = nullptr);
    ~IdleTimer() override;

    int interval() const { return m_timer.interval(); }
    // A running count starts again with the new interval.
    void setInterval(int milliseconds);
    bool isArmed() const { return m_armed; }
    // Armed, the count runs whenever no input comes; disarmed, the timer is stopped.
    void setArmed(bool armed);
    // Drops the running count; an armed timer counts again from now.
    void restartCount();
    bool isCounting() const { return m_timer.isActive(); }
    // Milliseconds until it fires without further input; -1 when not counting.
    int remainingTime() const { return m_timer.remainingTime(); }

signals:
    void fired();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer m_timer;
    bool m_armed = false;
};
