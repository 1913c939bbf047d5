/*
 * Watches one box through an event filter installed in the constructor; a qualifying FocusOut
 * queues left() on the watcher instead of emitting it during the focus change.
 */
#include "ui/FocusLeave.h"

#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

FocusLeave::FocusLeave(QWidget* box)
    : QObject(box) {
    box->installEventFilter(this);
}

FocusLeave* FocusLeave::watch(QWidget* box) {
    return new FocusLeave(box);
}

bool FocusLeave::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            QMetaObject::invokeMethod(this, &FocusLeave::left, Qt::QueuedConnection);
    }
    // Passes every event on, so the box still handles its own focus loss.
    return QObject::eventFilter(watched, event);
}
