/*
 * Keeps one process-wide FIFO of posted reports; each post queues a call that drains it later, and
 * a counter keeps a drain started inside a running report from jumping ahead of it.
 */
#include "ui/QueuedReports.h"

#include <QObject>
#include <QPointer>
#include <QScopeGuard>
#include <deque>
#include <utility>

namespace {

struct Report {
    QPointer<QObject> sender;
    std::function<void()> run;
};

std::deque<Report>& waiting() {
    static std::deque<Report> reports;
    return reports;
}

int running = 0;

} // namespace

void postReport(QObject* sender, std::function<void()> report) {
    waiting().push_back({sender, std::move(report)});
    QMetaObject::invokeMethod(
        sender, [] { runPendingReports(); }, Qt::QueuedConnection);
}

void runPendingReports() {
    if (running > 0)
        return;
    ++running;
    // The guard decrements even if a report throws, so one failed report does not block every
    // later drain.
    const auto done = qScopeGuard([] { --running; });
    while (!waiting().empty()) {
        Report next = std::move(waiting().front());
        waiting().pop_front();
        // A report whose sender was destroyed meanwhile reads a null QPointer and is discarded.
        if (next.sender)
            next.run();
    }
}
