// The SS numbers' key as the program reaches it: every account's log-in unwraps the same key,
// the accounts' changes keep the others' access, the recovery key sets a lost password, a
// damaged wrap is named, and an older database gets its ring at an Administrator's log-in.
#include "access/SetupTab.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/Vardeen.h"
#include "store/Connection.h"
#include "store/KeyRing.h"
#include "store/PasswordHash.h"
#include "store/SchemaUpgrade.h"
#include "support/Clerk.h"
#include "ui/DataGrid.h"
#include "ui/IdleTimer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Model column of the Setup grid that holds the password; changePasswordThroughGrid uses it to
// find the cell to click and double-click in DBGrid9.
constexpr int kPasswordColumn = 3;

// Starts the program afresh and logs in through the login window; gives the account the main
// window works as, or nothing when the log-in is refused. Only the log-in's messages are kept.
std::optional<Account> logInAfresh(TestProgram& program, const QString& user,
                                   const QString& password) {
    // Stops the program first, so each log-in starts from a fresh start and reads the accounts and
    // key ring as they are stored.
    program.stop();
    Vardeen& vardeen = program.start();
    vardeen.show();
    // Messages are cleared after the start, so start-up notices, such as a database-created box,
    // are not counted and only the log-in's messages remain.
    program.messages.clear();
    LoginWindow& login = vardeen.login();
    QTest::keyClicks(child<QLineEdit>(&login, QStringLiteral("edtUsername")), user);
    QTest::keyClicks(child<QLineEdit>(&login, QStringLiteral("edtPassword")), password);
    QTest::mouseClick(child<QPushButton>(&login, QStringLiteral("btnLogin")), Qt::LeftButton);
    // Waits for the log-in's background work to finish, so the main window's visibility below
    // shows the log-in's outcome.
    vardeen.waitForBackgroundWork();
    // A refused log-in leaves the main window hidden; the helper uses that, not a message, to
    // return nothing.
    if (!vardeen.mainWindow().isVisible())
        return std::nullopt;
    return vardeen.mainWindow().workspace().account();
}

void addAccountBySql(TestProgram& program, const QString& user, const QString& role) {
    program.exec(QStringLiteral("INSERT INTO Setup (UserID, RealName, UserName, UserPass, Role, "
                                "SeesSSN) VALUES ('9', ?, ?, ?, ?, 1)"),
                 {user, user, PasswordHash::hash(user + QStringLiteral("-pw"), 1000), role});
}

void addThroughSetup(Clerk& clerk, const QString& user, const QString& password,
                     const QString& role) {
    SetupTab& tab = clerk.ws->tab<SetupTab>();
    clerk.click(tab.btnOpenAddNewPass);
    tab.edtRealName->setText(user);
    tab.edtUserName->setText(user);
    tab.edtUserPass->setText(password);
    tab.cmbRole->setCurrentText(role);
    clerk.click(tab.btnAddNewPass);
}

// Types a new password into the grid's cell, as a double-click and typing do, and saves.
void changePasswordThroughGrid(Clerk& clerk, int row, const QString& password) {
    SetupTab& tab = clerk.ws->tab<SetupTab>();
    // Opens the password-change view first, so the grid shows the accounts and ChangePass can save
    // them.
    clerk.click(tab.btnOpenPassChange);
    DataGrid* grid = tab.DBGrid9;
    const QRect cell = grid->visualRect(grid->model()->index(row, kPasswordColumn));
    // The single click selects the cell, and the double click that follows opens its editor, the
    // same as a clerk's mouse.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // The editor is taken as the last visible QLineEdit under the viewport; hidden editors left
    // from earlier edits are skipped.
    QLineEdit* editor = nullptr;
    for (QLineEdit* each : grid->viewport()->findChildren<QLineEdit*>())
        if (each->isVisible())
            editor = each;
    // In this helper a failed QVERIFY marks the test failed and returns from the helper only; the
    // caller's next checks then fail too.
    QVERIFY(editor);
    QTest::keyClicks(editor, password);
    // Return commits the typed text to the model. processEvents lets that commit finish before
    // ChangePass saves, so the save sees the new password.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    clerk.click(tab.ChangePass);
}

qint64 holderOf(TestProgram& program, const QString& user) {
    return program.scalar(QStringLiteral("SELECT rowid FROM Setup WHERE UserName = ?"), {user})
        .toLongLong();
}

// Everything the change log holds, every column of every row.
QString wholeLog(TestProgram& program) {
    // Every column goes through COALESCE because in SQL a NULL joined with || makes the whole row
    // NULL. Rows come in Seq order, one per line.
    return program.joined(
        QStringLiteral("SELECT COALESCE(At, '') || '|' || COALESCE(UserName, '') || '|' || "
                       "COALESCE(Action, '') || '|' || COALESCE(TableName, '') || '|' || "
                       "COALESCE(RecordKey, '') || '|' || COALESCE(IDNumber, '') || '|' || "
                       "COALESCE(Field, '') || '|' || COALESCE(Before, '') || '|' || "
                       "COALESCE(After, '') FROM ChangeLog ORDER BY Seq"),
        QStringLiteral("\n"));
}

// What a refused recovery must leave as it was.
QString accountsAndKeys(TestProgram& program) {
    // Three parts are joined: each account's name with its password hash, each ring row's holder
    // with its sealed text, and the whole log. The snapshot is taken before and after a refused
    // recovery, so any change to any of them shows.
    return program.joined(QStringLiteral("SELECT UserName || UserPass FROM Setup ORDER BY rowid")) +
           program.joined(QStringLiteral("SELECT CAST(Holder AS TEXT) || Sealed FROM KeyRing "
                                         "ORDER BY Holder")) +
           wholeLog(program);
}

// No secret shows in the change log, or in any message but the boxes that present the recovery
// key (as many as expected).
void verifySecretsKept(TestProgram& program, const QStringList& secrets, const QString& recovery,
                       int recoveryBoxes) {
    const QString log = wholeLog(program);
    // An empty log would let every "does not contain" check below pass with nothing to check, so
    // the log must hold rows.
    QVERIFY(!log.isEmpty());
    QStringList all = secrets;
    // The secrets also include the data key in base64 and in hex, the recovery key as given, and
    // its form from recoveryKeyText. The dereference assumes the recovery text is one
    // recoveryKeyText accepts.
    all << QString::fromLatin1(program.dataKey.toBase64())
        << QString::fromLatin1(program.dataKey.toHex()) << recovery
        << *KeyRing::recoveryKeyText(recovery);
    for (const QString& secret : all) {
        QVERIFY2(!log.contains(secret, Qt::CaseInsensitive), qPrintable(secret));
        // Only messages exactly equal to the recovery key box may show the key. Every other
        // message must hold no secret, with case ignored.
        for (const QString& text : program.messages.texts())
            if (text != KeyRing::recoveryKeyMessage(recovery))
                QVERIFY2(!text.contains(secret, Qt::CaseInsensitive), qPrintable(text));
    }
    // Bounds the exemption above: the recovery box must appear exactly recoveryBoxes times. That
    // is 0 after ordinary log-ins and 1 right after an Administrator's log-in makes the ring.
    QCOMPARE(program.messages.texts().count(KeyRing::recoveryKeyMessage(recovery)), recoveryBoxes);
}

} // namespace

class KeysTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartShowsTheRecoveryKeyOnce();
    void accountsKeepTheKeyThroughChanges();
    void recoveryKeySetsAnAdministratorsPassword_data();
    void recoveryKeySetsAnAdministratorsPassword();
    void damagedWrapIsNamedAtLogIn();
    void olderDatabaseGetsItsRingAtAnAdministratorsLogIn();
    void sessionWithoutKeyLeavesTheAccountWithoutOne();
    void administratorEndingALockBringsTheirKey();
};

void KeysTest::firstStartShowsTheRecoveryKeyOnce() {
    // On a server the database is not created by the program, so there is no first-start message
    // to check.
    if (TestProgram::onServer())
        QSKIP("the program creates its own database on the file only");
    TestProgram program;
    program.start();
    const QStringList texts = program.messages.texts();
    const QString created = texts.value(0);
    // The first message is "A new database was created at <path>", then a blank line, then
    // recoveryKeyMessage, so the key is the third "\n\n"-separated part. The comparison below
    // rebuilds the whole message from this key, so a wrong extraction fails it.
    const QString recovery = created.section(QStringLiteral("\n\n"), 2, 2);
    QCOMPARE(created, QStringLiteral("A new database was created at ") + program.databasePath() +
                          QStringLiteral("\n\n") + KeyRing::recoveryKeyMessage(recovery));
    QVERIFY(KeyRing::recoveryKeyText(recovery));
    // Only the first message may carry the key; texts.mid(1) is every later message of the first
    // start.
    for (const QString& text : texts.mid(1))
        QVERIFY2(!text.contains(recovery), qPrintable(text));
    {
        // The key shown opens what the first account's password opens.
        Connection connection(Connection::Mode::Implicit);
        program.useDatabase(connection);
        connection.open();
        // Unlocks holder 1 with walnut784, the password the tests use for admin, the account the
        // new database starts with.
        const QByteArray dataKey =
            KeyRing::unlock(connection, 1, QStringLiteral("walnut784")).dataKey;
        QCOMPARE(dataKey.size(), 32);
        // Opening the ring with the shown recovery key must give the same 32 bytes that the
        // password gives.
        QCOMPARE(KeyRing::openWithRecoveryKey(connection, recovery), dataKey);
    }
    // A second start of the same database must show the key nowhere: the key is shown only when
    // the database is created.
    program.stop();
    program.messages.clear();
    program.start();
    for (const QString& text : program.messages.texts())
        QVERIFY2(!text.contains(recovery), qPrintable(text));
}

void KeysTest::accountsKeepTheKeyThroughChanges() {
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    {
        Clerk clerk(program);
        clerk.startLoggedIn();
        // The admin session's key must equal the key the test program knows for this database.
        QCOMPARE(clerk.ws->account().dataKey, program.dataKey);
        clerk.chooseTab(QStringLiteral("Setup System"));
        addThroughSetup(clerk, QStringLiteral("jsmith"), QStringLiteral("Jsmith-pw1"),
                        QStringLiteral("Clerk"));
        addThroughSetup(clerk, QStringLiteral("mlee"), QStringLiteral("Mlee-pw1"),
                        QStringLiteral("Administrator"));
        // Row 0 is admin, so this changes admin's own password to Admin-new2 through the grid.
        changePasswordThroughGrid(clerk, 0, QStringLiteral("Admin-new2"));
        // Row 2 is mlee, the third account after admin and jsmith; the queued yes answers the
        // delete confirmation.
        clerk.pickRow(clerk.ws->tab<SetupTab>().DBGrid9, 2, 0);
        program.messages.answers = {true};
        clerk.click(clerk.ws->tab<SetupTab>().DeletePass);
        // The message list holds the two add confirmations and the delete question, in that order;
        // no error may appear.
        QCOMPARE(program.messages.errors(), QStringList());
        QCOMPARE(program.messages.texts(),
                 (QStringList{QStringLiteral("New User and Password Added For jsmith"),
                              QStringLiteral("New User and Password Added For mlee"),
                              QStringLiteral("Are you sure you want to delete this record?")}));
        // The grid's save read the account again; the session keeps its key.
        QCOMPARE(clerk.ws->account().dataKey, program.dataKey);
    }
    // The ring ends with holder 0 and the rowids of admin and jsmith. mlee's wrap has gone with
    // its account, and admin's password change kept admin's wrap openable.
    QCOMPARE(program.joined(QStringLiteral("SELECT CAST(Holder AS TEXT) FROM KeyRing ORDER BY "
                                           "Holder")),
             QStringLiteral("0,%1,%2")
                 .arg(holderOf(program, QStringLiteral("admin")))
                 .arg(holderOf(program, QStringLiteral("jsmith"))));
    const QString recovery = program.recoveryKey;
    program.messages.clear();

    struct LogIn {
        QString user, password;
        bool passes;
    };
    // Each case is a log-in that must pass or fail: admin's new password passes and the old one,
    // walnut784, fails; mlee was deleted, so its log-in fails.
    for (const LogIn& each : {LogIn{QStringLiteral("admin"), QStringLiteral("Admin-new2"), true},
                              LogIn{QStringLiteral("jsmith"), QStringLiteral("Jsmith-pw1"), true},
                              LogIn{QStringLiteral("admin"), QStringLiteral("walnut784"), false},
                              LogIn{QStringLiteral("mlee"), QStringLiteral("Mlee-pw1"), false}}) {
        const std::optional<Account> account = logInAfresh(program, each.user, each.password);
        QVERIFY2(account.has_value() == each.passes,
                 qPrintable(each.user + QLatin1Char(' ') + each.password));
        if (account) {
            QCOMPARE(account->dataKey, program.dataKey);
            // A successful log-in says only "Valid Password " (with its trailing space), with no
            // key or ring notice.
            QCOMPARE(program.messages.texts(), QStringList{QStringLiteral("Valid Password ")});
        }
    }
    // recoveryBoxes is 0 because messages were cleared after the setup and no ring was made during
    // these log-ins.
    verifySecretsKept(program,
                      {QStringLiteral("Jsmith-pw1"), QStringLiteral("Mlee-pw1"),
                       QStringLiteral("Admin-new2"), QStringLiteral("walnut784")},
                      recovery, 0);
}

void KeysTest::recoveryKeySetsAnAdministratorsPassword_data() {
    QTest::addColumn<QString>("key"); // "right", "wrong" or a text typed as it is
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("told");
    QTest::newRow("right key, typed loosely")
        << "right"
        << "Fresh-pw9"
        << "The password of admin was set. Log in with it now.";
    QTest::newRow("another database's key")
        << "wrong"
        << "Fresh-pw9"
        << "That recovery key does not open this database's SS numbers. Nothing was changed.";
    QTest::newRow("not a recovery key")
        << "12345"
        << "Fresh-pw9"
        << "That is not a recovery key: it has 40 letters and digits, in eight groups of five. "
           "Nothing was changed.";
    // The key is right, but the second box holds Fresh-pw8 while the first holds Fresh-pw9, so the
    // mismatch is reported and nothing changes.
    QTest::newRow("passwords differ") << "right"
                                      << "Fresh-pw8"
                                      << "Type the same new password in both boxes.";
}

void KeysTest::recoveryKeySetsAnAdministratorsPassword() {
    QFETCH(QString, key);
    QFETCH(QString, again);
    QFETCH(QString, told);
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    addAccountBySql(program, QStringLiteral("jsmith"), QStringLiteral("Clerk"));
    // Something in the log, so a refused recovery is seen to add nothing.
    QVERIFY(logInAfresh(program, QStringLiteral("jsmith"), QStringLiteral("jsmith-pw")));
    program.stop();
    // A second database gives a key of the right form that cannot open this database's ring.
    TestProgram other;
    other.createDatabase();
    const QString typed = key == QLatin1String("right")
                              ? program.recoveryKey.toLower().replace(u'-', u' ')
                          : key == QLatin1String("wrong") ? other.recoveryKey
                                                          : key;
    // The snapshot is taken while the program is stopped, after the log-in above.
    const QString before = accountsAndKeys(program);

    Vardeen& vardeen = program.start();
    vardeen.show();
    program.messages.clear();
    LoginWindow& login = vardeen.login();
    QTest::mouseClick(child<QPushButton>(&login, QStringLiteral("btnRecovery")), Qt::LeftButton);
    auto* accounts = child<QComboBox>(&login, QStringLiteral("cmbRecoveryAccount"));
    QVERIFY(accounts->isVisible());
    // Only Administrators are offered; jsmith is a Clerk, so admin is the single entry.
    QCOMPARE(accounts->count(), 1); // the Administrators only
    QCOMPARE(accounts->currentText(), QStringLiteral("admin"));
    child<QLineEdit>(&login, QStringLiteral("edtRecoveryKey"))->setText(typed);
    QTest::keyClicks(child<QLineEdit>(&login, QStringLiteral("edtRecoveryPassword")),
                     QStringLiteral("Fresh-pw9"));
    QTest::keyClicks(child<QLineEdit>(&login, QStringLiteral("edtRecoveryPassword2")), again);
    QTest::mouseClick(child<QPushButton>(&login, QStringLiteral("btnRecoveryOk")), Qt::LeftButton);
    QCOMPARE(program.messages.texts(), QStringList{told});

    // Every case except success must leave the recovery panel showing, with accounts, ring and log
    // exactly as in the snapshot.
    if (!told.startsWith(QLatin1String("The password of"))) {
        QVERIFY(accounts->isVisible());
        QCOMPARE(accountsAndKeys(program), before);
        return;
    }
    QVERIFY(!accounts->isVisible());
    // After a successful recovery the panel closes and the user-name box is filled with the
    // recovered account, ready for the new password.
    QCOMPARE(child<QLineEdit>(&login, QStringLiteral("edtUsername"))->text(),
             QStringLiteral("admin"));
    // Field, Before and After are empty in the recovery row, so the joined text ends with the
    // space after "recovered": no password or key value is logged.
    QCOMPARE(program.joined(QStringLiteral("SELECT UserName || ' ' || Action || ' ' || "
                                           "COALESCE(Field, '') || COALESCE(Before, '') || "
                                           "COALESCE(After, '') FROM ChangeLog WHERE Action = "
                                           "'password recovered'")),
             QStringLiteral("admin password recovered "));
    // The recovered account logs in with its new password and reads the same key; so does the
    // other account, untouched.
    const std::optional<Account> recovered =
        logInAfresh(program, QStringLiteral("admin"), QStringLiteral("Fresh-pw9"));
    QVERIFY(recovered);
    QCOMPARE(recovered->dataKey, program.dataKey);
    // The old password no longer opens admin after recovery.
    QVERIFY(!logInAfresh(program, QStringLiteral("admin"), QStringLiteral("walnut784")));
    // jsmith still logs in but holds no key; recovery changed admin only. The optional is
    // dereferenced without a check, so a refused log-in here would end the test.
    QCOMPARE(logInAfresh(program, QStringLiteral("jsmith"), QStringLiteral("jsmith-pw"))->dataKey,
             QByteArray());
    verifySecretsKept(program, {QStringLiteral("Fresh-pw9")}, program.recoveryKey, 0);
}

void KeysTest::damagedWrapIsNamedAtLogIn() {
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    // Gets admin's Setup rowid, which is also admin's Holder in KeyRing.
    const qint64 admin = holderOf(program, QStringLiteral("admin"));
    QByteArray sealed = QByteArray::fromBase64(
        program.scalar(QStringLiteral("SELECT Sealed FROM KeyRing WHERE Holder = ?"), {admin})
            .toString()
            .toLatin1());
    // Flips the lowest bit of byte 20 of admin's sealed wrap, which needs at least 21 bytes. The
    // password in Setup is untouched, so the log-in below still passes.
    sealed[20] = char(sealed[20] ^ 0x01);
    program.exec(QStringLiteral("UPDATE KeyRing SET Sealed = ? WHERE Holder = ?"),
                 {QString::fromLatin1(sealed.toBase64()), admin});

    // The log-in passes, but the wrap does not open: the key stays empty and damagedMessage for
    // admin is the one error.
    const std::optional<Account> account =
        logInAfresh(program, QStringLiteral("admin"), QStringLiteral("walnut784"));
    QVERIFY(account);
    QVERIFY(account->dataKey.isEmpty());
    QCOMPARE(program.messages.errors(),
             QStringList{KeyRing::damagedMessage(QStringLiteral("admin"))});
    // The damage message names the account, so the clerk can tell which wrap to set again.
    QVERIFY(KeyRing::damagedMessage(QStringLiteral("admin")).contains(QStringLiteral("admin")));
}

void KeysTest::olderDatabaseGetsItsRingAtAnAdministratorsLogIn() {
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    // jsmith is inserted without a Role before makeOlderDatabase, so the upgrade below decides its
    // role.
    program.exec(QStringLiteral("INSERT INTO Setup (UserID, RealName, UserName, UserPass) VALUES "
                                "('2', 'jsmith', 'jsmith', 'jsmith-pw')"));
    program.makeOlderDatabase();
    program.dataKey.clear();
    {
        // Upgraded, every account is an Administrator; this one is made a Clerk.
        Connection connection(Connection::Mode::Implicit);
        program.useDatabase(connection);
        connection.open();
        // Runs the schema upgrade on a connection of the test's own; it must report Upgraded.
        QCOMPARE(SchemaUpgrade::run(connection), SchemaUpgrade::Outcome::Upgraded);
    }
    // Makes jsmith a Clerk after the upgrade, so that account shows the Clerk path.
    program.exec(QStringLiteral("UPDATE Setup SET Role = 'Clerk' WHERE UserName = 'jsmith'"));

    // A Clerk's log-in makes no ring and has nothing to tell.
    std::optional<Account> account =
        logInAfresh(program, QStringLiteral("jsmith"), QStringLiteral("jsmith-pw"));
    QVERIFY(account);
    QVERIFY(account->dataKey.isEmpty());
    QCOMPARE(program.messages.texts(), QStringList{QStringLiteral("Valid Password ")});
    // A Clerk's log-in leaves KeyRing empty.
    QCOMPARE(program.scalar(QStringLiteral("SELECT count(*) FROM KeyRing")).toInt(), 0);

    // The first Administrator to log in makes it.
    account = logInAfresh(program, QStringLiteral("admin"), QStringLiteral("walnut784"));
    QVERIFY(account);
    QCOMPARE(account->dataKey.size(), 32);
    const QStringList texts = program.messages.texts();
    // The Administrator's log-in gives two messages: "Valid Password " and then the recovery key
    // box.
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.at(0), QStringLiteral("Valid Password "));
    const QString recovery = texts.at(1).section(QStringLiteral("\n\n"), 1, 1);
    QCOMPARE(texts.at(1), KeyRing::recoveryKeyMessage(recovery));
    // The key made here becomes the known key, so the checks below compare against it.
    program.dataKey = account->dataKey;
    // The log and messages hold neither the password nor the key; the recovery box appears exactly
    // once.
    verifySecretsKept(program, {QStringLiteral("walnut784")}, recovery, 1);

    // Shown once: the next log-in reads the same key and shows nothing more.
    account = logInAfresh(program, QStringLiteral("admin"), QStringLiteral("walnut784"));
    QCOMPARE(account->dataKey, program.dataKey);
    QCOMPARE(program.messages.texts(), QStringList{QStringLiteral("Valid Password ")});

    // The other account holds no key until its password is set again, and is told so once.
    for (const QStringList& told :
         {QStringList{QStringLiteral("Valid Password "), KeyRing::noKeyNotice()},
          QStringList{QStringLiteral("Valid Password ")}}) {
        account = logInAfresh(program, QStringLiteral("jsmith"), QStringLiteral("jsmith-pw"));
        QVERIFY(account);
        QVERIFY(account->dataKey.isEmpty());
        QCOMPARE(program.messages.texts(), told);
    }

    // The recovery key shown opens it.
    program.stop();
    // The start's messages are not cleared here, and none are checked for this recovery.
    Vardeen& vardeen = program.start();
    vardeen.show();
    LoginWindow& login = vardeen.login();
    QTest::mouseClick(child<QPushButton>(&login, QStringLiteral("btnRecovery")), Qt::LeftButton);
    child<QLineEdit>(&login, QStringLiteral("edtRecoveryKey"))->setText(recovery);
    for (const QString& box :
         {QStringLiteral("edtRecoveryPassword"), QStringLiteral("edtRecoveryPassword2")})
        child<QLineEdit>(&login, box)->setText(QStringLiteral("Admin-new"));
    QTest::mouseClick(child<QPushButton>(&login, QStringLiteral("btnRecoveryOk")), Qt::LeftButton);
    account = logInAfresh(program, QStringLiteral("admin"), QStringLiteral("Admin-new"));
    QVERIFY(account);
    // The recovery key shown at the ring's making opens the same data key, now under admin's new
    // password.
    QCOMPARE(account->dataKey, program.dataKey);
}

void KeysTest::sessionWithoutKeyLeavesTheAccountWithoutOne() {
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    // This Administrator's wrap is gone (as if added by a session without the key, and told).
    program.exec(QStringLiteral("DELETE FROM KeyRing WHERE Holder = ?"),
                 {holderOf(program, QStringLiteral("admin"))});
    {
        Clerk clerk(program);
        clerk.startLoggedIn();
        // Without a wrap, admin's session holds no key.
        QVERIFY(clerk.ws->account().dataKey.isEmpty());
        clerk.chooseTab(QStringLiteral("Setup System"));
        addThroughSetup(clerk, QStringLiteral("jsmith"), QStringLiteral("Jsmith-pw1"),
                        QStringLiteral("Clerk"));
        // Adding jsmith from a keyless session succeeds, but a second box says jsmith has no key
        // and that an Administrator holding the key can set its password again.
        QCOMPARE(program.messages.texts(),
                 (QStringList{QStringLiteral("New User and Password Added For jsmith"),
                              QStringLiteral("jsmith can log in, but SS numbers cannot be shown "
                                             "or entered for it: your log-in holds no key to "
                                             "them. An Administrator whose log-in holds it can "
                                             "set the password again.")}));
    }
    // jsmith's first log-in adds noKeyNotice; the second does not repeat it.
    for (const QStringList& told :
         {QStringList{QStringLiteral("Valid Password "), KeyRing::noKeyNotice()},
          QStringList{QStringLiteral("Valid Password ")}}) {
        const std::optional<Account> account =
            logInAfresh(program, QStringLiteral("jsmith"), QStringLiteral("Jsmith-pw1"));
        QVERIFY(account);
        QVERIFY(account->dataKey.isEmpty());
        QCOMPARE(program.messages.texts(), told);
    }
}

void KeysTest::administratorEndingALockBringsTheirKey() {
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    addAccountBySql(program, QStringLiteral("jsmith"), QStringLiteral("Clerk"));
    // jsmith, added by SQL, logs in without a key; the main window stays up afterwards.
    QVERIFY(logInAfresh(program, QStringLiteral("jsmith"), QStringLiteral("jsmith-pw")));
    MainWindow& main = program.program().mainWindow();
    QVERIFY(main.workspace().account().dataKey.isEmpty());
    // Emitting the idle timer's fired signal hides the main window, which here stands for a lock.
    emit main.IdleTimer1->fired();
    QVERIFY(!main.isVisible());
    Clerk clerk(program);
    // admin ends the lock on the same main window; the window now works as admin and holds admin's
    // key, not the clerk's empty one.
    QVERIFY(clerk.logIn(QStringLiteral("admin"), QStringLiteral("walnut784")));
    QCOMPARE(main.workspace().account().user, QStringLiteral("admin"));
    QCOMPARE(main.workspace().account().dataKey, program.dataKey);
}

QTEST_MAIN(KeysTest)
#include "tst_keys.moc"
