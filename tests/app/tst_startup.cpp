// Program start, the login window, the main window's start state, tab switching and shutdown.
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "employee/EditTab.h"
#include "employee/EmployeeTab.h"
#include "store/PasswordHash.h"
#include "support/TestProgram.h"
#include "ui/PageControl.h"
#include "ui/ReadOnlyBox.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTcpServer>
#include <QTemporaryFile>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// The two counting texts the start shows before anything else; a fresh database has 0 employees.
// The texts are kept exactly as the program writes them.
const QStringList kFound = {QStringLiteral("Found 1 avalible registered Password/Usernames"),
                            QStringLiteral("Found 0 employees registered in VARDEEN4 database")};

// The nine first-run texts in order, with the initial account's name and password in the second
// and third. The first text names neither, so firstRunTexts({}, {}).first() matches it for any
// account.
QStringList firstRunTexts(const QString& user, const QString& password) {
    const QString credentials =
        QStringLiteral("The USERNAME is lower case \"%1\" and PASSWORD is \"%2\" - without quotes")
            .arg(user, password);
    return {QStringLiteral("YOUR FIRST TIME Login Instructions !! - After these preliminaries you "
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
}

// Standard error and every Qt message (warnings among them) while it lives.
class OutputCapture {
public:
    // stderr's buffer is flushed before the descriptor is swapped, so earlier output still goes to
    // the real stderr. The old descriptor is kept in m_saved for the destructor.
    OutputCapture() {
        QVERIFY(m_file.open());
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
        // The handler must be a plain function pointer, and a lambda passed as one cannot capture,
        // so it reaches the list through the static s_log; only one capture can be live at a time.
        s_log = &m_log;
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { s_log->append(text); });
    }
    // Undoes the constructor in reverse order: the handler first, then stderr, whose buffer is
    // flushed into the file before the saved descriptor is put back and closed.
    ~OutputCapture() {
        qInstallMessageHandler(m_previous);
        s_log = nullptr;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
    }
    // Copying is deleted, because two copies would restore and close the same saved descriptor.
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Flushes first, so stderr output still in the buffer is in the file. Returns the whole file
    // from its start, followed by the Qt messages, one per line.
    QString text() {
        std::fflush(stderr);
        m_file.seek(0);
        return QString::fromLocal8Bit(m_file.readAll()) + m_log.join(QLatin1Char('\n'));
    }

private:
    // Points at the live capture's list; the message handler appends through it.
    static inline QStringList* s_log = nullptr;
    QTemporaryFile m_file;
    int m_saved = -1;
    QStringList m_log;
    QtMessageHandler m_previous = nullptr;
};

// Types the initial administrator's account into the login window and clicks "Log In".
void clickLogIn(Vardeen& vardeen) {
    LoginWindow& login = vardeen.login();
    child<QLineEdit>(&login, QStringLiteral("edtUsername"))->setText(QStringLiteral("admin"));
    child<QLineEdit>(&login, QStringLiteral("edtPassword"))->setText(QStringLiteral("walnut784"));
    QTest::mouseClick(child<QPushButton>(&login, QStringLiteral("btnLogin")), Qt::LeftButton);
    // Waits for background work, so the result of the log-in is in place when the caller checks
    // it.
    vardeen.waitForBackgroundWork();
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void serverPasswordOthersCanReadIsRefused_data();
    void serverPasswordOthersCanReadIsRefused();
    void firstRunGuidance_data();
    void firstRunGuidance();
    void logIn_data();
    void logIn();
    void passwordButtonToggles();
    void cancelAndCloseEndTheProgram();
    void emptyDatabaseLeadsToAddNew();
    void startShowsMostRecentEmployee_data();
    void startShowsMostRecentEmployee();
    void onlyTheUsersTabChoiceRunsTheTabChange();
    void brokenDatabaseShowsErrorBoxes_data();
    void brokenDatabaseShowsErrorBoxes();
    void logInReachesAServerThatWasDown();
    void logInOpensAFileThatWasUnreadable();
    void openDataConnectionReportsInItsBox();
    void shutdownClosesTheDatabase();
};

void StartupTest::serverPasswordOthersCanReadIsRefused_data() {
    // Any read right for the group or for others refuses the password; owner read and write alone
    // is accepted.
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("refused");
    QTest::newRow("others may read")
        << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther) << true;
    QTest::newRow("group may read")
        << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup) << true;
    QTest::newRow("owner only") << int(QFile::ReadOwner | QFile::WriteOwner) << false;
}

// A server's password in a settings file others can read is not used: one box says what to do
// and the program ends, without a try to connect.
void StartupTest::serverPasswordOthersCanReadIsRefused() {
    QFETCH(int, permissions);
    QFETCH(bool, refused);
    TestProgram program;
    // Nothing listens on port 1: a connection would fail with its own message.
    program.writeSettings({{QStringLiteral("Server"), QStringLiteral("127.0.0.1")},
                           {QStringLiteral("Port"), QStringLiteral("1")},
                           {QStringLiteral("Password"), QStringLiteral("secret")}});
    // Set after the file is written, so these rights, not the default ones, are what the program
    // sees at start.
    QVERIFY(
        QFile::setPermissions(program.locations.settingsPath(), QFile::Permissions(permissions)));
    Vardeen& vardeen = program.start();
    vardeen.show();
    QCoreApplication::processEvents();
    const QStringList errors = program.messages.errors();
    // A refused file gives one box; an accepted one tries to connect to port 1, and both windows'
    // connections fail, which makes two errors.
    QCOMPARE(errors.size(), refused ? 1 : 2);
    QCOMPARE(errors.first().contains(QStringLiteral("chmod 600")), refused);
    // The refusal box never quotes the password from the settings.
    QVERIFY(!errors.first().contains(QStringLiteral("secret")));
    // endRequests counts the times the program asked to end: once on refusal, never otherwise.
    QCOMPARE(program.endRequests, refused ? 1 : 0);
    QCOMPARE(vardeen.login().isVisible(), !refused);
}

void StartupTest::firstRunGuidance_data() {
    // Each change is SQL run on the fresh database; an added employee, a renamed admin or a
    // changed password each turn the guidance off.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("guided");
    QTest::newRow("fresh database") << QString() << true;
    QTest::newRow("one employee") << "INSERT INTO Employee (RecordNum, IDNumber) VALUES (1, '7')"
                                  << false;
    QTest::newRow("admin renamed") << "UPDATE Setup SET UserName = 'boss'" << false;
    QTest::newRow("password changed") << "UPDATE Setup SET UserPass = 'other'" << false;
}

void StartupTest::firstRunGuidance() {
    QFETCH(QString, change);
    QFETCH(bool, guided);
    TestProgram program;
    // The settings name chief/s3cret as the initial account, and the database is created with the
    // same pair, so the guidance can quote them.
    program.writeSettings({{QStringLiteral("InitialAdminUser"), QStringLiteral("chief")},
                           {QStringLiteral("InitialAdminPassword"), QStringLiteral("s3cret")}});
    program.createDatabase(QStringLiteral("chief"), QStringLiteral("s3cret"));
    if (!change.isEmpty())
        program.exec(change);
    program.start();
    // Unguided, the second text counts one employee. The UPDATE rows below still have no employees
    // and so get back the 0-employee text: "admin renamed" expects kFound as it stands, yet no
    // guidance.
    QStringList expected = {kFound.at(0), guided ? kFound.at(1)
                                                 : QStringLiteral("Found 1 employees registered "
                                                                  "in VARDEEN4 database")};
    if (change.startsWith(QLatin1String("UPDATE")))
        expected[1] = kFound.at(1);
    if (guided)
        expected += firstRunTexts(QStringLiteral("chief"), QStringLiteral("s3cret"));
    // Only the first expected.size() texts are compared; later ones may be anything.
    const QStringList shown = program.messages.texts().mid(0, expected.size());
    QCOMPARE(shown, expected);
    // The guidance's first text must appear anywhere among the texts exactly when guided.
    QCOMPARE(program.messages.texts().contains(firstRunTexts({}, {}).first()), guided);
}

void StartupTest::logIn_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("passes");
    // The clerk's password is stored plain and must match exactly, case included, as must the user
    // name; "marked" is stored with a leading U+FEFF, and the password must carry it to pass.
    QTest::newRow("hashed password") << "admin"
                                     << "walnut784" << true;
    QTest::newRow("plain text from an older file") << "clerk"
                                                   << "Plain1" << true;
    QTest::newRow("wrong password") << "admin"
                                    << "walnut785" << false;
    QTest::newRow("password in other case") << "clerk"
                                            << "plain1" << false;
    QTest::newRow("user name in other case") << "Admin"
                                             << "walnut784" << false;
    QTest::newRow("empty without empty account") << ""
                                                 << "" << false;
    // Stored as text from another tool; reading it must not drop the mark as a UTF-8 BOM.
    QTest::newRow("plain text starting with U+FEFF")
        << "marked" << QStringLiteral("\uFEFFPlain2") << true;
    QTest::newRow("plain text starting with U+FEFF, without it")
        << "marked" << QStringLiteral("Plain2") << false;
}

void StartupTest::logIn() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, passes);
    TestProgram program;
    program.createDatabase();
    // The plain passwords go straight into Setup, beside the admin's hashed one that
    // createDatabase writes.
    program.exec(QStringLiteral("INSERT INTO Setup (UserID, UserName, UserPass) "
                                "VALUES ('2', 'clerk', 'Plain1')"));
    // Bound as a parameter, so the U+FEFF stays the first character of the stored text.
    program.exec(QStringLiteral("INSERT INTO Setup (UserID, UserName, UserPass) "
                                "VALUES ('3', 'marked', ?)"),
                 {QStringLiteral("\uFEFFPlain2")});
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    Vardeen& vardeen = program.start();
    vardeen.show();
    LoginWindow& login = vardeen.login();
    // The start's own messages are cleared, so only the log-in's messages are compared.
    program.messages.clear();

    auto* userBox = child<QLineEdit>(&login, QStringLiteral("edtUsername"));
    auto* passwordBox = child<QLineEdit>(&login, QStringLiteral("edtPassword"));
    QTest::keyClicks(userBox, user);
    // Key clicks know ASCII keys only; other characters arrive as a paste does.
    if (std::all_of(password.begin(), password.end(), [](QChar c) { return c.unicode() < 128; }))
        QTest::keyClicks(passwordBox, password);
    else
        passwordBox->insert(password);
    // A click on the button, not Enter, submits the log-in.
    QTest::mouseClick(child<QPushButton>(&login, QStringLiteral("btnLogin")), Qt::LeftButton);

    if (passes) {
        // On success there is one text with a trailing space. The login window hides, the main
        // window shows, the user box is emptied and no transaction is left open on the login
        // connection.
        QCOMPARE(program.messages.texts(), QStringList{QStringLiteral("Valid Password ")});
        QVERIFY(!login.isVisible());
        QVERIFY(vardeen.mainWindow().isVisible());
        QVERIFY(userBox->text().isEmpty());
        QVERIFY(!login.connection().transactionActive());
    } else {
        // On failure there are two texts; the login window stays with the user name kept and the
        // password box emptied.
        QCOMPARE(program.messages.texts(),
                 (QStringList{QStringLiteral("Invalid Username or Password. Please try again."),
                              QStringLiteral("Check if CAPS LOCK is on - Case Sensisitve")}));
        QVERIFY(login.isVisible());
        QVERIFY(!vardeen.mainWindow().isVisible());
        QCOMPARE(userBox->text(), user);
        QVERIFY(passwordBox->text().isEmpty());
    }
}

void StartupTest::passwordButtonToggles() {
    TestProgram program;
    program.createDatabase();
    LoginWindow& login = program.start().login();
    auto* passwordBox = child<QLineEdit>(&login, QStringLiteral("edtPassword"));
    auto* toggle = child<QToolButton>(&login, QStringLiteral("SpeedButton1"));
    // Each click on SpeedButton1 flips the password box between hidden and plain echo, starting
    // hidden.
    QCOMPARE(passwordBox->echoMode(), QLineEdit::Password);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(passwordBox->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(passwordBox->echoMode(), QLineEdit::Password);
}

void StartupTest::cancelAndCloseEndTheProgram() {
    TestProgram program;
    program.createDatabase();
    Vardeen& vardeen = program.start();
    vardeen.show();
    program.messages.clear();
    // Cancel and closing the login window each ask once for the end, so endRequests goes 1 then 2;
    // the two texts differ.
    QTest::mouseClick(child<QPushButton>(&vardeen.login(), QStringLiteral("CancelLogin")),
                      Qt::LeftButton);
    QCOMPARE(program.messages.texts(),
             QStringList{QStringLiteral("Quitting - Your Data is Secured")});
    QCOMPARE(program.endRequests, 1);

    program.messages.clear();
    vardeen.login().close();
    QCOMPARE(program.messages.texts(),
             QStringList{QStringLiteral("Closing all proceeses - Data Secured")});
    QCOMPARE(program.endRequests, 2);
}

void StartupTest::emptyDatabaseLeadsToAddNew() {
    TestProgram program;
    program.createDatabase();
    Vardeen& vardeen = program.start();
    MainWindow& main = vardeen.mainWindow();
    // An empty database ends its start with this text and puts the Edit tab in front.
    QVERIFY(program.messages.texts().endsWith(
        QStringLiteral("Please Click On Add New Button To Enter Your First Employee")));
    EditTab* edit = &main.workspace().tab<EditTab>();
    QCOMPARE(main.PageControl1->currentWidget(), edit);
    main.show();
    QVERIFY(edit->FirstArrow->isVisible());
    // With no employee, the ID boxes of tabs 1 to 7 stay empty, while Tab9ID still holds its own
    // name as its text.
    for (const char* box : {"Tab1ID", "Tab2ID", "Tab3ID", "Tab4ID", "Tab5ID", "Tab6ID", "Tab7ID"})
        QCOMPARE(child<QLineEdit>(&main, QString::fromLatin1(box))->text(), QString());
    QCOMPARE(child<QLineEdit>(&main, QStringLiteral("Tab9ID"))->text(), QStringLiteral("Tab9ID"));

    // Choosing tab 0, 2 or 8 shows a shorter text than the start's and returns to the Edit tab.
    for (int tab : {0, 2, 8}) {
        program.messages.clear();
        chooseTab(main.PageControl1, tab);
        QCOMPARE(
            program.messages.texts(),
            QStringList{QStringLiteral("Please Click On Add New To Enter Your First Employee")});
        QCOMPARE(main.PageControl1->currentWidget(), edit);
    }
}

void StartupTest::startShowsMostRecentEmployee_data() {
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("hire");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("age");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<bool>("edit5Visible");
    // The clock stands at 2024-06-01 12:00.
    QTest::newRow("active veteran") << "06/01/2000"
                                    << "03/15/2010"
                                    << "Active"
                                    << "24"
                                    << "14"
                                    << "ACTIVE" << false;
    QTest::newRow("new hire") << "06/01/2000"
                              << "11/14/2023"
                              << "InActive"
                              << "24"
                              << "Less Than One Year Service"
                              << "INACTIVE STATUS" << false;
    QTest::newRow("part time keeps banner") << ""
                                            << ""
                                            << "PartTime"
                                            << "Age"
                                            << "Years of Service"
                                            << "***" << true;
    QTest::newRow("deceased") << ""
                              << "01/02/2000"
                              << "Deceased"
                              << "Age"
                              << "24"
                              << "DECEASED" << false;
}

void StartupTest::startShowsMostRecentEmployee() {
    QFETCH(QString, birth);
    QFETCH(QString, hire);
    QFETCH(QString, status);
    QFETCH(QString, age);
    QFETCH(QString, service);
    QFETCH(QString, banner);
    QFETCH(bool, edit5Visible);
    TestProgram program;
    program.createDatabase();
    // Record 7, with the higher number and added later, is the one the start shows; record 2 is
    // there to be passed over.
    program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Old"), QStringLiteral("Timer"),
                        QStringLiteral("01/01/1950"), QStringLiteral("01/01/1970"),
                        QStringLiteral("Retired"));
    program.addEmployee(7, QStringLiteral("1007"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                        birth, hire, status);
    program.exec(QStringLiteral("UPDATE Employee SET Suffix = 'Jr', City = 'Ames', State = 'IA', "
                                "ZipCode = '50010' WHERE RecordNum = 7"));
    MainWindow& main = program.start().mainWindow();
    main.show();
    EmployeeTab* employee = &main.workspace().tab<EmployeeTab>();
    // The start with this data raises no error box, and the Employee tab is in front.
    QVERIFY(program.messages.errors().isEmpty());
    QCOMPARE(main.PageControl1->currentWidget(), employee);
    QCOMPARE(employee->Label28->text(), QStringLiteral("1007"));
    QCOMPARE(employee->Label29->text(), QStringLiteral("Ann  Lee Jr"));
    QCOMPARE(employee->Label51->text(), QStringLiteral("Ames , IA. 50010"));
    QCOMPARE(employee->Label31->text(), age);
    QCOMPARE(employee->Label33->text(), service);
    QCOMPARE(employee->Label56->text(), banner);
    QCOMPARE(employee->EDRecord1->text(), QStringLiteral("7"));
    QCOMPARE(employee->Edit5->isVisible(), edit5Visible);
    QCOMPARE(employee->ISODate->text(), QStringLiteral("Today is 2024-06-01 ISO Format"));
    QCOMPARE(employee->TodaysDate->text(), QStringLiteral("Today is 06/01/2024 US Format"));
    // The ID boxes of tabs 1, 4 and 7 carry the shown record's ID.
    for (const char* box : {"Tab1ID", "Tab4ID", "Tab7ID"})
        QCOMPARE(child<QLineEdit>(&main, QString::fromLatin1(box))->text(), QStringLiteral("1007"));
    QCOMPARE(child<QLabel>(&main, QStringLiteral("IDNumLabel"))->text(),
             QStringLiteral("ID Number"));
}

void StartupTest::onlyTheUsersTabChoiceRunsTheTabChange() {
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    MainWindow& main = program.start().mainWindow();
    main.show();
    Workspace& ws = main.workspace();
    int prologues = 0;
    // Counts the runs of the tab-change prologue, so a change made from code can be told apart
    // from the user's choice.
    ws.tabChangePrologue.push_back([&] { ++prologues; });
    ws.idBox(1)->setText(QStringLiteral("2002"));

    // showPage from code runs no prologue and copies no ID: box 2 keeps 1001 although box 1 now
    // holds 2002.
    main.PageControl1->showPage(&ws.tab<EditTab>());
    QCOMPARE(prologues, 0);
    QCOMPARE(ws.idBox(2)->text(), QStringLiteral("1001"));

    // The user's choice runs the prologue once, copies box 1's 2002 into boxes 2 to 7 and lands on
    // tab 3.
    chooseTab(main.PageControl1, 3);
    QCOMPARE(prologues, 1);
    for (int box = 2; box <= 7; ++box)
        QCOMPARE(ws.idBox(box)->text(), QStringLiteral("2002"));
    QCOMPARE(main.PageControl1->currentIndex(), 3);
}

void StartupTest::brokenDatabaseShowsErrorBoxes_data() {
    QTest::addColumn<bool>("notADatabase");
    QTest::addColumn<QStringList>("startErrors");
    QTest::addColumn<QString>("tabError");
    // The server has no file to break, so only the missing table is tried there; its text comes
    // twice, once per start error.
    if (TestProgram::onServer()) {
        const QString missing = QStringLiteral("relation \"employee\" does not exist");
        QTest::newRow("missing table") << false << QStringList{missing, missing} << missing;
        return;
    }
    // The file engine reports the table name as each statement wrote it, hence "employee" and
    // "Employee".
    QTest::newRow("missing table") << false
                                   << QStringList{QStringLiteral("no such table: employee"),
                                                  QStringLiteral("no such table: Employee")}
                                   << "no such table: Employee";
    QTest::newRow("not a database") << true
                                    << QStringList{QStringLiteral("file is not a database"),
                                                   QStringLiteral("file is not a database")}
                                    << "Database not connected";
}

void StartupTest::brokenDatabaseShowsErrorBoxes() {
    QFETCH(bool, notADatabase);
    QFETCH(QStringList, startErrors);
    QFETCH(QString, tabError);
    TestProgram program;
    // 4096 bytes of 'x' make a file the database engine refuses to read.
    if (notADatabase) {
        QFile file(program.databasePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    } else {
        program.createDatabase();
        program.exec(QStringLiteral("DROP TABLE Employee"));
    }
    Vardeen& vardeen = program.start();
    vardeen.show();
    QCOMPARE(program.messages.errors(), startErrors);
    MainWindow& main = vardeen.mainWindow();
    main.show();
    program.messages.clear();
    // Choosing tab 4 raises one more box: the engine's error for a missing table, "Database not
    // connected" for the unreadable file.
    chooseTab(main.PageControl1, 4);
    QCOMPARE(program.messages.errors(), QStringList{tabError});
    QVERIFY(main.isVisible());

    // A log-in on a file that is no database is an error box too, and the window stays.
    program.messages.clear();
    QTest::mouseClick(child<QPushButton>(&vardeen.login(), QStringLiteral("btnLogin")),
                      Qt::LeftButton);
    // Only the unreadable file makes the log-in click raise a box; with a missing table no box
    // appears. In both cases the login window stays.
    QCOMPARE(program.messages.errors().size(), notADatabase ? 1 : 0);
    QVERIFY(vardeen.login().isVisible());
}

// The server was down when the program started. Log In tries again: while the server stays away
// it says which server and why (never the password), and once it is back the log-in works
// without a restart of the program.
void StartupTest::logInReachesAServerThatWasDown() {
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    const QString password =
        TestProgram::onServer() ? program.server().password : QStringLiteral("Open-Sesame-42");
    QVERIFY(!password.isEmpty());
    // Listening on port 0 takes a free local port; closing at once leaves a port where nothing
    // listens.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QString port = QString::number(probe.serverPort());
    probe.close(); // nothing listens there now
    program.writeSettings({{QStringLiteral("Server"), QStringLiteral("127.0.0.1")},
                           {QStringLiteral("Port"), port},
                           {QStringLiteral("Password"), password}});
    // Owner-only rights, so the password in the settings is used instead of being refused.
    QFile::setPermissions(program.locations.settingsPath(), QFile::ReadOwner | QFile::WriteOwner);
    const QString database =
        TestProgram::onServer() ? program.server().database : QStringLiteral("vardeen");
    // The start of the box text, with the database and port filled in; the rest of the line is the
    // engine's own reason.
    const QString unreachable =
        QStringLiteral("Cannot connect to the database %1 on 127.0.0.1, port %2: connection to "
                       "server at \"127.0.0.1\", port %2 failed")
            .arg(database, port);

    // Started before the program, so every stderr line and Qt message of the start and the log-in
    // is caught.
    OutputCapture output;
    Vardeen& vardeen = program.start();
    vardeen.show();
    QCOMPARE(program.messages.errors().size(), 2); // both windows' connections
    program.messages.clear();
    clickLogIn(vardeen);
    // The retried log-in gives one box, starting with the expected text, and the login window
    // stays up.
    const QStringList errors = program.messages.errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(unreachable), qPrintable(errors.first()));
    QVERIFY(vardeen.login().isVisible());
    QVERIFY(!vardeen.mainWindow().isVisible());
    const QString everything = program.messages.texts().join(QLatin1Char('\n')) + output.text();
    // The password must appear neither in any box text nor in stderr or the Qt messages.
    QVERIFY2(!everything.contains(password), qPrintable(everything));
    if (!TestProgram::onServer())
        return; // the rest needs a server to come back

    // The server is back (the settings name where it listens now).
    vardeen.environment().settings.server = program.server();
    program.messages.clear();
    clickLogIn(vardeen);
    // The second log-in connects with no error, and the main window shows record 1001 without a
    // program restart.
    QCOMPARE(program.messages.errors(), QStringList());
    QVERIFY(!vardeen.login().isVisible());
    MainWindow& main = vardeen.mainWindow();
    QVERIFY(main.isVisible());
    QCOMPARE(child<QLineEdit>(&main, QStringLiteral("Tab1ID"))->text(), QStringLiteral("1001"));
    QVERIFY(!output.text().contains(password));
}

// The file could not be opened at start; once it can, Log In opens it, and the main window and
// the start check work on the file as it is now.
void StartupTest::logInOpensAFileThatWasUnreadable() {
    if (TestProgram::onServer())
        QSKIP("a database file that could not be opened");
    TestProgram program;
    {
        // A junk file in place of the database makes the start fail to open it.
        QFile file(program.databasePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    Vardeen& vardeen = program.start();
    vardeen.show();
    program.messages.clear();
    clickLogIn(vardeen);
    QCOMPARE(program.messages.errors(), QStringList{QStringLiteral("file is not a database")});
    QVERIFY(vardeen.login().isVisible());

    // The junk file is replaced by a real database while the program keeps running. The next
    // log-in opens the new file, and its main window shows the new employee.
    QVERIFY(QFile::remove(program.databasePath()));
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    program.messages.clear();
    clickLogIn(vardeen);
    QCOMPARE(program.messages.texts(), QStringList{QStringLiteral("Valid Password ")});
    MainWindow& main = vardeen.mainWindow();
    QVERIFY(main.isVisible());
    QCOMPARE(child<QLineEdit>(&main, QStringLiteral("Tab1ID"))->text(), QStringLiteral("1001"));
    // The reopened file takes writes, so writeRefusal is empty.
    QVERIFY(main.workspace().connection.writeRefusal().isEmpty());
}

void StartupTest::openDataConnectionReportsInItsBox() {
    if (TestProgram::onServer())
        QSKIP("the alternate connection is to a database file");
    TestProgram program;
    program.createDatabase();
    TestProgram other;
    other.createDatabase();
    other.addEmployee(1, QStringLiteral("4242"), QStringLiteral("Zed"), QStringLiteral("Other"));
    // A missing file at the named path is an error naming it, and no file is created there
    // (a share that is down must not get an empty database of its own).
    const QString missing = other.folder() + QStringLiteral("/X.DB");
    program.writeSettings({{QStringLiteral("AlternateDatabasePath"), missing}});
    MainWindow& main = program.start().mainWindow();
    auto* edMess = child<QLineEdit>(&main, QStringLiteral("edMess"));
    auto* button = child<QPushButton>(&main, QStringLiteral("BitBtn1"));
    program.messages.clear();
    // BitBtn1 opens the alternate database. Its outcome goes into edMess only, with no message
    // box, and the workspace connection stays closed.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(edMess->text(), QStringLiteral("The database file %1 does not exist").arg(missing));
    QVERIFY(program.messages.entries.isEmpty());
    QVERIFY(!main.workspace().connection.isOpen());
    QVERIFY(!QFileInfo::exists(missing));

    // The program is stopped and started again, so it reads the new settings.
    program.stop();
    program.writeSettings({{QStringLiteral("AlternateDatabasePath"), other.databasePath()}});
    MainWindow& again = program.start().mainWindow();
    QTest::mouseClick(child<QPushButton>(&again, QStringLiteral("BitBtn1")), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(&again, QStringLiteral("edMess"))->text(),
             QStringLiteral("Connection = OK!"));
    // The workspace connection now points at the other program's file, whose only employee is
    // 4242.
    Dataset query(again.workspace().connection, QStringLiteral("Check"));
    query.setSql(QStringLiteral("SELECT IDNumber FROM Employee"));
    query.open();
    QCOMPARE(query.field(QStringLiteral("IDNumber")), QStringLiteral("4242"));
}

void StartupTest::shutdownClosesTheDatabase() {
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    MainWindow& main = program.start().mainWindow();
    main.show();
    Workspace& ws = main.workspace();
    // Query 3 is open after the start, so the close below has something to close.
    QVERIFY(ws.query(3).isOpen());
    program.messages.clear();
    QTest::mouseClick(child<QPushButton>(&main, QStringLiteral("CloseDatabase")), Qt::LeftButton);
    QCOMPARE(program.messages.texts(),
             QStringList{QStringLiteral("Closing all proceeses - Data Secured")});
    QCOMPARE(program.endRequests, 1);
    // Both query 3 and the workspace connection are closed.
    QVERIFY(!ws.query(3).isOpen());
    QVERIFY(!ws.connection.isOpen());

    // Closing the window with nothing open does the same.
    program.messages.clear();
    // With everything closed already, closing the window shows the same text and asks for the end
    // a second time.
    main.close();
    QCOMPARE(program.messages.texts(),
             QStringList{QStringLiteral("Closing all proceeses - Data Secured")});
    QCOMPARE(program.endRequests, 2);
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
