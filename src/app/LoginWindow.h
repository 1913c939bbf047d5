#pragma once

#include "store/Account.h"
#include "store/Connection.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

struct Environment;
class Dataset;
class QLineEdit;
class QToolButton;
class QPushButton;
class RecoveryDialog;
namespace KeyRing {
struct Unlocked;
}

// The first window: counts accounts and employees, guides a first run, and checks a user
// name and password against the login accounts. Shown modally again by the inactivity lock.
class LoginWindow : public QDialog {
    Q_OBJECT
public:
    LoginWindow(Environment& environment, QWidget* parent = nullptr);
    ~LoginWindow() override;

    // The window's creation handler; runs once, at program start.
    void runCreationHandler();
    // Called after a successful log-in, once this window is hidden.
    void setOnLoggedIn(std::function<void()> onLoggedIn) { m_onLoggedIn = std::move(onLoggedIn); }
    Connection& connection() { return m_connection; }
    // The account of the last successful log-in.
    const Account& account() const { return m_account; }
    // Decides whether an account whose password passed may log in: empty to let it, else the
    // message that refuses it. Unset, every such account may.
    void setAdmission(std::function<QString(const Account&)> admission) {
        m_admission = std::move(admission);
    }
    // Whether log-ins may be entered in the database's change log now (not into a damaged
    // file), and the SS numbers' key ring written. Unset, they are.
    void setLogInsRecorded(std::function<bool()> allowed) { m_logInsRecorded = std::move(allowed); }

protected:
    void closeEvent(QCloseEvent* event) override;
    // The password box is masked whenever the window comes up, whatever the last log-in chose.
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void buildControls();
    // Opens the window's connection and makes its transaction active.
    void openConnection();
    // Brings an older database up to date before this window reads from it.
    void upgradeDatabase();
    // Enters a log-in, or a refused one with the user name typed, in the change log.
    void recordLogIn(const QString& user, const QString& action);
    void togglePasswordShown();
    void logIn();
    // After the window's read ended: makes an older database's key ring at an Administrator's
    // log-in, and tells what the account's key needs telling.
    void settleKey(const KeyRing::Unlocked& key, const QString& password);
    void openRecovery();
    void cancel();
    bool mayWrite() const { return !m_logInsRecorded || m_logInsRecorded(); }
    // The account whose user name and password these are, or none.
    std::optional<Account> credentialsPass(const QString& user, const QString& password);

    Environment& m_env;
    Connection m_connection{Connection::Mode::Explicit};
    std::unique_ptr<Dataset> SQLQuery23;
    QLineEdit* edtUsername = nullptr;
    QLineEdit* edtPassword = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* btnLogin = nullptr;
    QPushButton* CancelLogin = nullptr;
    QPushButton* btnRecovery = nullptr;
    RecoveryDialog* m_recovery = nullptr;
    std::function<void()> m_onLoggedIn;
    std::function<QString(const Account&)> m_admission;
    std::function<bool()> m_logInsRecorded;
    Account m_account;
};
