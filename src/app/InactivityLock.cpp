/*
 * Locks the desk when the main window's idle timer fires. lock() hides the main window, veils
 * every other visible top-level window and brings up the login window modally with an admission
 * check. loggedIn() reverses all of this and restores the timer's armed state. m_sessionStarted
 * and m_locked order the two calls: there is no lock before the first log-in, and no second lock
 * while one is on.
 */
#include "app/InactivityLock.h"

#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "ui/ErrorGuard.h"
#include "ui/IdleTimer.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QToolTip>
#include <QWidget>

InactivityLock::InactivityLock(LoginWindow& login, MainWindow& main, QObject* parent)
    : QObject(parent)
    , m_login(login)
    , m_main(main) {
    connectGuarded(main.IdleTimer1, &IdleTimer::fired, this, main.workspace().messages,
                   [this] { lock(); });
}

// Lifts any veils still in place, so that no window keeps this object as its event filter after it
// is gone.
InactivityLock::~InactivityLock() {
    unveilAll();
}

void InactivityLock::lock() {
    if (m_locked || !m_sessionStarted)
        return;
    IdleTimer& timer = *m_main.IdleTimer1;
    // The armed state is saved before disarming, so loggedIn() puts back what the settings left
    // rather than always arming.
    m_rearm = timer.isArmed();
    timer.setArmed(false);

    // An open menu or calendar is dropped, as a click elsewhere would drop it.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        // Stops when a popup stays open after close(), since the loop would otherwise never end.
        if (QApplication::activePopupWidget() == popup)
            break;
    }
    QToolTip::hideText();
    m_main.hide();
    // Hiding a dialog would end its modal run as if it had been answered; veiled, it waits.
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (window != &m_login && window != &m_main && window->isVisible())
            veil(window);

    // The session goes on only for whoever holds it, or for an Administrator.
    m_login.setAdmission([this](const Account& account) { return admissionOf(account); });
    if (m_login.isVisible())
        m_login.hide();
    m_login.setWindowModality(Qt::ApplicationModal);
    m_login.show();
    m_login.raise();
    m_login.activateWindow();
    m_locked = true;
}

void InactivityLock::loggedIn() {
    m_sessionStarted = true;
    if (!m_locked)
        return;
    m_locked = false;
    m_login.setAdmission({});
    m_login.setWindowModality(Qt::NonModal);
    m_main.show();
    unveilAll();
    // A dialog that was veiled while modal is still inside its own loop, so it is brought forward
    // instead of the main window.
    if (QWidget* waiting = QApplication::activeModalWidget()) {
        waiting->raise();
        waiting->activateWindow();
    } else {
        m_main.activateWindow();
    }
    m_main.IdleTimer1->setArmed(m_rearm);
}

QString InactivityLock::admissionOf(const Account& account) const {
    const Account& holder = m_main.workspace().account();
    // Example: the session holder is at row 12. An account at row 12, or any Administrator, gets
    // an empty string and is let in; a clerk at row 30 gets the refusal naming the holder.
    if (account.isAdministrator() || (holder.isKnown() && account.rowKey == holder.rowKey))
        return {};
    return QStringLiteral("This desk is locked for %1. Only %1 or an Administrator can unlock it.")
        .arg(holder.user);
}

void InactivityLock::veil(QWidget* window) {
    auto* cover = new QLabel(QStringLiteral("Locked"), window);
    cover->setObjectName(QStringLiteral("LockVeil"));
    cover->setAlignment(Qt::AlignCenter);
    cover->setAutoFillBackground(true);
    // The veil covers the window's whole client area; eventFilter resizes it whenever the window
    // is resized.
    cover->setGeometry(window->rect());
    cover->show();
    cover->raise();
    window->installEventFilter(this);
    m_veiled.append({window, cover, window->windowTitle()});
    window->setWindowTitle(QApplication::applicationName());
}

void InactivityLock::unveilAll() {
    for (const Veiled& veiled : std::as_const(m_veiled)) {
        // Both pointers read as null once their widget is destroyed; deleting null does nothing,
        // and the window branch is skipped.
        delete veiled.veil.data();
        if (QWidget* window = veiled.window) {
            window->removeEventFilter(this);
            window->setWindowTitle(veiled.title);
            window->raise();
        }
    }
    m_veiled.clear();
}

bool InactivityLock::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        for (const Veiled& veiled : std::as_const(m_veiled))
            if (veiled.window == watched && veiled.veil)
                veiled.veil->setGeometry(veiled.window->rect());
    // Always returns false, so every event still reaches the window; the filter only watches for
    // resizes.
    return false;
}
