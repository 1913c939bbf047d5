#pragma once

#include "ui/Messages.h"
#include "ui/QueuedReports.h"

#include <QObject>
#include <exception>
#include <functional>
#include <utility>

// Runs one event handler. A failing call ends the handler at that step and its message is
// shown in an error box; what ran before stays done. Nothing escapes into the event loop.
// Reports of earlier actions still waiting run first (see QueuedReports.h).
inline void runGuarded(MessageSink& messages, const std::function<void()>& handler) {
    try {
        runPendingReports();
        handler();
    } catch (const std::exception& e) {
        messages.error(QString::fromUtf8(e.what()));
    } catch (...) {
        messages.error(QStringLiteral("Unexpected error"));
    }
}

// connect() for event handlers: the slot runs inside runGuarded.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, QObject* context,
                                       MessageSink& messages, Handler handler) {
    return QObject::connect(sender, signal, context,
                            [&messages, handler = std::move(handler)](auto&&... args) {
                                runGuarded(messages, [&] { handler(args...); });
                            });
}
