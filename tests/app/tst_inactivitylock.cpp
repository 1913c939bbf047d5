// The inactivity settings and the lock: loading, "Set", the idle count and the renewed log-in.
#include "access/SetupTab.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "reporting/ReportPreview.h"
#include "store/Dataset.h"
#include "support/TestProgram.h"
#include "ui/DataGrid.h"
#include "ui/IdleTimer.h"
#include "ui/PageControl.h"
#include "ui/RadioGroup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {

// The index of the Setup tab in PageControl1, used with chooseTab.
constexpr int kSetupTab = 8;

// The Timer table's only row, or none for an empty values text.
void storeTimerRow(TestProgram& program, const QString& values) {
    // Clearing first leaves the table with at most one row. The values text goes into the SQL as
    // written, so string values carry their own quotes, as in "1800000, 'True'".
    program.exec(QStringLiteral("DELETE FROM Timer"));
    if (!values.isEmpty())
        program.exec(
            QStringLiteral("INSERT INTO Timer (ShutoffTime, AutoShutoff) VALUES (%1)").arg(values));
}

void typeLogIn(LoginWindow& login, const QString& user, const QString& password) {
    // keyClicks adds to what the box already holds, which is why the user name is cleared before a
    // second try.
    QTest::keyClicks(child<QLineEdit>(&login, QStringLiteral("edtUsername")), user);
    QTest::keyClicks(child<QLineEdit>(&login, QStringLiteral("edtPassword")), password);
    QTest::mouseClick(child<QPushButton>(&login, QStringLiteral("btnLogin")), Qt::LeftButton);
}

void chooseItem(RadioGroup* group, const QString& item) {
    // Each radio button is found by an object name equal to its caption, such as "15 seconds".
    auto* button = child<QRadioButton>(group, item);
    // On the mark: a click beside a short caption misses the button.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

MainWindow& startWithEmployees(TestProgram& program) {
    // Two employees are added before the log-in.
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bob"), QStringLiteral("Ray"));
    return program.startLoggedIn();
}

// A one-page report with nothing on it, for the preview's dialogs.
class BlankReport : public PagedReport {
public:
    QString title() const override { return QStringLiteral("Blank"); }
    int pageCount() const override { return 1; }
    int rowCount() const override { return 0; }
    QMap<QString, QString> values() const override { return {}; }
    QPageLayout pageLayout() const override { return m_layout; }
    void setPageLayout(const QPageLayout& layout) override { m_layout = layout; }
    void paintPage(QPainter&, int) const override {}
    QStringList pageText(int) const override { return {}; }

private:
    // Letter, portrait, no margins, until setPageLayout replaces it.
    QPageLayout m_layout{QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()};
};

} // namespace

class InactivityLockTest : public QObject {
    Q_OBJECT

private slots:
    void loadingChoosesItemsAndArms_data();
    void loadingChoosesItemsAndArms();
    void setStoresTheChoices_data();
    void setStoresTheChoices();
    void inputRestartsTheCount_data();
    void inputRestartsTheCount();
    void lockFollowsTheStoredSwitch_data();
    void lockFollowsTheStoredSwitch();
    void renewedLogInShowsTheWindowAsLeft();
    void cancelOrCloseEndsTheProgram_data();
    void cancelOrCloseEndsTheProgram();
    void waitingMessageBoxIsVeiledNotAnswered();
    void passwordIsMaskedWhenTheLockComes();
    void previewDialogsAreOursAndCovered_data();
    void previewDialogsAreOursAndCovered();
};

void InactivityLockTest::loadingChoosesItemsAndArms_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("timeItem");
    QTest::addColumn<int>("switchItem");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("armed");
    // Each row gives the stored values, the expected item of each radio group, the interval and
    // whether the timer is armed. A time stored as text, like '7200000', still picks its item.
    QTest::newRow("30 minutes, on") << "1800000, 'True'" << 2 << 0 << 1800000 << true;
    QTest::newRow("15 seconds, off") << "15000, 'False'" << 5 << 1 << 15000 << false;
    QTest::newRow("2 hours as text, on") << "'7200000', 'True'" << 4 << 0 << 7200000 << true;
    // A time matching no item selects nothing and falls back to 25000 ms. An empty switch selects
    // nothing but still arms the timer.
    QTest::newRow("odd time, empty switch") << "12345, NULL" << -1 << -1 << 25000 << true;
    // Only 'False' disarms. An unknown switch text like 'Yes' selects no item but leaves the timer
    // armed.
    QTest::newRow("unknown switch") << "900000, 'Yes'" << 1 << -1 << 900000 << true;
    // With no Timer row at all, the defaults are the same as for an unknown time: 25000 ms, armed.
    QTest::newRow("no row") << "" << -1 << -1 << 25000 << true;
}

void InactivityLockTest::loadingChoosesItemsAndArms() {
    QFETCH(QString, row);
    QFETCH(int, timeItem);
    QFETCH(int, switchItem);
    QFETCH(int, interval);
    QFETCH(bool, armed);
    TestProgram program;
    program.createDatabase();
    storeTimerRow(program, row);
    // The program is started without the employee set-up, and the check is made straight after
    // loading.
    MainWindow& main = program.start().mainWindow();
    auto& tab = main.workspace().tab<SetupTab>();
    QCOMPARE(tab.RadioGroup12->itemIndex(), timeItem);
    QCOMPARE(tab.OnOffTimer->itemIndex(), switchItem);
    QCOMPARE(main.IdleTimer1->interval(), interval);
    QCOMPARE(main.IdleTimer1->isArmed(), armed);
    // A loaded timer counts exactly when it is armed.
    QCOMPARE(main.IdleTimer1->isCounting(), armed);
    // Loading the timer settings leaves query 22 closed and raises no error.
    QVERIFY(!main.workspace().query(22).isOpen());
    QVERIFY(program.messages.errors().isEmpty());
}

void InactivityLockTest::setStoresTheChoices_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("time"); // item clicked, or none
    QTest::addColumn<QString>("onOff");
    // The expected result is "ShutoffTime|AutoShutoff", with an empty switch shown as nothing
    // after the bar.
    QTest::addColumn<QString>("stored");
    QTest::newRow("both chosen") << "1800000, 'True'"
                                 << "15 seconds"
                                 << "Off"
                                 << "15000|False";
    // A time left unchosen keeps the stored value: 3600000 stays while the switch turns to True.
    QTest::newRow("only the switch") << "3600000, 'False'" << QString() << "On"
                                     << "3600000|True";
    // With nothing chosen, Set writes back what was there, 12345 and NULL.
    QTest::newRow("nothing chosen") << "12345, NULL" << QString() << QString() << "12345|";
    // Set fills an empty table with one row: "10 Minutes" is stored as 600000.
    QTest::newRow("empty table") << ""
                                 << "10 Minutes"
                                 << "On"
                                 << "600000|True";
}

void InactivityLockTest::setStoresTheChoices() {
    QFETCH(QString, row);
    QFETCH(QString, time);
    QFETCH(QString, onOff);
    QFETCH(QString, stored);
    TestProgram program;
    program.createDatabase();
    storeTimerRow(program, row);
    MainWindow& main = startWithEmployees(program);
    chooseTab(main.PageControl1, kSetupTab);
    auto& tab = main.workspace().tab<SetupTab>();
    // The timer's state before Set is kept, to show afterwards that Set did not change it.
    const int interval = main.IdleTimer1->interval();
    const bool armed = main.IdleTimer1->isArmed();
    program.messages.clear();

    // Opens the time choices. TimerPanel must still be visible at the end.
    QTest::mouseClick(tab.ShutdownTime, Qt::LeftButton);
    if (!time.isEmpty())
        chooseItem(tab.RadioGroup12, time);
    if (!onOff.isEmpty())
        chooseItem(tab.OnOffTimer, onOff);
    QTest::mouseClick(tab.btnSetTimer, Qt::LeftButton);

    QCOMPARE(program.messages.texts(),
             QStringList{QStringLiteral(
                 "In Activity Timer Set - settings will take place at next reboot.")});
    // Set leaves exactly one row, replacing the stored one rather than adding a second.
    QCOMPARE(program.scalar(QStringLiteral("SELECT count(*) FROM Timer")).toLongLong(), 1);
    QCOMPARE(program
                 .scalar(QStringLiteral(
                     "SELECT ShutoffTime || '|' || COALESCE(AutoShutoff, '') FROM Timer"))
                 .toString(),
             stored);
    // The time is stored as an integer, not as text.
    QCOMPARE(program.scalar(QStringLiteral("SELECT ShutoffTime FROM Timer")).typeId(),
             QMetaType::LongLong);
    // The running timer waits for the next start.
    QCOMPARE(main.IdleTimer1->interval(), interval);
    // Set does not arm or disarm the timer that is already running.
    QCOMPARE(main.IdleTimer1->isArmed(), armed);
    QVERIFY(tab.TimerPanel->isVisible());
}

void InactivityLockTest::inputRestartsTheCount_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("inLoginWindow");
    QTest::newRow("key") << "key" << false;
    QTest::newRow("mouse move") << "move" << false;
    QTest::newRow("mouse click") << "click" << false;
    // The login window is another window of the program, so input there must restart the count
    // too.
    QTest::newRow("key in another window") << "key" << true;
    QTest::newRow("composed text") << "composed" << false;
    QTest::newRow("composed text in another window") << "composed" << true;
}

void InactivityLockTest::inputRestartsTheCount() {
    QFETCH(QString, input);
    QFETCH(bool, inLoginWindow);
    TestProgram program;
    program.createDatabase();
    MainWindow& main = startWithEmployees(program);
    QWidget* target = &main;
    if (inLoginWindow) {
        target = &program.program().login();
        // The login window is shown here only to take input. No lock is involved.
        target->show();
    }
    // Input can only be delivered to a window that is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(target));
    IdleTimer& timer = *main.IdleTimer1;
    // After 400 ms of waiting, at least 300 ms must be gone from the 60000 ms count. The input
    // must then bring it back above 59850.
    constexpr int kInterval = 60000;
    timer.setInterval(kInterval);
    QTest::qWait(400);
    QVERIFY(timer.remainingTime() <= kInterval - 300);

    // As the platform delivers input: to the window.
    QWindow* window = target->windowHandle();
    // A point just inside the target's lower-right corner, for the mouse cases.
    const QPoint inside(target->width() - 3, target->height() - 3);
    if (input == QLatin1String("key"))
        QTest::keyClick(window, Qt::Key_Shift);
    else if (input == QLatin1String("move"))
        QTest::mouseMove(window, inside);
    else if (input == QLatin1String("composed")) {
        // An input method hands composed text to the focused box, not to the window.
        auto* box = child<QLineEdit>(target, inLoginWindow ? QStringLiteral("edtUsername")
                                                           : QStringLiteral("TermReason"));
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("\u00e9"));
        QCoreApplication::sendEvent(box, &composed);
        // Confirms the composed text reached the box, so the check below is about an input that
        // actually happened.
        QVERIFY(box->text().endsWith(QStringLiteral("\u00e9")));
    } else
        QTest::mouseClick(window, Qt::LeftButton, {}, inside);
    // The input kind is printed, so the failing case is named.
    QVERIFY2(timer.remainingTime() > kInterval - 150, qPrintable(input));
    QVERIFY(main.isVisible());
}

void InactivityLockTest::lockFollowsTheStoredSwitch_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("locks");
    QTest::newRow("on") << "15000, 'True'" << true;
    QTest::newRow("off") << "15000, 'False'" << false;
    // Only 'False' stops the lock. An empty switch locks like 'True'.
    QTest::newRow("empty switch") << "15000, NULL" << true;
}

void InactivityLockTest::lockFollowsTheStoredSwitch() {
    QFETCH(QString, row);
    QFETCH(bool, locks);
    TestProgram program;
    program.createDatabase();
    storeTimerRow(program, row);
    MainWindow& main = startWithEmployees(program);
    // The stored 15000 ms is loaded, then shortened to 100 ms so the test need not wait 15
    // seconds.
    QCOMPARE(main.IdleTimer1->interval(), 15000);
    main.IdleTimer1->setInterval(100);
    if (locks) {
        // The lock hides the main window and shows the login window modally.
        QTRY_VERIFY_WITH_TIMEOUT(!main.isVisible(), 5000);
        QVERIFY(program.program().login().isVisible());
        QVERIFY(program.program().login().isModal());
    } else {
        // 600 ms is six 100 ms intervals with no lock. A switched-off timer does not count at all.
        QTest::qWait(600);
        QVERIFY(main.isVisible());
        QVERIFY(!main.IdleTimer1->isCounting());
        QVERIFY(!program.program().login().isVisible());
    }
}

void InactivityLockTest::renewedLogInShowsTheWindowAsLeft() {
    TestProgram program;
    program.createDatabase();
    MainWindow& main = startWithEmployees(program);
    LoginWindow& login = program.program().login();
    Workspace& ws = main.workspace();
    chooseTab(main.PageControl1, kSetupTab);
    auto& tab = ws.tab<SetupTab>();
    // The employee in ID box 1 after start, 1002, must be there again after the renewed log-in.
    const QString employee = ws.idBox(1)->text();
    QCOMPARE(employee, QStringLiteral("1002"));

    // Unsaved work: a grid edit, a choice not yet set, text typed on another tab.
    QTest::mouseClick(tab.btnOpenPassChange, Qt::LeftButton);
    Dataset& accounts = ws.query(22);
    QVERIFY(tab.DBGrid9->model()->setData(tab.DBGrid9->model()->index(0, 1),
                                          QStringLiteral("Pending Name")));
    QTest::mouseClick(tab.ShutdownTime, Qt::LeftButton);
    chooseItem(tab.RadioGroup12, QStringLiteral("15 seconds"));
    auto* typed = child<QLineEdit>(&main, QStringLiteral("TermReason"));
    typed->setText(QStringLiteral("Half typed"));
    program.messages.clear();

    // A short interval brings the lock. Messages were cleared so that nothing shown during the
    // lock goes unnoticed.
    main.IdleTimer1->setInterval(150);
    QTRY_VERIFY_WITH_TIMEOUT(!main.isVisible(), 5000);
    QVERIFY(login.isVisible());
    QVERIFY(login.isModal());
    // The timer is disarmed while locked. The 400 ms wait below shows that no second lock follows.
    QVERIFY(!main.IdleTimer1->isArmed());
    QTest::qWait(400); // disarmed: no second lock, nothing shown
    QVERIFY(program.messages.texts().isEmpty());

    // A wrong password leaves the program locked.
    typeLogIn(login, QStringLiteral("admin"), QStringLiteral("wrong"));
    QVERIFY(!main.isVisible());
    QVERIFY(login.isVisible());
    QVERIFY(login.connection().transactionActive()); // the check started it again
    child<QLineEdit>(&login, QStringLiteral("edtUsername"))->clear();
    program.messages.clear();
    // The user name was cleared because keyClicks adds to its text. The test expects the password
    // box to be empty again after the failed check.
    typeLogIn(login, QStringLiteral("admin"), QStringLiteral("walnut784"));

    // The message text, trailing space included, is what the successful log-in shows.
    QCOMPARE(program.messages.texts(), QStringList{QStringLiteral("Valid Password ")});
    QVERIFY(main.isVisible());
    QVERIFY(!login.isVisible());
    QVERIFY(!login.isModal());
    // A successful log-in ends the login connection's transaction, unlike the failed try above.
    QVERIFY(!login.connection().transactionActive());
    // Everything is as it was left: the tab, the employee, the open panel, the pending grid edit,
    // the chosen time item (5, "15 seconds") and the typed text.
    QCOMPARE(main.PageControl1->currentWidget(), &tab);
    QCOMPARE(ws.idBox(1)->text(), employee);
    QVERIFY(tab.TimerPanel->isVisible());
    QVERIFY(accounts.isOpen());
    QVERIFY(accounts.hasPendingUpdates());
    QCOMPARE(tab.DBGrid9->model()->index(0, 1).data().toString(), QStringLiteral("Pending Name"));
    QCOMPARE(tab.RadioGroup12->itemIndex(), 5);
    QCOMPARE(typed->text(), QStringLiteral("Half typed"));
    // The timer is armed again with the same 150 ms interval, so the next idle time locks again.
    QVERIFY(main.IdleTimer1->isArmed());
    QCOMPARE(main.IdleTimer1->interval(), 150);

    // Armed again: the next idle time locks again.
    QTRY_VERIFY_WITH_TIMEOUT(!main.isVisible(), 5000);
    QVERIFY(login.isVisible());
}

void InactivityLockTest::cancelOrCloseEndsTheProgram_data() {
    QTest::addColumn<bool>("viaClose");
    QTest::addColumn<QString>("message");
    // Each way out of the lock shows its own message, as written here.
    QTest::newRow("cancel") << false << "Quitting - Your Data is Secured";
    QTest::newRow("close box") << true << "Closing all proceeses - Data Secured";
}

void InactivityLockTest::cancelOrCloseEndsTheProgram() {
    QFETCH(bool, viaClose);
    QFETCH(QString, message);
    TestProgram program;
    program.createDatabase();
    MainWindow& main = startWithEmployees(program);
    LoginWindow& login = program.program().login();
    main.IdleTimer1->setInterval(100);
    QTRY_VERIFY_WITH_TIMEOUT(login.isVisible(), 5000);
    program.messages.clear();
    if (viaClose)
        login.close();
    else
        QTest::mouseClick(child<QPushButton>(&login, QStringLiteral("CancelLogin")),
                          Qt::LeftButton);
    QCOMPARE(program.messages.texts(), QStringList{message});
    // Exactly one request to end the program, whichever way the login window was left.
    QCOMPARE(program.endRequests, 1);
    QVERIFY(!main.isVisible());
}

// A box that waits for its answer when the lock comes is still waiting afterwards: veiled while
// locked, never taken as answered.
void InactivityLockTest::waitingMessageBoxIsVeiledNotAnswered() {
    TestProgram program;
    program.createDatabase();
    MainWindow& main = startWithEmployees(program);
    LoginWindow& login = program.program().login();
    // confirm blocks in its own event loop until answered, so the steps below run from a polling
    // timer inside that loop.
    ModalMessages boxes;
    bool answered = false;
    bool yes = false;
    QStringList failures;
    // Failures are collected and compared once the box has returned, so each missed expectation is
    // named.
    auto expect = [&failures](bool condition, const char* what) {
        if (!condition)
            failures << QString::fromLatin1(what);
    };
    auto openBox = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                return box;
        return static_cast<QMessageBox*>(nullptr);
    };

    // Stage 0 waits for the box and then shortens the timer. Stage 1 waits for the lock, checks
    // the veil, logs in and answers. Stage 2 means the lock path was taken.
    int stage = 0;
    QTimer driver;
    driver.setInterval(20);
    connect(&driver, &QTimer::timeout, this, [&] {
        QMessageBox* box = openBox();
        if (stage == 0 && box) {
            main.IdleTimer1->setInterval(150);
            stage = 1;
        } else if (stage == 1 && !main.isVisible()) {
            stage = 2;
            expect(login.isVisible() && login.isModal(), "login shown modally");
            expect(box && box->isVisible(), "box left open");
            auto* veil = box ? box->findChild<QWidget*>(QStringLiteral("LockVeil")) : nullptr;
            // The veil must cover the whole box, matching its rect.
            expect(veil && veil->isVisible() && veil->geometry() == box->rect(), "box veiled");
            typeLogIn(login, QStringLiteral("admin"), QStringLiteral("walnut784"));
            // A long interval after the log-in keeps a second lock away while the box is answered.
            main.IdleTimer1->setInterval(60000);
            expect(main.isVisible(), "main shown again");
            expect(!answered, "box not answered by the lock");
            box = openBox();
            expect(box && !box->findChild<QWidget*>(QStringLiteral("LockVeil")), "veil gone");
            if (box)
                box->button(QMessageBox::Yes)->click();
        }
    });
    driver.start();
    // The zero-delay timer starts confirm only once QTRY_VERIFY below is spinning events. answered
    // is set only when confirm returns.
    QTimer::singleShot(0, this, [&] {
        yes = boxes.confirm(QStringLiteral("Delete Record"),
                            QStringLiteral("Are you sure you want to delete this record?"));
        answered = true;
    });
    // Ten seconds at most for the whole lock and log-in round.
    QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
    driver.stop();
    QCOMPARE(failures, QStringList());
    QCOMPARE(stage, 2);
    // The Yes click after the log-in is the answer confirm returns.
    QVERIFY(yes);
}

// The last log-in showed the password in clear; the lock's login window masks it again.
void InactivityLockTest::passwordIsMaskedWhenTheLockComes() {
    TestProgram program;
    program.createDatabase();
    MainWindow& main = startWithEmployees(program);
    LoginWindow& login = program.program().login();
    auto* password = child<QLineEdit>(&login, QStringLiteral("edtPassword"));
    // The 100 ms interval stays in force, so the lock comes again right after the log-in below.
    main.IdleTimer1->setInterval(100);
    QTRY_VERIFY_WITH_TIMEOUT(login.isVisible(), 5000);
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // SpeedButton1 shows the password in clear.
    QTest::mouseClick(child<QAbstractButton>(&login, QStringLiteral("SpeedButton1")),
                      Qt::LeftButton);
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    typeLogIn(login, QStringLiteral("admin"), QStringLiteral("walnut784"));
    QVERIFY(main.isVisible());

    QTRY_VERIFY_WITH_TIMEOUT(login.isVisible(), 5000);
    // The next lock's login window masks the password again.
    QCOMPARE(password->echoMode(), QLineEdit::Password);
}

void InactivityLockTest::previewDialogsAreOursAndCovered_data() {
    QTest::addColumn<QString>("button");
    // The object names of the preview's two tool buttons.
    QTest::newRow("print") << "printButton";
    QTest::newRow("page setup") << "pageSetupButton";
}

// The preview's print and page-setup dialogs are windows of ours: input in them counts as
// activity, and the lock veils them and blocks them until a new log-in.
void InactivityLockTest::previewDialogsAreOursAndCovered() {
    QFETCH(QString, button);
    TestProgram program;
    program.createDatabase();
    MainWindow& main = startWithEmployees(program);
    LoginWindow& login = program.program().login();
    // The preview needs a report to show. The blank one is enough for its dialogs.
    BlankReport report;
    ReportPreview preview(report, program.messages, program.files, &main);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    main.IdleTimer1->setInterval(60000);

    QStringList failures;
    auto expect = [&failures](bool condition, const char* what) {
        if (!condition)
            failures << QString::fromLatin1(what);
    };
    // Finds whichever of the two dialogs is open as a top-level window.
    auto openDialog = []() -> QDialog* {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() &&
                (qobject_cast<QPrintDialog*>(window) || qobject_cast<QPageSetupDialog*>(window)))
                return static_cast<QDialog*>(window);
        return nullptr;
    };
    // A Shift key is sent every 50 ms for more than twice this interval. Without input, the lock
    // would have come in that time.
    constexpr int kInterval = 1500;
    int stage = 0;
    QElapsedTimer typing;
    QTimer driver;
    driver.setInterval(50);
    connect(&driver, &QTimer::timeout, this, [&] {
        QDialog* dialog = openDialog();
        // Stage 0 sees the dialog open. Stage 1 types in it. Stage 2 waits for the lock, checks it
        // and logs in. Stage 3 means every step ran.
        if (stage == 0 && dialog) {
            // Qt's own dialog: a window of widgets, not an empty shell over a native one.
            expect(!dialog->findChildren<QAbstractButton*>().isEmpty(), "dialog of Qt's widgets");
            main.IdleTimer1->setInterval(kInterval);
            typing.start();
            stage = 1;
        } else if (stage == 1 && dialog) {
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Shift);
            expect(main.isVisible(), "input in the dialog keeps the lock away");
            if (typing.elapsed() > 2 * kInterval) {
                // Typing stops and the interval is shortened, so the lock comes while the dialog
                // is still open.
                main.IdleTimer1->setInterval(150);
                stage = 2;
            }
        } else if (stage == 2 && !main.isVisible()) {
            expect(login.isVisible() && login.isModal(), "login shown modally");
            expect(dialog && dialog->isVisible(), "dialog left open");
            auto* veil = dialog ? dialog->findChild<QWidget*>(QStringLiteral("LockVeil")) : nullptr;
            expect(veil && veil->isVisible(), "dialog veiled");
            // While locked, the login window is the active modal widget, so the dialog takes no
            // input.
            expect(dialog && QApplication::activeModalWidget() == &login, "dialog blocked");
            typeLogIn(login, QStringLiteral("admin"), QStringLiteral("walnut784"));
            // The long interval after the log-in keeps a second lock away before the dialog is
            // closed.
            main.IdleTimer1->setInterval(60000);
            expect(main.isVisible(), "main shown again");
            expect(dialog && !dialog->findChild<QWidget*>(QStringLiteral("LockVeil")), "veil gone");
            stage = 3;
            // Rejecting the dialog lets the button click below return.
            if (dialog)
                dialog->reject();
        }
    });
    driver.start();
    // After 20 seconds the fallback records the stage reached and rejects the dialog, so a stalled
    // run ends instead of hanging.
    QTimer fallback;
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, this, [&] {
        failures << QStringLiteral("timed out at stage %1").arg(stage);
        if (QDialog* dialog = openDialog())
            dialog->reject();
    });
    fallback.start(20000);
    // The dialog's own event loop runs the driver while this click waits.
    QTest::mouseClick(child<QToolButton>(&preview, button), Qt::LeftButton); // returns when closed
    driver.stop();
    QCOMPARE(failures, QStringList());
    QCOMPARE(stage, 3);
    // No error message is shown in any of the steps.
    QCOMPARE(program.messages.errors(), QStringList());
}

QTEST_MAIN(InactivityLockTest)
#include "tst_inactivitylock.moc"
