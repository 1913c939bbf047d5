/*
 * Builds and runs the Setup tab, where administrators manage login accounts in the Setup table
 * through an editable grid or an add form, a read-only memo explains discipline points, and the
 * inactivity shutdown settings in the Timer table are stored and loaded. The grid, the add form
 * and the timer settings all share the workspace's dataset query(22), so each handler closes it
 * and sets its own SQL before opening it. Account writes run inside connection write transactions
 * that also record a change-log row; saves and deletes also recount administrators so none is
 * left. Buttons either toggle panel visibility or call these handlers, and followAccount
 * re-evaluates the account buttons whenever the workspace's account changes.
 */
#include "access/SetupTab.h"

#include "store/Account.h"
#include "store/ChangeLog.h"
#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "store/PasswordHash.h"
#include "store/SchemaUpgrade.h"
#include "ui/ChoiceCellDelegate.h"
#include "ui/DataGrid.h"
#include "ui/ErrorGuard.h"
#include "ui/IdleTimer.h"
#include "ui/NamedControls.h"
#include "ui/RadioGroup.h"
#include "ui/SecretCellDelegate.h"
#include "ui/Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <exception>

namespace {

// Beside the record write's own row: the account's user name, which its key no longer tells
// once it is removed.
ChangeRow accountRow(const QString& action, qint64 key, const QString& before,
                     const QString& after) {
    // Starts from a ChangeLog::added row for the Setup table, then overrides the action and field;
    // an empty before or after leaves whatever added set, so an added account carries only its new
    // user name and a removed one only its old one.
    ChangeRow row = ChangeLog::added(QStringLiteral("Setup"), key, {});
    row.action = action;
    row.field = QStringLiteral("UserName");
    if (!before.isEmpty())
        row.before = before;
    if (!after.isEmpty())
        row.after = after;
    return row;
}

// The grid's query. The row identity rides along, hidden, so a deletion removes exactly the
// chosen row even when two accounts share a UserID. Accounts in the order they were added.
const QString kAccountsSql = QStringLiteral(
    "Select UserID,RealName,UserName,UserPass,rowid AS RowIdentity From Setup ORDER BY rowid");
// Used when hasRoles is true; its Role and SeesSSN columns are the ones buildAccountPanels gives
// choice and check cell editors.
const QString kAccountsWithRolesSql =
    QStringLiteral("Select UserID,RealName,UserName,UserPass,Role,SeesSSN,rowid AS RowIdentity "
                   "From Setup ORDER BY rowid");
// Alias of rowid in both grid queries; the grid hides it, and deleteAccount reads it to find the
// chosen row and highlight it again.
const QString kRowIdentity = QStringLiteral("RowIdentity");
const QString kPasswordField = QStringLiteral("UserPass");

// Idle times in milliseconds, indexed like RadioGroup12's items: index 0 is 600000 (10 minutes)
// and index 5 is 15000 (15 seconds). setTimer stores an entry and loadInactivitySettings maps a
// stored value back to its index, so this order and the radio labels must stay in step.
constexpr std::array<int, 6> kIdleTimes = {600000, 900000, 1800000, 3600000, 7200000, 15000};

// Shown read-only in PointsMemo, one string per line; buildHelp sizes the memo from the length of
// this list.
const QStringList kPointsHelp = {
    QStringLiteral("Are strictly optional and unique to Orveth."),
    QStringLiteral("They are used as a non-baised method to keep"),
    QStringLiteral("track of the severtiy of violations over a period "),
    QStringLiteral("of time. The number of points you assign for a"),
    QStringLiteral("violations are up to you. For instance, you can "),
    QStringLiteral("assighn .5 ( a 1/2 point ) point for lateness, or"),
    QStringLiteral("1 point for failing to call or perhaps 3 points"),
    QStringLiteral("for a safety violation. If you dont want to use points,"),
    QStringLiteral("the system will default to \"0\"."),
    QStringLiteral("You can look at the number of accumulated points"),
    QStringLiteral("over a time period for an individual or all employees"),
    QStringLiteral("and use it to issue verbal warning, written warnings"),
    QStringLiteral("or even discharge. For instance a total of 6 points"),
    QStringLiteral("over a 6 month period may result in a verbal warning."),
    QString(),
    QStringLiteral("Vardeen 4.02 Employee System")};

// A change that would leave no Administrator, found inside its transaction.
struct NoAdministratorLeft {};

// Text given to m_ws.administratorOrRefuse through mayAdminister by each account handler: opening
// the grid, showing the add form, adding, saving and deleting.
const QString kAdministratorOnly =
    QStringLiteral("Only an Administrator can add, change or delete logins.");

// Re-aims the given dataset at a count of all Setup rows. Closing it first lets a dataset that has
// already run be reused, and the single result is read from row 0, column 0. The dataset is left
// open.
qint64 countAccounts(Dataset& work) {
    work.close();
    work.setSql(QStringLiteral("SELECT count(*) FROM Setup"));
    work.open();
    return work.valueAt(0, 0).toLongLong();
}

} // namespace

// Builds the header buttons, then the three panels, then the layout, and only afterwards wires
// signals, because the panel builders create the grid and the buttons that are connected here.
SetupTab::SetupTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("Setup"), QStringLiteral("Setup System"), parent) {
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Vardeen 4.02 Employee System - Setup"), this);
    QFont font = title->font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);

    btnOpenPassChange = namedButton(this, QStringLiteral("btnOpenPassChange"),
                                    QStringLiteral("Change Or Delete Password"));
    btnOpenAddNewPass = namedButton(this, QStringLiteral("btnOpenAddNewPass"),
                                    QStringLiteral("Add A New Password"));
    btnHelpPoints = namedButton(this, QStringLiteral("btnHelpPoints"),
                                QStringLiteral("Help - Disipline, About Points"));
    ShutdownTime =
        namedButton(this, QStringLiteral("ShutdownTime"), QStringLiteral("Inactivity Timer"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* each : {btnOpenPassChange, btnOpenAddNewPass, btnHelpPoints, ShutdownTime})
        buttons->addWidget(each);
    buttons->addStretch();
    layout->addLayout(buttons);

    buildAccountPanels();
    buildHelp();
    buildTimerPanel();

    // The account panels take three parts of the width and the timer panel and help take two; the
    // body gets all the extra height.
    auto* body = new QHBoxLayout;
    auto* accounts = new QVBoxLayout;
    accounts->addWidget(Panel42);
    accounts->addWidget(Panel43);
    accounts->addStretch();
    auto* side = new QVBoxLayout;
    side->addWidget(TimerPanel);
    side->addWidget(PointsMemo);
    side->addWidget(btnCloseHelp, 0, Qt::AlignLeft);
    side->addStretch();
    body->addLayout(accounts, 3);
    body->addLayout(side, 2);
    layout->addLayout(body, 1);

    MessageSink& messages = m_ws.messages;
    // Each click goes through connectGuarded with the workspace's message sink, and the
    // clicked(bool) argument is dropped so that every handler is a plain call.
    auto onClick = [this, &messages](QPushButton* source, auto handler) {
        connectGuarded(source, &QPushButton::clicked, this, messages,
                       [handler](bool) { handler(); });
    };
    onClick(btnOpenPassChange, [this] { openAccountsGrid(); });
    // Showing the add form hides the grid panel, so these two account panels are not left up
    // together.
    onClick(btnOpenAddNewPass, [this] {
        if (!mayAdminister())
            return;
        Panel43->show();
        Panel42->hide();
    });
    // Help and the timer panel each hide both account panels but leave each other visible.
    onClick(btnHelpPoints, [this] {
        PointsMemo->show();
        btnCloseHelp->show();
        Panel42->hide();
        Panel43->hide();
    });
    onClick(btnCloseHelp, [this] {
        PointsMemo->hide();
        btnCloseHelp->hide();
    });
    onClick(ShutdownTime, [this] {
        TimerPanel->show();
        Panel42->hide();
        Panel43->hide();
    });
    onClick(ChangePass, [this] { saveGridChanges(); });
    onClick(DeletePass, [this] { deleteAccount(); });
    onClick(CancelChange, [this] { Panel42->hide(); });
    onClick(btnAddNewPass, [this] { addAccount(); });
    onClick(CancelPass, [this] { Panel43->hide(); });
    onClick(btnSetTimer, [this] { setTimer(); });
    onClick(btnShutdown, [this] { TimerPanel->hide(); });
    // Shows the UserID read from query(22), the dataset the grid displays, in the read-only
    // PickedCell field.
    connectGuarded(DBGrid9, &DataGrid::cellClicked, this, messages, [this](int, int) {
        PickedCell->setText(m_ws.query(22).field(QStringLiteral("UserID")));
    });
    // Errors from the password cell editor reach the user as error messages through the sink
    // directly, not through connectGuarded.
    connect(m_passwordEditor, &SecretCellDelegate::failed, this,
            [&messages](const QString& text) { messages.error(text); });
    // Registered on the workspace so the account buttons are re-evaluated whenever the logged-in
    // account changes.
    m_ws.accountChanged.push_back([this] { followAccount(); });
}

bool SetupTab::hasRoles() {
    // Asks for the schema shape on each call, so the grid and the add form pick up the role
    // columns on their next use after the database gains them.
    return SchemaUpgrade::shapeOf(m_ws.connection).roles;
}

bool SetupTab::mayAdminister() {
    return m_ws.administratorOrRefuse(kAdministratorOnly);
}

void SetupTab::followAccount() {
    // Non-administrators get both account buttons disabled, with a tip saying who may use them,
    // and any open account panel is closed; administrators get the buttons enabled with no tip.
    const bool administrator = m_ws.account().isAdministrator();
    for (auto [button, tip] :
         {std::pair{btnOpenPassChange,
                    QStringLiteral("An Administrator changes or deletes logins.")},
          std::pair{btnOpenAddNewPass, QStringLiteral("An Administrator adds logins.")}}) {
        button->setEnabled(administrator);
        button->setToolTip(administrator ? QString() : tip);
    }
    if (!administrator) {
        Panel42->hide();
        Panel43->hide();
    }
}

// Refreshes the session's account from the Setup row it logged in with, so a role or flag changed
// in the grid takes effect at once; a session with no known account is left as it is.
void SetupTab::rereadAccount() {
    const Account& current = m_ws.account();
    if (!current.isKnown())
        return;
    Account stored = Accounts::read(m_ws.connection, current.rowKey);
    // The key came with the log-in and stays with the session.
    stored.dataKey = current.dataKey;
    // An account deleted meanwhile works on as it was until its session ends.
    if (stored.isKnown())
        m_ws.setAccount(stored);
}

// Panel42 holds the editable grid over query(22) and Panel43 holds the add form; both start
// hidden.
void SetupTab::buildAccountPanels() {
    Panel42 =
        namedPanel(this, QStringLiteral("Panel42"), PanelStart::Hidden, PanelFill::Transparent);
    DBGrid9 = new DataGrid(m_ws.messages, Panel42);
    DBGrid9->setObjectName(QStringLiteral("DBGrid9"));
    DBGrid9->setEditable(true);
    DBGrid9->setTextElideMode(Qt::ElideNone);
    DBGrid9->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    DBGrid9->setMinimumHeight(160);
    DBGrid9->setDataset(&m_ws.query(22));
    DBGrid9->hideField(kRowIdentity);
    // No query on this dataset shows a stored password, in clear or hashed.
    DBGrid9->concealField(kPasswordField);
    // The password cell editor hands the typed text to storedPassword, so the grid writes a hash
    // rather than the typed password.
    m_passwordEditor =
        new SecretCellDelegate([this](const QString& typed) { return storedPassword(typed); },
                               QStringLiteral("type a new password"), this);
    DBGrid9->setFieldDelegate(kPasswordField, m_passwordEditor);
    // Role cells offer the same two role texts as the add form's combo box; SeesSSN cells use a
    // check editor.
    m_roleEditor = new ChoiceCellDelegate(
        {Account::roleText(Account::Role::Administrator), Account::roleText(Account::Role::Clerk)},
        this);
    DBGrid9->setFieldDelegate(QStringLiteral("Role"), m_roleEditor);
    m_seesEditor = new CheckCellDelegate(this);
    DBGrid9->setFieldDelegate(QStringLiteral("SeesSSN"), m_seesEditor);

    // Filled by the cell-click handler with the UserID of the row in the grid's dataset.
    PickedCell = new QLineEdit(QStringLiteral("Item Selected"), Panel42);
    PickedCell->setObjectName(QStringLiteral("PickedCell"));
    PickedCell->setReadOnly(true);
    ChangePass =
        namedButton(Panel42, QStringLiteral("ChangePass"), QStringLiteral("CHANGE SELECTED CELL"));
    DeletePass =
        namedButton(Panel42, QStringLiteral("DeletePass"), QStringLiteral("DELETE SELECTED ROW"));
    CancelChange = namedButton(Panel42, QStringLiteral("CancelChange"), QStringLiteral("CANCEL"));

    auto* changeLayout = new QGridLayout(Panel42);
    changeLayout->addWidget(DBGrid9, 0, 0, 1, 3);
    changeLayout->addWidget(new QLabel(QStringLiteral("1. PICK A LOGIN FROM ABOVE"), Panel42), 1,
                            0);
    changeLayout->addWidget(new QLabel(QStringLiteral("2. MAKE CHANGE IF REQUIRED"), Panel42), 2,
                            0);
    changeLayout->addWidget(new QLabel(QStringLiteral("3. SELECT ACTION BELOW"), Panel42), 3, 0);
    changeLayout->addWidget(PickedCell, 1, 1, 1, 2);
    changeLayout->addWidget(ChangePass, 4, 0);
    changeLayout->addWidget(DeletePass, 4, 1);
    changeLayout->addWidget(CancelChange, 4, 2);

    Panel43 =
        namedPanel(this, QStringLiteral("Panel43"), PanelStart::Hidden, PanelFill::Transparent);
    edtRealName = namedTextBox(Panel43, QStringLiteral("edtRealName"), QStringLiteral("Real Name"));
    edtUserName = namedTextBox(Panel43, QStringLiteral("edtUserName"), QStringLiteral("User Name"));
    edtUserPass = namedTextBox(Panel43, QStringLiteral("edtUserPass"), QStringLiteral("Password"));
    // A password being typed is not shown in clear.
    edtUserPass->setEchoMode(QLineEdit::Password);
    edtJobTitle = namedTextBox(Panel43, QStringLiteral("edtJobTitle"), QStringLiteral("Job Title"));
    cmbRole = new QComboBox(Panel43);
    cmbRole->setObjectName(QStringLiteral("cmbRole"));
    cmbRole->addItems(
        {Account::roleText(Account::Role::Administrator), Account::roleText(Account::Role::Clerk)});
    // Index 1 is Clerk, so a new login is a Clerk unless Administrator is chosen.
    cmbRole->setCurrentIndex(1);
    chkSeesSSN = new QCheckBox(QStringLiteral("Sees SS numbers"), Panel43);
    chkSeesSSN->setObjectName(QStringLiteral("chkSeesSSN"));
    btnAddNewPass =
        namedButton(Panel43, QStringLiteral("btnAddNewPass"), QStringLiteral("ADD NEW"));
    CancelPass = namedButton(Panel43, QStringLiteral("CancelPass"), QStringLiteral("CANCEL"));

    auto* addLayout = new QGridLayout(Panel43);
    auto* caption = new QLabel(QStringLiteral("Login Info -CASE SENSITIVE"), Panel43);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    addLayout->addWidget(caption, 0, 0, 1, 2);
    // Rows 1 to 4 hold the labelled text boxes, each label the buddy of its box; the role, the
    // check box and the buttons follow on rows 5, 6 and 7.
    int row = 1;
    for (auto [label, box] : {std::pair{QStringLiteral("Real Name"), edtRealName},
                              std::pair{QStringLiteral("User Name"), edtUserName},
                              std::pair{QStringLiteral("Password"), edtUserPass},
                              std::pair{QStringLiteral("Job Title"), edtJobTitle}}) {
        auto* text = new QLabel(label, Panel43);
        text->setBuddy(box);
        addLayout->addWidget(text, row, 0);
        addLayout->addWidget(box, row, 1);
        ++row;
    }
    auto* roleLabel = new QLabel(QStringLiteral("Role"), Panel43);
    roleLabel->setBuddy(cmbRole);
    addLayout->addWidget(roleLabel, row, 0);
    addLayout->addWidget(cmbRole, row, 1);
    ++row;
    addLayout->addWidget(chkSeesSSN, row, 1);
    ++row;
    auto* addButtons = new QHBoxLayout;
    addButtons->addWidget(btnAddNewPass);
    addButtons->addWidget(CancelPass);
    addButtons->addStretch();
    addLayout->addLayout(addButtons, row, 0, 1, 2);
}

void SetupTab::buildHelp() {
    PointsMemo = new QPlainTextEdit(this);
    PointsMemo->setObjectName(QStringLiteral("PointsMemo"));
    PointsMemo->setReadOnly(true);
    PointsMemo->setPlainText(kPointsHelp.join(QLatin1Char('\n')));
    // Sized to the help's lines plus three spare; with the 16 strings the memo is fixed at 19 line
    // spacings tall.
    const int lines = PointsMemo->fontMetrics().lineSpacing() * (int(kPointsHelp.size()) + 3);
    PointsMemo->setMinimumHeight(lines);
    PointsMemo->setMaximumHeight(lines);
    PointsMemo->hide();
    btnCloseHelp = namedButton(this, QStringLiteral("btnCloseHelp"), QStringLiteral("Close Help"));
    btnCloseHelp->hide();
}

void SetupTab::buildTimerPanel() {
    TimerPanel =
        namedPanel(this, QStringLiteral("TimerPanel"), PanelStart::Hidden, PanelFill::Transparent);
    // Item labels must line up with kIdleTimes by index; "15 seconds" is last, as 15000 is last
    // there.
    RadioGroup12 = new RadioGroup(QStringLiteral("Time"),
                                  {QStringLiteral("10 Minutes"), QStringLiteral("15 Minutes"),
                                   QStringLiteral("30 Minutes"), QStringLiteral("1 Hour"),
                                   QStringLiteral("2 Hours"), QStringLiteral("15 seconds")},
                                  TimerPanel);
    RadioGroup12->setObjectName(QStringLiteral("RadioGroup12"));
    OnOffTimer = new RadioGroup(QStringLiteral("On Off"),
                                {QStringLiteral("On"), QStringLiteral("Off")}, TimerPanel);
    OnOffTimer->setObjectName(QStringLiteral("OnOffTimer"));
    btnSetTimer = namedButton(TimerPanel, QStringLiteral("btnSetTimer"), QStringLiteral("Set"));
    btnShutdown = namedButton(TimerPanel, QStringLiteral("btnShutdown"), QStringLiteral("Close"));

    auto* timerLayout = new QGridLayout(TimerPanel);
    timerLayout->addWidget(new QLabel(QStringLiteral("Shutdown After Inactivity"), TimerPanel), 0,
                           0, 1, 2);
    timerLayout->addWidget(RadioGroup12, 1, 0);
    timerLayout->addWidget(OnOffTimer, 1, 1, Qt::AlignTop);
    auto* timerButtons = new QHBoxLayout;
    timerButtons->addWidget(btnSetTimer);
    timerButtons->addWidget(btnShutdown);
    timerButtons->addStretch();
    timerLayout->addLayout(timerButtons, 2, 0, 1, 2);
}

int SetupTab::idleMilliseconds(int item) {
    // Maps a radio index to its idle time; any index outside the table, including -1 for no
    // choice, gives -1. For example, item 3 gives 3600000 and item 6 gives -1.
    return item >= 0 && item < int(kIdleTimes.size()) ? kIdleTimes[size_t(item)] : -1;
}

QString SetupTab::storedPassword(const QString& typed) const {
    // Hashes with the iteration count from the workspace environment; the add form and the grid's
    // password editor both store this hash.
    return PasswordHash::hash(typed, m_ws.env.passwordIterations);
}

// Re-points the shared dataset at the account query each time the grid opens, since setTimer and
// addAccount leave other SQL on it; the role columns appear only when the schema has them.
void SetupTab::openAccountsGrid() {
    if (!mayAdminister())
        return;
    Panel42->show();
    Panel43->hide();
    TimerPanel->hide();
    Dataset& accounts = m_ws.query(22);
    accounts.close();
    accounts.setSql(hasRoles() ? kAccountsWithRolesSql : kAccountsSql);
    accounts.open();
}

void SetupTab::addAccount() {
    if (!mayAdminister())
        return;
    // The add query names JobTitle, which the grid queries leave out, so that the form can fill it
    // in.
    const bool roles = hasRoles();
    Dataset& accounts = m_ws.query(22);
    accounts.close();
    accounts.setSql(roles ? QStringLiteral("SELECT RealName,JobTitle,UserName,UserPass,UserID,Role,"
                                           "SeesSSN FROM Setup")
                          : QStringLiteral("SELECT RealName,JobTitle,UserName,UserPass,UserID FROM "
                                           "Setup"));
    accounts.open();
    // A separate dataset does the counting, so countAccounts does not close query(22), which holds
    // the row being appended.
    Dataset count(m_ws.connection, QStringLiteral("AccountCount"));
    const QString realName = edtRealName->text();
    bool added = false;
    // The count and the insert are one transaction: two desks cannot pass the limit together.
    m_ws.connection.writeTransaction([&] {
        // Inside the write transaction the count includes adds committed from other desks; at
        // kMaxAccounts or more the body returns without writing, and added stays false.
        const qint64 accountsStored = countAccounts(count);
        if (accountsStored >= kMaxAccounts)
            return;
        accounts.append();
        accounts.setField(QStringLiteral("RealName"), realName);
        accounts.setField(QStringLiteral("JobTitle"), edtJobTitle->text());
        accounts.setField(QStringLiteral("UserName"), edtUserName->text());
        accounts.setField(kPasswordField, storedPassword(edtUserPass->text()));
        // UserID is the stored count plus one: with 3 accounts stored, the new one gets UserID
        // "4".
        accounts.setField(QStringLiteral("UserID"), QString::number(accountsStored + 1));
        if (roles) {
            accounts.setField(QStringLiteral("Role"), cmbRole->currentText());
            // SeesSSN is stored as 1 or 0.
            accounts.setField(QStringLiteral("SeesSSN"), qint64(chkSeesSSN->isChecked() ? 1 : 0));
        }
        accounts.post();
        accounts.applyUpdates();
        // The log row takes the new record's rowid and user name and is written in the same
        // transaction as the account.
        ChangeLog::record(m_ws.connection, {accountRow(QStringLiteral("account added"),
                                                       accounts.rowId(), {}, edtUserName->text())});
        added = true;
    });
    // On refusal the grid panel is hidden as well; on success the workspace commits and both
    // datasets are closed. The add form is hidden either way.
    if (!added) {
        m_ws.messages.inform(QStringLiteral("Security Warning - Cant Proceed - No more than 5 "
                                            "People are allowed access to records "));
        m_ws.messages.inform(QStringLiteral("Delete A Record First if you need to add a new one "));
        Panel42->hide();
    } else {
        m_ws.commit();
        m_ws.messages.inform(QStringLiteral("New User and Password Added For ") + realName);
        accounts.close();
        count.close();
    }
    Panel43->hide();
}

void SetupTab::saveGridChanges() {
    if (!mayAdminister())
        return;
    Dataset& accounts = m_ws.query(22);
    // An edit still open in the grid is posted first so that it counts as a pending update; with
    // nothing pending the save does nothing.
    if (accounts.state() == Dataset::State::Edit || accounts.state() == Dataset::State::Insert)
        accounts.post();
    if (!accounts.hasPendingUpdates())
        return;
    bool noAdministratorLeft = false;
    try {
        // Checked under the write lock: another desk may demote the other Administrator now.
        m_ws.connection.writeTransaction([&] {
            // All pending grid rows are written together, then administrators are counted under
            // the same lock. Finding none throws NoAdministratorLeft out of the transaction body,
            // so m_ws.commit below is skipped.
            accounts.applyUpdates();
            if (Accounts::administrators(m_ws.connection) == 0)
                throw NoAdministratorLeft{};
        });
        m_ws.commit();
    } catch (const NoAdministratorLeft&) {
        noAdministratorLeft = true;
    } catch (const std::exception& e) {
        // The changes are one transaction, so none of them was stored; the grid keeps them all
        // to be corrected and saved again.
        m_ws.messages.inform(QStringLiteral("Error saving data: ") + QString::fromUtf8(e.what()));
        return;
    }
    // Refused, the grid shows the accounts as stored again.
    if (noAdministratorLeft)
        m_ws.messages.inform(Accounts::lastAdministratorMessage());
    // Reloaded both after a save and after the administrator refusal so the grid shows what is
    // stored; the session account is then refreshed in case the logged-in row itself changed.
    accounts.setSql(hasRoles() ? kAccountsWithRolesSql : kAccountsSql);
    accounts.open();
    rereadAccount();
}

void SetupTab::deleteAccount() {
    if (!mayAdminister())
        return;
    Dataset count(m_ws.connection, QStringLiteral("AccountCount"));
    // Refuses while one or no account is stored, before any confirmation is asked; for example,
    // with 1 row stored the message shows and the grid panel closes.
    if (countAccounts(count) <= 1) {
        count.close();
        m_ws.messages.inform(QStringLiteral(
            "YOU CANNOT DELETE THE LAST RECORD - YOU MUST HAVE AT LEAST ONE LOGIN "));
        Panel42->hide();
        return;
    }
    count.close();
    Dataset& accounts = m_ws.query(22);
    // The row identity is read while the chosen row is still current, before the dataset is
    // closed.
    const QVariant chosen = accounts.value(kRowIdentity);
    if (!m_ws.messages.confirm(QStringLiteral("Delete Record"),
                               QStringLiteral("Are you sure you want to delete this record?")))
        return;
    bool deleted = false;
    try {
        accounts.close();
        // A record write, so the removal is logged with it.
        Dataset removal(m_ws.connection, QStringLiteral("AccountRemoval"));
        // Looks the row up again by rowid inside the transaction; if another desk removed it
        // meanwhile, the lookup is empty and a DbError with the connection's changed-meanwhile
        // text is thrown.
        removal.setSql(QStringLiteral("SELECT UserName FROM Setup WHERE rowid = :pRowID"));
        removal.setParam(QStringLiteral("pRowID"), chosen);
        m_ws.connection.writeTransaction([&] {
            removal.open();
            if (removal.isEmpty())
                throw DbError(m_ws.connection.changedMeanwhileMessage());
            // The user name and rowid are taken before the removal because the log row needs them.
            const QString user = removal.field(QStringLiteral("UserName"));
            const qint64 key = removal.rowId();
            removal.remove();
            removal.applyUpdates();
            ChangeLog::record(m_ws.connection,
                              {accountRow(QStringLiteral("account removed"), key, user, {})});
            // Counted after the removal, in the same transaction: deleting the last Administrator
            // throws, and the last-administrator message is shown instead.
            if (Accounts::administrators(m_ws.connection) == 0)
                throw NoAdministratorLeft{};
        });
        deleted = true;
    } catch (const NoAdministratorLeft&) {
        m_ws.messages.inform(Accounts::lastAdministratorMessage());
    } catch (const std::exception& e) {
        m_ws.messages.inform(QStringLiteral("Error deleting record: ") +
                             QString::fromUtf8(e.what()));
    }
    // After a refused delete too the grid shows the accounts, the chosen one highlighted
    // again, so the clerk can simply repeat it.
    accounts.setSql(hasRoles() ? kAccountsWithRolesSql : kAccountsSql);
    accounts.open();
    if (deleted)
        return;
    // After a refused or failed delete, the dataset steps through the reloaded rows to the one
    // with the chosen rowid; if that row is gone, the first row is made current.
    for (accounts.first(); !accounts.eof(); accounts.next())
        if (accounts.value(kRowIdentity).toLongLong() == chosen.toLongLong())
            return;
    accounts.first();
}

void SetupTab::setTimer() {
    // Re-points the grid's shared dataset at the Timer table; it is closed again at the end.
    Dataset& settings = m_ws.query(22);
    settings.close();
    settings.setSql(QStringLiteral("SELECT * from Timer"));
    settings.open();
    settings.edit(); // appends when the table has no row
    // Only a chosen radio is written, so index -1 leaves that field as stored. On stores the text
    // True and Off stores False, the two texts loadInactivitySettings recognises.
    if (OnOffTimer->itemIndex() >= 0)
        settings.setField(QStringLiteral("AutoShutoff"), OnOffTimer->itemIndex() == 0
                                                             ? QStringLiteral("True")
                                                             : QStringLiteral("False"));
    if (RadioGroup12->itemIndex() >= 0)
        settings.setField(QStringLiteral("ShutoffTime"),
                          qint64(idleMilliseconds(RadioGroup12->itemIndex())));
    settings.post();
    settings.applyUpdates();
    // Committed at once; the stored values reach an IdleTimer only through loadInactivitySettings.
    m_ws.commit();
    m_ws.messages.inform(
        QStringLiteral("In Activity Timer Set - settings will take place at next reboot."));
    settings.close();
}

void SetupTab::loadInactivitySettings(IdleTimer& timer) {
    Dataset& settings = m_ws.query(22);
    settings.close();
    settings.setSql(QStringLiteral("SELECT * FROM Timer"));
    settings.open();
    // The stored time is matched back to a radio item; a value not in kIdleTimes leaves no item
    // chosen and the timer's interval unchanged.
    const qint64 stored = settings.value(QStringLiteral("ShutoffTime")).toLongLong();
    int item = -1;
    for (int each = 0; each < int(kIdleTimes.size()); ++each)
        if (kIdleTimes[size_t(each)] == stored)
            item = each;
    RadioGroup12->setItemIndex(item);

    // An empty setting clears the On/Off choice without touching the timer's armed state; any
    // other unrecognised text changes neither.
    const QString on = settings.field(QStringLiteral("AutoShutoff"));
    if (on.isEmpty()) {
        OnOffTimer->setItemIndex(-1);
    } else if (on == QLatin1String("True")) {
        OnOffTimer->setItemIndex(0);
        timer.setArmed(true);
    } else if (on == QLatin1String("False")) {
        OnOffTimer->setItemIndex(1);
        timer.setArmed(false);
    }
    // The timer stops; an armed one starts counting again from this idle moment.
    timer.restartCount();
    // For example, a stored 900000 selects item 1 and sets a 900000 ms interval.
    if (item >= 0)
        timer.setInterval(kIdleTimes[size_t(item)]);
    settings.close();
}
