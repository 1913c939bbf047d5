// The account logged in and its role: the status bar, what a Clerk is refused, the lock's
// renewed log-in, and an older database opened by the program.
#include "access/SetupTab.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/Vardeen.h"
#include "employee/EmployeeTab.h"
#include "store/PasswordHash.h"
#include "support/Clerk.h"
#include "ui/IdleTimer.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The refusal text shared by the five Setup-tab login rows in
// clerkIsRefusedWhereTheActionRuns_data; each row is compared against it exactly, so changing the
// wording here changes what all five expect.
const QString kAdministratorOnly =
    QStringLiteral("Only an Administrator can add, change or delete logins.");

// Every account's every column, to show that nothing was written.
QString storedAccounts(TestProgram& program) {
    // Joins the columns of each Setup row with '|' and the rows with ';', in UserID order, so any
    // inserted, changed or deleted login gives a different string from a snapshot taken earlier.
    return program.joined(
        QStringLiteral("SELECT UserID || '|' || RealName || '|' || UserName || '|' || UserPass || "
                       "'|' || Role || '|' || SeesSSN FROM Setup ORDER BY UserID"),
        QStringLiteral(";"));
}

QString setupColumns(TestProgram& program) {
    return TestProgram::onServer()
               ? program.joined(QStringLiteral(
                     "SELECT column_name FROM information_schema.columns WHERE table_name = "
                     "'setup' AND column_name IN ('role', 'seesssn') ORDER BY column_name"))
               : program.joined(QStringLiteral("SELECT lower(name) FROM pragma_table_info('Setup') "
                                               "WHERE name IN ('Role', 'SeesSSN') ORDER BY name"));
}

// Starts the program and logs in as user; the messages so far are cleared.
MainWindow& startAs(Clerk& clerk, const QString& user) {
    clerk.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"),
                              QStringLiteral("Lee"));
    // The "admin" account goes through startLoggedIn; every other name goes through
    // startLoggedInAs with that name.
    if (user == QLatin1String("admin"))
        clerk.startLoggedIn();
    else
        clerk.startLoggedInAs(user);
    // Dropping the start-up and log-in messages means a later comparison sees only what the test's
    // own actions produced.
    clerk.program.messages.clear();
    return *clerk.main;
}

} // namespace

// Each slot that has a _data twin runs once for every row added there, and QFETCH reads that row's
// columns by name.
class AccountsTest : public QObject {
    Q_OBJECT

private slots:
    void statusBarAndButtonsFollowTheRole_data();
    void statusBarAndButtonsFollowTheRole();
    void clerkIsRefusedWhereTheActionRuns_data();
    void clerkIsRefusedWhereTheActionRuns();
    void lockEndsForTheAccountOrAnAdministrator_data();
    void lockEndsForTheAccountOrAnAdministrator();
    void olderDatabaseOpensUpgraded_data();
    void olderDatabaseOpensUpgraded();
};

void AccountsTest::statusBarAndButtonsFollowTheRole_data() {
    QTest::addColumn<QString>("role");
    QTest::newRow("Administrator") << "Administrator";
    QTest::newRow("Clerk") << "Clerk";
}

void AccountsTest::statusBarAndButtonsFollowTheRole() {
    QFETCH(QString, role);
    TestProgram program;
    program.createDatabase();
    program.addAccount(QStringLiteral("jsmith"), role);
    Clerk clerk(program);
    MainWindow& main = startAs(clerk, QStringLiteral("jsmith"));
    QCOMPARE(clerk.control<QLabel>(QStringLiteral("lblAccount"))->text(),
             QStringLiteral("Logged in as jsmith (%1)").arg(role));
    // A login added by addAccount does not see social security numbers, whether it is an
    // Administrator or a Clerk.
    QCOMPARE(clerk.ws->account().seesSsn, false);
    const bool administrator = role == QLatin1String("Administrator");
    SetupTab& tab = clerk.ws->tab<SetupTab>();
    for (QPushButton* button : {tab.btnOpenPassChange, tab.btnOpenAddNewPass}) {
        QCOMPARE(button->isEnabled(), administrator);
        // A disabled button must say why in its tooltip, and an enabled one must not.
        QCOMPARE(button->toolTip().contains(QStringLiteral("An Administrator")), !administrator);
    }
    QCOMPARE(main.actionRestoreBackup->isEnabled(), administrator);
    QCOMPARE(main.actionImport->isEnabled(), administrator);
}

void AccountsTest::clerkIsRefusedWhereTheActionRuns_data() {
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("change or delete") << "btnOpenPassChange" << kAdministratorOnly;
    QTest::newRow("add a new password") << "btnOpenAddNewPass" << kAdministratorOnly;
    QTest::newRow("add new") << "btnAddNewPass" << kAdministratorOnly;
    QTest::newRow("change selected cell") << "ChangePass" << kAdministratorOnly;
    QTest::newRow("delete selected row") << "DeletePass" << kAdministratorOnly;
    QTest::newRow("restore from backup")
        << "actionRestoreBackup"
        << "Only an Administrator can restore a backup. Nothing was changed.";
    QTest::newRow("the whole change log") << "actionChangeLog"
                                          << "Only an Administrator can read the whole change log.";
    QTest::newRow("import") << "actionImport"
                            << "Only an Administrator can import records.";
}

// The buttons are disabled for a Clerk; the handlers refuse even when they are run directly.
void AccountsTest::clerkIsRefusedWhereTheActionRuns() {
    QFETCH(QString, handler);
    QFETCH(QString, refusal);
    TestProgram program;
    program.createDatabase();
    program.addAccount(QStringLiteral("jsmith"), QStringLiteral("Clerk"));
    // The snapshot is taken before the program starts, so the final comparison shows that no
    // handler wrote anything to Setup.
    const QString before = storedAccounts(program);
    Clerk clerk(program);
    MainWindow& main = startAs(clerk, QStringLiteral("jsmith"));
    clerk.chooseTab(QStringLiteral("Setup System"));
    // This clears the messages left by switching to the Setup System tab.
    program.messages.clear();
    // Yes to two confirmations, and the database path for any file prompt, let a handler that
    // skipped its role check run on to the checks below instead of stopping at a prompt.
    program.messages.answers = {true, true};
    program.files.answers = {program.databasePath()};

    if (handler.startsWith(QLatin1String("action"))) {
        // Emitting triggered runs the connected handler even though the action is disabled for a
        // Clerk, which is the point of this test.
        emit main.findChild<QAction*>(handler)->triggered(false);
        // The change log window must not have been opened.
        QVERIFY(!main.findChild<QWidget*>(QStringLiteral("ChangeLogWindow")));
    } else {
        SetupTab& tab = clerk.ws->tab<SetupTab>();
        // What an Administrator would have typed for a new login.
        tab.edtUserName->setText(QStringLiteral("intruder"));
        tab.edtUserPass->setText(QStringLiteral("pw"));
        // This looks up the named button inside the tab and emits clicked directly, bypassing the
        // button's disabled state.
        emit Clerk::control<QPushButton>(&tab, handler)->clicked(false);
        // Neither panel may have been revealed by the handler.
        QVERIFY(!tab.Panel42->isVisible());
        QVERIFY(!tab.Panel43->isVisible());
    }
    // The refusal must be the only message shown, not one among others.
    QCOMPARE(program.messages.texts(), QStringList{refusal});
    // No file dialog may have been asked for.
    QVERIFY(program.files.asked.isEmpty());
    QCOMPARE(storedAccounts(program), before);
}

void AccountsTest::lockEndsForTheAccountOrAnAdministrator_data() {
    QTest::addColumn<QString>("unlockAs");
    QTest::addColumn<bool>("unlocked");
    QTest::addColumn<QString>("account"); // the account logged in afterwards
    QTest::newRow("the same clerk") << "jsmith" << true << "Logged in as jsmith (Clerk)";
    QTest::newRow("an administrator") << "admin" << true << "Logged in as admin (Administrator)";
    // A different Clerk cannot end the lock, so the status bar still names jsmith.
    QTest::newRow("another clerk") << "mlee" << false << "Logged in as jsmith (Clerk)";
}

void AccountsTest::lockEndsForTheAccountOrAnAdministrator() {
    QFETCH(QString, unlockAs);
    QFETCH(bool, unlocked);
    QFETCH(QString, account);
    TestProgram program;
    program.createDatabase();
    program.addAccount(QStringLiteral("jsmith"), QStringLiteral("Clerk"));
    program.addAccount(QStringLiteral("mlee"), QStringLiteral("Clerk"));
    Clerk clerk(program);
    MainWindow& main = startAs(clerk, QStringLiteral("jsmith"));
    // Emitting fired stands in for the idle timeout; the main window hides and the log-in window
    // takes its place.
    emit main.IdleTimer1->fired();
    QVERIFY(!main.isVisible());

    // The admin account logs in with walnut784. Every other account uses its own name plus "-pw",
    // for example "mlee-pw".
    const bool shown = unlockAs == QLatin1String("admin")
                           ? clerk.logIn(unlockAs, QStringLiteral("walnut784"))
                           : clerk.logIn(unlockAs, unlockAs + QStringLiteral("-pw"));
    // logIn reports whether the main window came back; this must match the row's unlocked flag.
    QCOMPARE(shown, unlocked);
    // The log-in window stays visible exactly when the unlock was refused.
    QCOMPARE(program.program().login().isVisible(), !unlocked);
    QCOMPARE(clerk.control<QLabel>(QStringLiteral("lblAccount"))->text(), account);
    if (unlocked) {
        // The trailing space is part of the expected text.
        QCOMPARE(program.messages.texts(), QStringList{QStringLiteral("Valid Password ")});
        return;
    }
    QCOMPARE(program.messages.texts(),
             QStringList{QStringLiteral("This desk is locked for jsmith. Only jsmith or an "
                                        "Administrator can unlock it.")});
    // The account that holds the desk still ends the lock.
    program.messages.clear();
    // Clearing the user name box keeps "jsmith" from being typed after the "mlee" left there by
    // the refused attempt.
    Clerk::control<QLineEdit>(&program.program().login(), QStringLiteral("edtUsername"))->clear();
    QVERIFY(clerk.logIn(QStringLiteral("jsmith"), QStringLiteral("jsmith-pw")));
}

void AccountsTest::olderDatabaseOpensUpgraded_data() {
    QTest::addColumn<bool>("alternate"); // opened by "Open Data Connection", not at start
    QTest::newRow("at start") << false;
    // The second row exists only without a server, because the alternate database is named by a
    // file path.
    if (!TestProgram::onServer())
        QTest::newRow("open data connection") << true;
}

void AccountsTest::olderDatabaseOpensUpgraded() {
    QFETCH(bool, alternate);
    TestProgram program;
    program.createDatabase();
    TestProgram older;
    // opened is whichever database makeOlderDatabase turns back to the older layout: the program's
    // own one at start, or the one named by the AlternateDatabasePath setting.
    TestProgram& opened = alternate ? older : program;
    if (alternate) {
        // This database gets its own administrator, "old", so it is distinct from the program's
        // own database, which is logged into as admin.
        older.createDatabase(QStringLiteral("old"), QStringLiteral("old-pw"));
        program.writeSettings({{QStringLiteral("AlternateDatabasePath"), older.databasePath()}});
    }
    opened.makeOlderDatabase();
    Clerk clerk(program);
    clerk.startLoggedIn();
    if (alternate) {
        // Before BitBtn1 is clicked, the alternate database still lacks both columns; this shows
        // the upgrade happens when the database is opened, not at start.
        QCOMPARE(setupColumns(opened), QString());
        clerk.click(clerk.ws->tab<EmployeeTab>().BitBtn1);
    }
    QCOMPARE(setupColumns(opened), QStringLiteral("role,seesssn"));
    // After the upgrade, the only existing account is an Administrator with SeesSSN set to 1.
    QCOMPARE(opened.joined(QStringLiteral("SELECT Role || ' ' || SeesSSN FROM Setup")),
             QStringLiteral("Administrator 1"));
    // The upgrade itself must write no change-log entries; only log-in entries may appear.
    QCOMPARE(opened
                 .scalar(QStringLiteral("SELECT count(*) FROM ChangeLog WHERE Action <> "
                                        "'logged in'"))
                 .toInt(),
             0);
    // The session is still the admin of the program's own database.
    QCOMPARE(clerk.control<QLabel>(QStringLiteral("lblAccount"))->text(),
             QStringLiteral("Logged in as admin (Administrator)"));
}

QTEST_MAIN(AccountsTest)
#include "tst_accounts.moc"
