/*
 * Turns the watched widget's FocusIn and FocusOut into entered() and left(), posted through
 * postReport(); focus changes caused by a popup or by window activation are dropped.
 */
#include "ui/FocusWatch.h"

#include "ui/QueuedReports.h"

#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

FocusWatch::FocusWatch(QWidget* widget)
    : QObject(widget) {
    widget->installEventFilter(this);
}

bool FocusWatch::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            postReport(this, [this, in = type == QEvent::FocusIn] {
                if (in)
                    emit entered();
                else
                    emit left();
            });
    }
    return QObject::eventFilter(watched, event);
}
