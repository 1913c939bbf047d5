#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

struct Account;
class LoginWindow;
class MainWindow;
class QWidget;

// The inactivity lock. When the main window's idle timer fires during a session, the main
// window hides, every other window of ours (a message box, a report preview) is veiled: left
// open, so a box still waits for its answer and nothing in it is lost, but showing nothing of
// what it holds. The login window then comes up as a modal dialog. A successful log-in shows
// everything again as it was and arms the timer as the settings left it; Cancel or closing the
// login window ends the program as at start. Only the account that was logged in, or an
// Administrator, ends the lock.
class InactivityLock : public QObject {
    Q_OBJECT
public:
    InactivityLock(LoginWindow& login, MainWindow& main, QObject* parent = nullptr);
    ~InactivityLock() override;

    // After every successful log-in: a session runs, and a lock ends.
    void loggedIn();
    // The timer's firing. Before the first log-in the login window is up anyway: no lock.
    void lock();
    bool isLocked() const { return m_locked; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Veiled {
        QPointer<QWidget> window;
        QPointer<QWidget> veil;
        QString title;
    };

    // Empty when the account may end the lock, else why not.
    QString admissionOf(const Account& account) const;
    void veil(QWidget* window);
    void unveilAll();

    LoginWindow& m_login;
    MainWindow& m_main;
    QList<Veiled> m_veiled;
    bool m_sessionStarted = false;
    bool m_locked = false;
    bool m_rearm = true;
};
