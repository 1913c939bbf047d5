#pragma once

#include <functional>

class QObject;

// Reports of the user's actions that a handler may answer with a modal box (a focus leaving a
// box, entering a button, a press on a read-only box) are posted, not sent, so the action is
// over before the box comes. They still run in the order of the actions: every guarded handler
// first runs the reports still waiting, so the check on entering a button (at the press) runs
// before that button's click (at the release), as it would had the event loop run in between.

// Posts `report` on behalf of `sender`; it is dropped if the sender is gone before it runs.
void postReport(QObject* sender, std::function<void()> report);
// Runs every report still waiting, oldest first. Within a running report (which may wait in a
// modal box) it does nothing: the reports after it wait for it to end.
void runPendingReports();
