/*
 * Runs the login dialog. It upgrades the schema on a separate connection, then opens its own
 * connection with a transaction, and checks a typed user name and password against the setup table
 * through SQLQuery23 and PasswordHash. A passing account may still face an admission check set
 * from outside. A log-in that passes commits the transaction, records the event on another
 * connection, unlocks or creates the account's key ring, and hides or accepts the window before
 * calling m_onLoggedIn. Recovery uses a RecoveryDialog on the same connection, and Cancel or the
 * close box ends the program.
 */
#include "app/LoginWindow.h"

#include "app/RecoveryDialog.h"
#include "store/ChangeLog.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "store/KeyRing.h"
#include "store/PasswordHash.h"
#include "store/SchemaUpgrade.h"
#include "ui/Environment.h"
#include "ui/ErrorGuard.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

// Draws a key on a transparent 72-pixel square with one 6-pixel pen: a ring at the top left, a
// diagonal shaft and two teeth near its end.
QPixmap keyPicture() {
    QPixmap picture(72, 72);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x2f, 0x5d, 0x8a), 6));
    painter.drawEllipse(QRectF(8, 8, 30, 30));
    painter.drawLine(QPointF(34, 34), QPointF(64, 64));
    painter.drawLine(QPointF(54, 54), QPointF(46, 62));
    painter.drawLine(QPointF(62, 62), QPointF(54, 70));
    return picture;
}

} // namespace

// SQLQuery23 is built over m_connection, so m_connection must be declared before it in the class
// to exist when this initializer runs.
LoginWindow::LoginWindow(Environment& environment, QWidget* parent)
    : QDialog(parent)
    , m_env(environment)
    , SQLQuery23(std::make_unique<Dataset>(m_connection, QStringLiteral("SQLQuery23"))) {
    setObjectName(QStringLiteral("Login"));
    setWindowTitle(QStringLiteral("Login"));
    buildControls();
}

LoginWindow::~LoginWindow() = default;

void LoginWindow::buildControls() {
    auto* grid = new QGridLayout(this);
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(keyPicture());
    // The picture spans rows 0 to 2 of column 0, beside the fields.
    grid->addWidget(image, 0, 0, 3, 1, Qt::AlignTop);

    auto* userLabel = new QLabel(QStringLiteral("Username"), this);
    userLabel->setObjectName(QStringLiteral("Label1"));
    edtUsername = new QLineEdit(this);
    edtUsername->setObjectName(QStringLiteral("edtUsername"));
    userLabel->setBuddy(edtUsername);
    grid->addWidget(userLabel, 0, 1);
    grid->addWidget(edtUsername, 0, 2);

    auto* passwordLabel = new QLabel(QStringLiteral("Password"), this);
    passwordLabel->setObjectName(QStringLiteral("Label2"));
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    passwordLabel->setBuddy(edtPassword);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    SpeedButton1->setToolTip(QStringLiteral("Show or hide the password"));
    // Without focus, the show-password button stays out of the tab order and leaves focus in the
    // password field when clicked.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(passwordLabel, 1, 1);
    grid->addWidget(edtPassword, 1, 2);
    grid->addWidget(SpeedButton1, 1, 3);

    auto* caseWarning1 = new QLabel(QStringLiteral("Username and Password Are"), this);
    caseWarning1->setObjectName(QStringLiteral("Label4"));
    auto* caseWarning2 = new QLabel(QStringLiteral("Upper Case/Lower Case Sensitive"), this);
    caseWarning2->setObjectName(QStringLiteral("Label5"));
    for (QLabel* warning : {caseWarning1, caseWarning2})
        warning->setStyleSheet(QStringLiteral("color: red;"));
    grid->addWidget(caseWarning1, 2, 1, 1, 3);
    grid->addWidget(caseWarning2, 3, 1, 1, 3);

    btnLogin = new QPushButton(QStringLiteral("Log In"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    // Enter in either field presses Log In; auto-default is off on the other two buttons, so
    // focusing one of them does not take Enter over.
    btnLogin->setDefault(true);
    CancelLogin = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                  QStringLiteral("Cancel"), this);
    CancelLogin->setObjectName(QStringLiteral("CancelLogin"));
    CancelLogin->setAutoDefault(false);
    btnRecovery = new QPushButton(QStringLiteral("Recover With Recovery Key…"), this);
    btnRecovery->setObjectName(QStringLiteral("btnRecovery"));
    btnRecovery->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnRecovery);
    buttons->addStretch();
    buttons->addWidget(btnLogin);
    buttons->addWidget(CancelLogin);
    grid->addLayout(buttons, 4, 0, 1, 4);

    MessageSink& messages = *m_env.messages;
    connectGuarded(SpeedButton1, &QToolButton::clicked, this, messages,
                   [this](bool) { togglePasswordShown(); });
    connectGuarded(btnLogin, &QPushButton::clicked, this, messages, [this](bool) { logIn(); });
    connectGuarded(CancelLogin, &QPushButton::clicked, this, messages, [this](bool) { cancel(); });
    connectGuarded(btnRecovery, &QPushButton::clicked, this, messages,
                   [this](bool) { openRecovery(); });
}

// Recovery needs the database before any log-in, so the connection is opened here if it is not
// open yet. The dialog is made once, refilled each time and shown window-modally without blocking.
void LoginWindow::openRecovery() {
    if (!m_connection.isOpen())
        openConnection();
    if (!m_recovery) {
        m_recovery = new RecoveryDialog(
            m_env, m_connection, [this] { return mayWrite(); }, this);
        // After a recovery the user name is filled in and the password emptied, ready for the new
        // one.
        connect(m_recovery, &QDialog::accepted, this, [this] {
            edtUsername->setText(m_recovery->recoveredUser());
            edtPassword->clear();
            edtPassword->setFocus();
        });
    }
    m_recovery->fill();
    m_recovery->open();
}

// Tells the counts of setup rows and employees. It shows nine first-run messages only when there
// is no employee and the first setup row still holds the configured initial administrator name and
// password. Example: with one employee nothing more is shown.
void LoginWindow::runCreationHandler() {
    runGuarded(*m_env.messages, [this] {
        MessageSink& messages = *m_env.messages;
        openConnection();

        // The dataset is closed before each change of SQL.
        SQLQuery23->close();
        SQLQuery23->setSql(QStringLiteral("SELECT count(*) FROM setup"));
        SQLQuery23->open();
        messages.inform(QStringLiteral("Found ") + SQLQuery23->valueAt(0, 0).toString() +
                        QStringLiteral(" avalible registered Password/Usernames"));

        SQLQuery23->close();
        SQLQuery23->setSql(QStringLiteral("Select count (*) from employee"));
        SQLQuery23->open();
        const qint64 employees = SQLQuery23->valueAt(0, 0).toLongLong();
        messages.inform(QStringLiteral("Found ") + QString::number(employees) +
                        QStringLiteral(" employees registered in VARDEEN4 database"));

        SQLQuery23->close();
        SQLQuery23->setSql(QStringLiteral("Select UserName,UserPass From Setup"));
        SQLQuery23->open();
        const Settings& settings = m_env.settings;
        const bool firstRun =
            employees < 1 && !SQLQuery23->isEmpty() &&
            SQLQuery23->field(QStringLiteral("UserName")) == settings.initialAdminUser &&
            PasswordHash::verify(settings.initialAdminPassword,
                                 SQLQuery23->field(QStringLiteral("UserPass")));
        SQLQuery23->close();
        if (!firstRun)
            return;
        const QString credentials =
            QStringLiteral("The USERNAME is lower case \"%1\" and PASSWORD "
                           "is \"%2\" - without quotes")
                .arg(settings.initialAdminUser, settings.initialAdminPassword);
        const QStringList guidance = {
            QStringLiteral("YOUR FIRST TIME Login Instructions !! - After these preliminaries you "
                           "will be directed to the LOGIN Screen\""),
            QStringLiteral("WRITE THIS DOWN!! ") + credentials,
            QStringLiteral("LAST WARNING ! ") + credentials,
            QStringLiteral("When given the chance, for security - go to SETUP tab - add a new "
                           "username/password then change or delete this one"),
            QStringLiteral("After you first LOGIN, you need to enter an employee - You will be "
                           "automatically directed to the multi-purpose ADD/EDIT screen"),
            QStringLiteral("DO NOT ATTEMPT AN EDIT becuase you have no employees entered to edit."),
            QStringLiteral("At the TOP of this screen see the ADD NEW EMPLOYEE button, click on "
                           "that and follow instructions."),
            QStringLiteral("FYI - Nothing else will work until you enter your first employee"),
            QStringLiteral("Vardeen4 hopes it makes your life a little easier.")};
        for (const QString& text : guidance)
            messages.inform(text);
    });
}

// Runs the schema upgrade before this window's connection opens. The transaction started here
// stays open until a log-in commits it.
void LoginWindow::openConnection() {
    m_connection.setDatabasePath(m_env.databasePath());
    m_connection.setServer(m_env.settings.server);
    upgradeDatabase();
    m_connection.open();
    m_connection.startTransaction();
}

void LoginWindow::upgradeDatabase() {
    // On a connection of its own: this window's transaction must first see the upgraded
    // tables, and it holds its read from start to log-in.
    Connection upgrade(Connection::Mode::Implicit);
    upgrade.setDatabasePath(m_connection.databasePath());
    upgrade.setServer(m_env.settings.server);
    try {
        upgrade.open();
        SchemaUpgrade::run(upgrade);
    } catch (const DbError&) {
        // The window's own connection says why it cannot read the database.
    }
}

void LoginWindow::recordLogIn(const QString& user, const QString& action) {
    // On a connection of its own, as the upgrade: this window's transaction holds its read
    // until a log-in passes. A log that cannot be written (a damaged or read-only file) never
    // keeps anyone from logging in.
    if (m_logInsRecorded && !m_logInsRecorded())
        return;
    Connection log(Connection::Mode::Implicit);
    log.setDatabasePath(m_connection.databasePath());
    log.setServer(m_env.settings.server);
    try {
        log.open();
        // Each entry is stamped by the environment's clock. A failure that throws any
        // std::exception is dropped.
        ChangeLog::recordEvent(log, user, m_env.clock->now(), ChangeLog::event(action));
    } catch (const std::exception&) {
    }
}

void LoginWindow::showEvent(QShowEvent* event) {
    // Every showing starts with the password hidden, whatever state it was left in.
    edtPassword->setEchoMode(QLineEdit::Password);
    QDialog::showEvent(event);
}

void LoginWindow::togglePasswordShown() {
    edtPassword->setEchoMode(edtPassword->echoMode() == QLineEdit::Normal ? QLineEdit::Password
                                                                          : QLineEdit::Normal);
}

std::optional<Account> LoginWindow::credentialsPass(const QString& user, const QString& password) {
    // Rows are read by exact user name; the password is verified here, never compared in SQL,
    // because the stored form is a salted hash.
    // A database that could not be upgraded has no roles: its accounts are Administrators.
    const bool roles = SchemaUpgrade::shapeOf(m_connection).roles;
    SQLQuery23->close();
    SQLQuery23->setSql(roles
                           ? QStringLiteral("SELECT UserPass, Role, SeesSSN, rowid AS RowIdentity "
                                            "FROM setup WHERE COALESCE(UserName, '') = :user")
                           : QStringLiteral("SELECT UserPass, rowid AS RowIdentity FROM setup "
                                            "WHERE COALESCE(UserName, '') = :user"));
    SQLQuery23->setParam(QStringLiteral("user"), user);
    SQLQuery23->open();
    // Several setup rows may share one user name, and each is tried in turn until one hash
    // verifies. A name with no row returns std::nullopt without any hash check.
    for (bool more = !SQLQuery23->isEmpty(); more; more = !SQLQuery23->eof()) {
        if (PasswordHash::verify(password, SQLQuery23->field(QStringLiteral("UserPass")))) {
            Account account;
            account.user = user;
            // The rowid becomes the account's key: the inactivity lock compares it, and the key
            // ring is looked up by it.
            account.rowKey = SQLQuery23->value(QStringLiteral("RowIdentity"));
            if (roles) {
                account.role = Account::roleOf(SQLQuery23->field(QStringLiteral("Role")));
                // Any stored SeesSSN other than "0" lets the account see SS numbers.
                account.seesSsn =
                    SQLQuery23->field(QStringLiteral("SeesSSN")) != QLatin1String("0");
            }
            return account;
        }
        SQLQuery23->next();
    }
    return std::nullopt;
}

void LoginWindow::logIn() {
    MessageSink& messages = *m_env.messages;
    // A database that could not be reached at start (a server that was down) is tried again,
    // so the clerk need not restart the program once it is back; a failure says why.
    if (!m_connection.isOpen())
        openConnection();
    const QString typedUser = edtUsername->text();
    const QString password = edtPassword->text();
    // A wrong password and an account refused by admission are handled alike: a refusal is
    // recorded, a message is shown and the password is cleared with focus returned to it.
    const std::optional<Account> account = credentialsPass(typedUser, password);
    if (!account) {
        recordLogIn(typedUser, QStringLiteral("log-in refused"));
        messages.inform(QStringLiteral("Invalid Username or Password. Please try again."));
        messages.inform(QStringLiteral("Check if CAPS LOCK is on - Case Sensisitve"));
        edtPassword->clear();
        edtPassword->setFocus();
        return;
    }
    // Set and cleared by the inactivity lock; when it is empty, every account that passes is let
    // in.
    if (m_admission) {
        const QString refusal = m_admission(*account);
        if (!refusal.isEmpty()) {
            recordLogIn(typedUser, QStringLiteral("log-in refused"));
            messages.inform(refusal);
            edtPassword->clear();
            edtPassword->setFocus();
            return;
        }
    }
    m_account = *account;
    // The one derivation a log-in adds: the password that passed opens the account's wrap.
    const KeyRing::Unlocked key =
        KeyRing::unlock(m_connection, m_account.rowKey.toLongLong(), password);
    m_account.dataKey = key.dataKey;
    edtPassword->clear();
    edtUsername->clear();
    edtUsername->setFocus();
    messages.inform(QStringLiteral("Valid Password "));
    SQLQuery23->close();
    // The commit ends the read held since openConnection, before the log entry and any key writes
    // go through their own connections.
    m_connection.commit();
    recordLogIn(m_account.user, QStringLiteral("logged in"));
    settleKey(key, password);
    edtUsername->clear();
    edtPassword->clear();
    // Shown by the inactivity lock the window runs modally; ending that run hides it.
    if (isModal() && isVisible())
        accept();
    else
        hide();
    // Called last, once the window is hidden or accepted, so the inactivity lock's loggedIn finds
    // the login window down.
    if (m_onLoggedIn)
        m_onLoggedIn();
}

// A damaged ring gives only an error. A pending notice is told, then cleared in the database so it
// is not told again. An Administrator without a ring gets a new ring, and the recovery key is
// shown. Any other status, or mayWrite() returning false, ends with nothing written.
void LoginWindow::settleKey(const KeyRing::Unlocked& key, const QString& password) {
    MessageSink& messages = *m_env.messages;
    using Status = KeyRing::Unlocked::Status;
    if (key.status == Status::Damaged) {
        messages.error(KeyRing::damagedMessage(m_account.user));
        return;
    }
    if (key.status == Status::NoKeyNotice)
        messages.inform(KeyRing::noKeyNotice());
    const bool makeRing = key.status == Status::NoRing && m_account.isAdministrator();
    // Example: NoRing for a non-administrator makes makeRing false and returns; NoKeyNotice goes
    // on only if mayWrite() allows it.
    if ((!makeRing && key.status != Status::NoKeyNotice) || !mayWrite())
        return;
    // On a connection of its own, as the log-in's row.
    Connection writer(Connection::Mode::Implicit);
    writer.setDatabasePath(m_connection.databasePath());
    writer.setServer(m_env.settings.server);
    if (key.status == Status::NoKeyNotice) {
        try {
            writer.open();
            writer.writeTransaction(
                [&] { KeyRing::forgetNotice(writer, m_account.rowKey.toLongLong()); });
        } catch (const DbError&) {
            // Told again at the next log-in.
        }
        return;
    }
    std::optional<KeyRing::Fresh> ring;
    try {
        writer.open();
        // A database the upgrade could not give the table to stays as it was.
        if (SchemaUpgrade::shapeOf(writer).keyRing)
            ring = KeyRing::createFor(writer, m_account.rowKey.toLongLong(), password,
                                      m_env.passwordIterations);
    } catch (const DbError& e) {
        messages.error(QStringLiteral("The key for the SS numbers could not be made; it is made "
                                      "at an Administrator's next log-in. ") +
                       QString::fromUtf8(e.what()));
        return;
    }
    if (!ring) {
        // Another desk's Administrator made it meanwhile; this account holds no wrap of it.
        return;
    }
    // The new ring's data key replaces the one unlock gave, so this session can read SS numbers at
    // once.
    m_account.dataKey = ring->dataKey;
    messages.inform(KeyRing::recoveryKeyMessage(ring->recoveryKey));
}

// Cancel ends the program rather than closing the window, during the lock as well as at start.
void LoginWindow::cancel() {
    m_env.messages->inform(QStringLiteral("Quitting - Your Data is Secured"));
    m_env.endProgram();
}

// Closing the window ends the program; the close event is accepted once the guarded call returns.
void LoginWindow::closeEvent(QCloseEvent* event) {
    runGuarded(*m_env.messages, [this] {
        m_env.messages->inform(QStringLiteral("Closing all proceeses - Data Secured"));
        m_env.endProgram();
    });
    event->accept();
}

// Escape must not dismiss the login silently; only its buttons and the close box act.
void LoginWindow::reject() {
}
