#pragma once

#include "store/KeyRing.h"
#include "ui/TabPage.h"

#include <QHash>
#include <optional>

class ChoiceCellDelegate;
class CheckCellDelegate;
class DataGrid;
class QCheckBox;
class QComboBox;
class IdleTimer;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RadioGroup;
class SecretCellDelegate;

// The "Setup System" tab: the login accounts (at most five, never none, at least one of them an
// Administrator; only an Administrator keeps them), the points help text and the inactivity
// settings. It has no ID box and no loading step.
class SetupTab : public TabPage {
    Q_OBJECT
public:
    static constexpr int kMaxAccounts = 5;

    SetupTab(Workspace& workspace, QWidget* parent = nullptr);

    // A step of the main window's creation: the stored inactivity settings choose the panel's
    // items and arm the timer.
    void loadInactivitySettings(IdleTimer& timer);
    // The idle time of an item of RadioGroup12, or -1.
    static int idleMilliseconds(int item);

    QPushButton* btnOpenPassChange;
    QPushButton* btnOpenAddNewPass;
    QPushButton* btnHelpPoints;
    QPushButton* ShutdownTime;

    QFrame* Panel42;
    DataGrid* DBGrid9;
    QLineEdit* PickedCell;
    QPushButton* ChangePass;
    QPushButton* DeletePass;
    QPushButton* CancelChange;

    QFrame* Panel43;
    QLineEdit* edtRealName;
    QLineEdit* edtUserName;
    QLineEdit* edtUserPass;
    QLineEdit* edtJobTitle;
    QComboBox* cmbRole;
    QCheckBox* chkSeesSSN;
    QPushButton* btnAddNewPass;
    QPushButton* CancelPass;

    QPlainTextEdit* PointsMemo;
    QPushButton* btnCloseHelp;

    QFrame* TimerPanel;
    RadioGroup* RadioGroup12;
    RadioGroup* OnOffTimer;
    QPushButton* btnSetTimer;
    QPushButton* btnShutdown;

private:
    void buildAccountPanels();
    void buildHelp();
    void buildTimerPanel();
    void openAccountsGrid();
    void addAccount();
    void saveGridChanges();
    void deleteAccount();
    void setTimer();
    QString storedPassword(const QString& typed) const;
    // A password typed into the grid: its stored form, and its wrap of the SS numbers' key kept
    // by that form until the grid is saved.
    QString gridPassword(const QString& typed);
    // The wrap of the SS numbers' key for an account whose password is set now, inside the
    // write; gives false when this session holds no key, so the account is left without one.
    bool wrapFor(qint64 account, const std::optional<KeyRing::Wrapping>& wrapping);
    // The session's key, or nothing when the ring is not made or this log-in holds none.
    std::optional<KeyRing::Wrapping> wrappingFor(const QString& password);
    static QString leftWithoutKeyMessage(const QStringList& users);
    // Inside the grid's write: every account given a new password in the grid gets its wrap.
    void rewrapChangedPasswords(QStringList& withoutKey);
    // Whether the account logged in keeps the accounts; a Clerk is told no.
    bool mayAdminister();
    // What the account logged in may do, shown on the account buttons.
    void followAccount();
    // The account logged in as stored now, after a change of the accounts.
    void rereadAccount();
    bool hasRoles();

    SecretCellDelegate* m_passwordEditor = nullptr;
    ChoiceCellDelegate* m_roleEditor = nullptr;
    CheckCellDelegate* m_seesEditor = nullptr;
    // By stored password form: what the grid's new passwords wrap the key with (nothing: this
    // session holds no key).
    QHash<QString, std::optional<KeyRing::Wrapping>> m_gridWrappings;
};
