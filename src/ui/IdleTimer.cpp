#include "ui/IdleTimer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>

namespace {

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

IdleTimer::IdleTimer(QObject* parent)
    : QObject(parent) {
    // Coarse timers may stray by a twentieth of the interval: minutes for the longer times.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kDesignInterval);
    connect(&m_timer, &QTimer::timeout, this, &IdleTimer::fired);
    setArmed(true);
}

IdleTimer::~IdleTimer() {
    setArmed(false);
}

void IdleTimer::setInterval(int milliseconds) {
    m_timer.setInterval(milliseconds);
    restartCount();
}

void IdleTimer::setArmed(bool armed) {
    if (armed == m_armed) {
        restartCount();
        return;
    }
    m_armed = armed;
    if (QCoreApplication* application = QCoreApplication::instance()) {
        if (armed)
            application->installEventFilter(this);
        else
            application->removeEventFilter(this);
    }
    restartCount();
}

void IdleTimer::restartCount() {
    if (m_armed)
        m_timer.start();
    else
        m_timer.stop();
}

bool IdleTimer::eventFilter(QObject* watched, QEvent* event) {
    // The platform hands every input to a window, which passes it on to its widgets; counting
    // at the window sees each input exactly once.
    if (watched->isWindowType() && isUserInput(event->type()))
        m_timer.start();
    // Composed text (an input method's) goes to the focused widget directly, not to its window.
    else if (event->type() == QEvent::InputMethod) {
        const auto* composed = static_cast<QInputMethodEvent*>(event);
        if (!composed->commitString().isEmpty() || !composed->preeditString().isEmpty())
            m_timer.start();
    }
    return false;
}
