// The "Setup System" tab: login accounts in the grid, adding and deleting accounts, the help.
#include "access/SetupTab.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/PasswordHash.h"
#include "store/ServerLink.h"
#include "support/Clerk.h"
#include "ui/DataGrid.h"
#include "ui/DatasetModel.h"
#include "ui/PageControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <sqlite3.h>

namespace {

// Model column of UserPass in the accounts grid.
constexpr int kPasswordColumn = 3;

// Accounts after the administrator: user names u2, u3, ... with plain-text passwords p2, p3, ...
void addAccounts(TestProgram& program, const QStringList& userIds) {
    // Numbering follows position, not the given UserID: for {"3", "4"} the rows are Person 2/u2/p2
    // and Person 3/u3/p3, and the passwords are stored as plain text.
    for (int i = 0; i < userIds.size(); ++i)
        program.exec(QStringLiteral("INSERT INTO Setup (UserID, RealName, UserName, UserPass) "
                                    "VALUES (?, ?, ?, ?)"),
                     {userIds.at(i), QStringLiteral("Person %1").arg(i + 2),
                      QStringLiteral("u%1").arg(i + 2), QStringLiteral("p%1").arg(i + 2)});
}

// Adds one employee, logs in and chooses Setup System, then clears messages so each test sees only
// its own; the Clerk is used only for these steps, and the tab is used after it goes.
SetupTab& openSetupTab(TestProgram& program) {
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    Clerk clerk(program);
    clerk.startLoggedIn();
    clerk.chooseTab(QStringLiteral("Setup System"));
    program.messages.clear();
    return clerk.ws->tab<SetupTab>();
}

// User names in insertion order joined with commas, e.g. "admin,u2".
QString userNames(TestProgram& program) {
    return program.joined(QStringLiteral("SELECT UserName FROM Setup ORDER BY rowid"));
}

// Opens the cell's editor as a double-click does and returns it.
QLineEdit* openEditor(DataGrid* grid, int row, int column) {
    // The first click makes the cell current and the double click then opens its editor.
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // A closed editor lingers hidden until deleted.
    for (QLineEdit* editor : grid->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible())
            return editor;
    // Null when no editor opened, which callers check with QVERIFY.
    return nullptr;
}

// Replaces the cell's text with the given text and commits it with Return, leaving the edit
// pending in the dataset until saved.
void typeIntoCell(DataGrid* grid, int row, int column, const QString& text) {
    QLineEdit* editor = openEditor(grid, row, column);
    QVERIFY(editor);
    editor->clear();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits the editor's data once the key is done
}

// Another program holds the accounts: on a file it writes (its write lock taken), on a server
// another desk holds their rows. A delete waits for it, then fails as busy.
class AccountsHeld {
public:
    // On a server it opens a transaction and locks every Setup row with FOR UPDATE through
    // program.exec.
    explicit AccountsHeld(TestProgram& program)
        : m_program(program) {
        if (TestProgram::onServer()) {
            program.exec(QStringLiteral("BEGIN"));
            program.exec(QStringLiteral("SELECT UserID FROM Setup FOR UPDATE"));
            // Returns early, so m_db stays null on a server and release() takes the server branch.
            return;
        }
        // On a file it opens a separate SQLite connection to the same database file.
        sqlite3_open(program.databasePath().toUtf8().constData(), &m_db);
        // BEGIN IMMEDIATE takes the write lock at once, so another writer to the file waits and
        // then gets SQLITE_BUSY until the rollback.
        QCOMPARE(sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Releases in the destructor as well, so the lock is dropped even when a check fails part way
    // through.
    ~AccountsHeld() { release(); }
    // May be called twice: on a server m_released stops a second ROLLBACK, and on a file m_db is
    // set null after closing.
    void release() {
        if (TestProgram::onServer()) {
            if (!m_released)
                m_program.exec(QStringLiteral("ROLLBACK"));
        } else if (m_db) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_db);
            m_db = nullptr;
        }
        m_released = true;
    }
    // The busy text comes from the backend in use, so the expected error matches on a file as well
    // as on a server.
    static QString busyMessage() {
        return TestProgram::onServer() ? ServerLink::busyMessage() : Connection::busyMessage();
    }

private:
    // Kept for the server branch, which rolls back through the program.
    TestProgram& m_program;
    // Used only on a file; null on a server and after release.
    sqlite3* m_db = nullptr;
    // Read only in the server branch of release.
    bool m_released = false;
};

// Model columns for Role and SeesSSN, right after UserPass.
constexpr int kRoleColumn = 4;
constexpr int kSeesColumn = 5;

// One "UserName Role SeesSSN" entry per account in insertion order, e.g. "admin Administrator 1,u2
// Clerk 0".
QString rolesAndSight(TestProgram& program) {
    return program.joined(QStringLiteral(
        "SELECT UserName || ' ' || Role || ' ' || SeesSSN FROM Setup ORDER BY rowid"));
}

// Restarts the program and logs in with a new Clerk, so the result depends on what is stored, not
// on what the grid holds.
bool logsIn(TestProgram& program, const QString& user, const QString& password) {
    program.stop();
    program.start().show();
    return Clerk(program).logIn(user, password);
}

} // namespace

// Each _data slot supplies the rows for the test slot of the same name.
class SetupTabTest : public QObject {
    Q_OBJECT

private slots:
    void panelsFollowTheButtons_data();
    void panelsFollowTheButtons();
    void addAccount_data();
    void addAccount();
    void gridPasswordIsHashedAndNeverShown_data();
    void gridPasswordIsHashedAndNeverShown();
    void changeSavesGridEdits_data();
    void changeSavesGridEdits();
    void changeIsGuardedByTheShownAccount_data();
    void changeIsGuardedByTheShownAccount();
    void deleteAccount_data();
    void deleteAccount();
    void deleteRepeatedAfterBusy();
    void addAccountStoresRoleAndSight_data();
    void addAccountStoresRoleAndSight();
    void gridEditsRoleAndSight();
    void lastAdministratorIsKept_data();
    void lastAdministratorIsKept();
};

// Each row lists buttons clicked in order and the widgets that must then be visible; the rest of
// the five checked must be hidden.
void SetupTabTest::panelsFollowTheButtons_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("at start") << QStringList() << QStringList();
    // One panel serves both changing and deleting accounts.
    QTest::newRow("change or delete") << QStringList{"btnOpenPassChange"} << QStringList{"Panel42"};
    QTest::newRow("add replaces change")
        << QStringList{"btnOpenPassChange", "btnOpenAddNewPass"} << QStringList{"Panel43"};
    // Opening one panel hides the one opened before it, whichever order the three buttons come in.
    QTest::newRow("change replaces timer and add")
        << QStringList{"ShutdownTime", "btnOpenAddNewPass", "btnOpenPassChange"}
        << QStringList{"Panel42"};
    QTest::newRow("timer replaces add")
        << QStringList{"btnOpenAddNewPass", "ShutdownTime"} << QStringList{"TimerPanel"};
    // The help opens beside the timer panel rather than replacing it.
    QTest::newRow("help beside the timer")
        << QStringList{"btnOpenPassChange", "ShutdownTime", "btnHelpPoints"}
        << QStringList{"TimerPanel", "PointsMemo", "btnCloseHelp"};
    QTest::newRow("close help") << QStringList{"btnHelpPoints", "btnCloseHelp"} << QStringList();
    // Each cancel button closes the panel it sits on, and btnShutdown leaves the timer panel
    // hidden.
    QTest::newRow("cancel buttons")
        << QStringList{"btnOpenPassChange", "CancelChange", "btnOpenAddNewPass",
                       "CancelPass",        "ShutdownTime", "btnShutdown"}
        << QStringList();
}

void SetupTabTest::panelsFollowTheButtons() {
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, shown);
    TestProgram program;
    program.createDatabase();
    SetupTab& tab = openSetupTab(program);
    // Buttons are found by object name under the tab.
    for (const QString& name : clicks)
        QTest::mouseClick(child<QPushButton>(&tab, name), Qt::LeftButton);
    // All five widgets are checked in every row, not only those expected visible.
    for (const char* name : {"Panel42", "Panel43", "TimerPanel", "PointsMemo", "btnCloseHelp"})
        QVERIFY2(child<QWidget>(&tab, QString::fromLatin1(name))->isVisible() ==
                     shown.contains(QString::fromLatin1(name)),
                 name);
    QVERIFY(program.messages.texts().isEmpty());

    // The memo must begin with exactly these lines, spelling included; the final empty string is a
    // blank line.
    const QStringList help = {"Are strictly optional and unique to Orveth.",
                              "They are used as a non-baised method to keep",
                              "track of the severtiy of violations over a period ",
                              "of time. The number of points you assign for a",
                              "violations are up to you. For instance, you can ",
                              "assighn .5 ( a 1/2 point ) point for lateness, or",
                              "1 point for failing to call or perhaps 3 points",
                              "for a safety violation. If you dont want to use points,",
                              "the system will default to \"0\".",
                              "You can look at the number of accumulated points",
                              "over a time period for an individual or all employees",
                              "and use it to issue verbal warning, written warnings",
                              "or even discharge. For instance a total of 6 points",
                              "over a 6 month period may result in a verbal warning.",
                              ""};
    // Splitting on newlines turns the memo into one entry per line for comparison.
    const QStringList memo = tab.PointsMemo->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(memo.mid(0, help.size()), help);
    // Exactly one line follows the help text, and only its start is checked.
    QCOMPARE(memo.size(), help.size() + 1);
    QVERIFY(memo.last().startsWith(QLatin1String("Vardeen")));
    QVERIFY(tab.PointsMemo->isReadOnly());
}

// Each row gives the accounts present before the add, whether real text is typed, and whether the
// add succeeds.
void SetupTabTest::addAccount_data() {
    QTest::addColumn<QStringList>("existing"); // UserIDs besides the administrator's
    QTest::addColumn<bool>("typed");           // false: the boxes keep their design texts
    QTest::addColumn<bool>("added");
    // With nothing typed, the design texts are stored as the new account.
    QTest::newRow("design texts as second account") << QStringList() << false << true;
    QTest::newRow("fifth account") << QStringList{"2", "3", "4"} << true << true;
    // The number is the count plus one, even where a deletion left a gap.
    QTest::newRow("number from the count") << QStringList{"3", "4"} << true << true;
    // Five accounts already exist, the administrator plus four, so a sixth is refused.
    QTest::newRow("sixth refused") << QStringList{"2", "3", "4", "5"} << true << false;
}

void SetupTabTest::addAccount() {
    QFETCH(QStringList, existing);
    QFETCH(bool, typed);
    QFETCH(bool, added);
    TestProgram program;
    program.createDatabase();
    addAccounts(program, existing);
    SetupTab& tab = openSetupTab(program);
    // Counts the administrator plus the added accounts, e.g. 3 for {"3", "4"}.
    const int before = int(existing.size()) + 1;

    QTest::mouseClick(tab.btnOpenAddNewPass, Qt::LeftButton);
    QString name = QStringLiteral("Real Name");
    QString user = QStringLiteral("User Name");
    QString password = QStringLiteral("Password");
    QString job = QStringLiteral("Job Title");
    // Each box is cleared of its design text before typing.
    if (typed) {
        name = QStringLiteral("Dana Cruz");
        user = QStringLiteral("dcruz");
        password = QStringLiteral("Tulip-42");
        job = QStringLiteral("Payroll Clerk");
        const QList<QPair<QLineEdit*, QString>> boxes = {{tab.edtRealName, name},
                                                         {tab.edtUserName, user},
                                                         {tab.edtUserPass, password},
                                                         {tab.edtJobTitle, job}};
        for (const auto& [box, text] : boxes) {
            box->clear();
            QTest::keyClicks(box, text);
        }
    }
    // The password box masks what is typed.
    QCOMPARE(tab.edtUserPass->echoMode(), QLineEdit::Password);
    QTest::mouseClick(tab.btnAddNewPass, Qt::LeftButton);

    // Whether or not the add succeeds, the panel closes and the boxes keep their text.
    QVERIFY(!tab.Panel43->isVisible());
    QCOMPARE(tab.edtRealName->text(), name);
    const qint64 rows = program.scalar(QStringLiteral("SELECT count(*) FROM Setup")).toLongLong();
    // Refused: both warning lines appear and the row count is unchanged.
    if (!added) {
        QCOMPARE(program.messages.texts(),
                 (QStringList{"Security Warning - Cant Proceed - No more than 5 People are "
                              "allowed access to records ",
                              "Delete A Record First if you need to add a new one "}));
        QCOMPARE(rows, qint64(before));
        return;
    }
    QCOMPARE(program.messages.texts(), QStringList{"New User and Password Added For " + name});
    QCOMPARE(rows, qint64(before + 1));
    // The password is stored in hash form and verifies against the text typed.
    const QString stored =
        program.scalar(QStringLiteral("SELECT UserPass FROM Setup WHERE UserName = ?"), {user})
            .toString();
    QVERIFY(PasswordHash::isHashForm(stored));
    QVERIFY(PasswordHash::verify(password, stored));
    // UserID is the earlier count plus one: with "2", "3" and "4" present, before is 4 and the new
    // account gets "5".
    QCOMPARE(program
                 .scalar(QStringLiteral("SELECT UserID || '|' || RealName || '|' || JobTitle "
                                        "FROM Setup WHERE UserName = ?"),
                         {user})
                 .toString(),
             QString::number(before + 1) + '|' + name + '|' + job);
}

// Rows: a hashed or plain stored password for admin, and the text typed into the password cell.
void SetupTabTest::gridPasswordIsHashedAndNeverShown_data() {
    QTest::addColumn<bool>("plainStored"); // an older database's plain-text password
    QTest::addColumn<QString>("typed");
    QTest::newRow("hashed, new password") << false << "N3w-pass";
    QTest::newRow("plain text, new password") << true << "Birch 7";
    QTest::newRow("editor left empty") << false << "";
}

void SetupTabTest::gridPasswordIsHashedAndNeverShown() {
    QFETCH(bool, plainStored);
    QFETCH(QString, typed);
    TestProgram program;
    program.createDatabase();
    // Runs before addAccounts, so only the admin row gets the plain password.
    if (plainStored)
        program.exec(QStringLiteral("UPDATE Setup SET UserPass = 'walnut784'"));
    // u2 keeps its plain password p2 and shows that saving touches only the edited row.
    addAccounts(program, {QStringLiteral("2")});
    const QString before =
        program.scalar(QStringLiteral("SELECT UserPass FROM Setup WHERE UserName = 'admin'"))
            .toString();
    SetupTab& tab = openSetupTab(program);
    QTest::mouseClick(tab.btnOpenPassChange, Qt::LeftButton);

    DataGrid* grid = tab.DBGrid9;
    QAbstractItemModel* model = grid->model();
    QCOMPARE(model->rowCount(), 2);
    // Collects titles of visible columns only; hidden columns are skipped.
    QStringList titles;
    for (int column = 0; column < model->columnCount(); ++column)
        if (!grid->isColumnHidden(column))
            titles << model->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(titles,
             (QStringList{"UserID", "RealName", "UserName", "UserPass", "Role", "SeesSSN"}));
    // Every row's password cell must be empty for both display and edit, whatever is stored.
    auto passwordsHidden = [&] {
        for (int row = 0; row < model->rowCount(); ++row)
            for (int role : {Qt::DisplayRole, Qt::EditRole})
                if (!model->index(row, kPasswordColumn).data(role).toString().isEmpty())
                    return false;
        return true;
    };
    QVERIFY(passwordsHidden());

    // The editor opens empty and masked even though a password is stored.
    QLineEdit* editor = openEditor(grid, 0, kPasswordColumn);
    QVERIFY(editor);
    QCOMPARE(editor->echoMode(), QLineEdit::Password);
    QVERIFY(editor->text().isEmpty());
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits the editor's data once the key is done
    QVERIFY(passwordsHidden());
    // An empty editor leaves nothing pending, so no change is saved.
    QCOMPARE(tab.DBGrid9->dataset()->hasPendingUpdates(), !typed.isEmpty());

    // Saves the pending grid edits.
    QTest::mouseClick(tab.ChangePass, Qt::LeftButton);
    QVERIFY(program.messages.texts().isEmpty());
    const QString stored =
        program.scalar(QStringLiteral("SELECT UserPass FROM Setup WHERE UserName = 'admin'"))
            .toString();
    QCOMPARE(model->rowCount(), 2);
    QVERIFY(passwordsHidden());
    // Nothing typed: admin's stored password is exactly as before.
    if (typed.isEmpty()) {
        QCOMPARE(stored, before);
        return;
    }
    // The new password is stored hashed, and the typed text does not appear in the stored value.
    QVERIFY(PasswordHash::isHashForm(stored));
    QVERIFY(!stored.contains(typed));
    // u2's row was not edited, so its plain p2 is left as it was.
    QCOMPARE(program.scalar(QStringLiteral("SELECT UserPass FROM Setup WHERE UserName = 'u2'"))
                 .toString(),
             QStringLiteral("p2"));
    // After a restart the old password fails and the new one logs in.
    QVERIFY(!logsIn(program, QStringLiteral("admin"), QStringLiteral("walnut784")));
    QVERIFY(logsIn(program, QStringLiteral("admin"), typed));
}

// refused: UPDATE on Setup fails with the given text.
void SetupTabTest::changeSavesGridEdits_data() {
    QTest::addColumn<bool>("refused"); // the database refuses every change of an account
    QTest::newRow("saved") << false;
    QTest::newRow("refused") << true;
}

// Typed cell edits stay pending until ChangePass saves them; a refused save must keep them pending
// and leave the store as it was.
void SetupTabTest::changeSavesGridEdits() {
    QFETCH(bool, refused);
    TestProgram program;
    program.createDatabase();
    addAccounts(program, {QStringLiteral("2")});
    // Every update of Setup now fails with "accounts are frozen".
    if (refused)
        program.refuse(QStringLiteral("Setup"), QStringLiteral("UPDATE"),
                       QStringLiteral("accounts are frozen"));
    SetupTab& tab = openSetupTab(program);
    QTest::mouseClick(tab.btnOpenPassChange, Qt::LeftButton);
    // Edits u2's row: column 1 is RealName and column 2 UserName.
    typeIntoCell(tab.DBGrid9, 1, 1, QStringLiteral("Renamed Person"));
    typeIntoCell(tab.DBGrid9, 1, 2, QStringLiteral("renamed"));
    QTest::mouseClick(tab.ChangePass, Qt::LeftButton);

    QAbstractItemModel* model = tab.DBGrid9->model();
    // The grid shows the typed name whether or not the save succeeded.
    QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("Renamed Person"));
    // Refused: one error built from the refusal text, the edits still pending, the stored names
    // unchanged.
    if (refused) {
        QCOMPARE(program.messages.texts(),
                 QStringList{QStringLiteral("Error saving data: accounts are frozen")});
        QVERIFY(tab.DBGrid9->dataset()->hasPendingUpdates());
        QCOMPARE(userNames(program), QStringLiteral("admin,u2"));
    } else {
        QVERIFY(program.messages.texts().isEmpty());
        QVERIFY(!tab.DBGrid9->dataset()->hasPendingUpdates());
        QCOMPARE(userNames(program), QStringLiteral("admin,renamed"));
        QCOMPARE(program.scalar(QStringLiteral("SELECT RealName FROM Setup WHERE rowid = 2")),
                 QVariant(QStringLiteral("Renamed Person")));
    }
}

// Column 1 is RealName, which the other desk changes; column 2 is UserName, which it leaves alone.
void SetupTabTest::changeIsGuardedByTheShownAccount_data() {
    QTest::addColumn<int>("column"); // of the second account, typed into by the clerk
    QTest::addColumn<bool>("refused");
    QTest::newRow("the field changed meanwhile") << 1 << true;
    QTest::newRow("another field") << 2 << false;
}

// Another desk renames an account the grid shows: the clerk's change of that name is refused
// (and kept in the grid), a change of its user name is stored beside the other's name.
void SetupTabTest::changeIsGuardedByTheShownAccount() {
    QFETCH(int, column);
    QFETCH(bool, refused);
    TestProgram program;
    program.createDatabase();
    addAccounts(program, {QStringLiteral("2")});
    SetupTab& tab = openSetupTab(program);
    QTest::mouseClick(tab.btnOpenPassChange, Qt::LeftButton);
    QAbstractItemModel* model = tab.DBGrid9->model();
    QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("Person 2"));
    // Changed in the store after the grid loaded, so the grid still shows "Person 2".
    program.exec(QStringLiteral("UPDATE Setup SET RealName = 'Other desk' WHERE UserID = '2'"));

    // Both rows type into row 1; only the column differs.
    typeIntoCell(tab.DBGrid9, 1, column, QStringLiteral("typed"));
    QTest::mouseClick(tab.ChangePass, Qt::LeftButton);
    const QString account = program.joined(
        QStringLiteral("SELECT RealName || '|' || UserName FROM Setup WHERE UserID = '2'"));
    // Refused: the connection's changed-meanwhile text follows the save prefix, the edit stays
    // pending, and the other desk's name is kept.
    if (refused) {
        QCOMPARE(program.messages.texts(),
                 QStringList{QStringLiteral("Error saving data: ") +
                             tab.DBGrid9->dataset()->connection().changedMeanwhileMessage()});
        QVERIFY(tab.DBGrid9->dataset()->hasPendingUpdates());
        QCOMPARE(account, QStringLiteral("Other desk|u2"));
    } else {
        QCOMPARE(program.messages.texts(), QStringList());
        QCOMPARE(account, QStringLiteral("Other desk|typed"));
    }
}

// Each row gives the accounts, the row picked, keys pressed afterwards, the answer to the
// confirmation, and the user names left.
void SetupTabTest::deleteAccount_data() {
    QTest::addColumn<QStringList>("existing"); // UserIDs besides the administrator's
    QTest::addColumn<int>("pick");             // grid row clicked
    QTest::addColumn<QList<int>>("keys");      // then pressed in the grid
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("remaining");
    const QList<int> none;
    // The administrator alone cannot be deleted, and no confirmation is asked.
    QTest::newRow("last account") << QStringList() << 0 << none << true << "admin";
    // Row 0 is the administrator, so u2 remains.
    QTest::newRow("first of two") << QStringList{"2"} << 0 << none << true << "u2";
    // Answering no keeps both accounts.
    QTest::newRow("answer no") << QStringList{"2"} << 1 << none << false << "admin,u2";
    // A number given again after a deletion: only the chosen row goes.
    QTest::newRow("shared number") << QStringList{"2", "2"} << 2 << none << true << "admin,u2";
    // The highlighted row goes, however the highlight got there.
    QTest::newRow("down twice") << QStringList{"2", "3"} << 0
                                << QList<int>{Qt::Key_Down, Qt::Key_Down} << true << "admin,u2";
    // With rows admin, u2, u3: two Down presses from row 0 reach u3 and leave "admin,u2", while
    // Down, Down, Up ends on u2 and leaves "admin,u3".
    QTest::newRow("down, down, up")
        << QStringList{"2", "3"} << 0 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << true
        << "admin,u3";
    // Page Down from row 1 moves to the last row, u3.
    QTest::newRow("page down") << QStringList{"2", "3"} << 1 << QList<int>{Qt::Key_PageDown} << true
                               << "admin,u2";
}

// Picks a row, moves the highlight with keys, answers the confirmation, and checks what remains in
// the store and in the grid.
void SetupTabTest::deleteAccount() {
    QFETCH(QStringList, existing);
    QFETCH(int, pick);
    QFETCH(QList<int>, keys);
    QFETCH(bool, answer);
    QFETCH(QString, remaining);
    TestProgram program;
    program.createDatabase();
    addAccounts(program, existing);
    SetupTab& tab = openSetupTab(program);
    QTest::mouseClick(tab.btnOpenPassChange, Qt::LeftButton);
    // Row pick, column 0, as the clerk would click it.
    Clerk(program).pickRow(tab.DBGrid9, pick, 0);
    // PickedCell shows the picked row's UserID: "1" for the administrator, otherwise the matching
    // entry of existing.
    QCOMPARE(tab.PickedCell->text(), pick == 0 ? QStringLiteral("1") : existing.at(pick - 1));
    for (int key : keys)
        QTest::keyClick(tab.DBGrid9, Qt::Key(key));

    // The queued answer replies to the confirmation box.
    program.messages.answers = {answer};
    QTest::mouseClick(tab.DeletePass, Qt::LeftButton);

    QCOMPARE(userNames(program), remaining);
    // Only the administrator exists: one refusal, and the panel closes.
    if (existing.isEmpty()) {
        QCOMPARE(program.messages.texts(),
                 QStringList{QStringLiteral(
                     "YOU CANNOT DELETE THE LAST RECORD - YOU MUST HAVE AT LEAST ONE LOGIN ")});
        QVERIFY(!tab.Panel42->isVisible());
        return;
    }
    // Otherwise the only message is the confirmation, captioned "Delete Record".
    QCOMPARE(program.messages.texts(),
             QStringList{QStringLiteral("Are you sure you want to delete this record?")});
    QCOMPARE(program.messages.entries.first().caption, QStringLiteral("Delete Record"));
    // The grid's rows equal the commas plus one, e.g. "admin,u2" gives 2.
    QCOMPARE(tab.DBGrid9->model()->rowCount(), int(remaining.count(QLatin1Char(',')) + 1));
    QVERIFY(tab.Panel42->isVisible());
}

// A delete refused because the accounts are busy leaves the grid showing them, the chosen one
// highlighted, so the clerk can simply repeat it once the other is done.
void SetupTabTest::deleteRepeatedAfterBusy() {
    // Deletes while another holds the accounts, then again after release, checking that the grid
    // keeps the same row highlighted between the attempts.
    TestProgram program;
    program.createDatabase();
    addAccounts(program, {QStringLiteral("2"), QStringLiteral("3")});
    SetupTab& tab = openSetupTab(program);
    QTest::mouseClick(tab.btnOpenPassChange, Qt::LeftButton);
    // Row 1 is u2, with UserID 2.
    Clerk(program).pickRow(tab.DBGrid9, 1, 0);
    QCOMPARE(tab.PickedCell->text(), QStringLiteral("2"));

    // The lock is taken before the click, so the delete meets it.
    AccountsHeld held(program);
    program.messages.answers = {true};
    QTest::mouseClick(tab.DeletePass, Qt::LeftButton);
    // The confirmation comes first, then the delete fails with the busy text.
    QCOMPARE(
        program.messages.texts(),
        (QStringList{QStringLiteral("Are you sure you want to delete this record?"),
                     QStringLiteral("Error deleting record: ") + AccountsHeld::busyMessage()}));
    // Released before the store is read; all three accounts remain and row 1 is still current.
    held.release();
    QCOMPARE(userNames(program), QStringLiteral("admin,u2,u3"));
    QCOMPARE(tab.DBGrid9->model()->rowCount(), 3);
    QCOMPARE(tab.DBGrid9->currentIndex().row(), 1);

    // The repeated delete needs only the confirmation and removes u2.
    program.messages.clear();
    program.messages.answers = {true};
    QTest::mouseClick(tab.DeletePass, Qt::LeftButton);
    QCOMPARE(program.messages.texts(),
             QStringList{QStringLiteral("Are you sure you want to delete this record?")});
    QCOMPARE(userNames(program), QStringLiteral("admin,u3"));
    QCOMPARE(tab.DBGrid9->model()->rowCount(), 2);
}

// role: the cmbRole item chosen, or -1 to leave the combo as it opens; check: whether SeesSSN is
// ticked.
void SetupTabTest::addAccountStoresRoleAndSight_data() {
    QTest::addColumn<int>("role"); // item of cmbRole chosen, -1: as the panel opens
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("stored");
    // Stored as UserName, Role and SeesSSN: the panel opens on Clerk and unticked.
    QTest::newRow("as the panel opens") << -1 << false << "dcruz Clerk 0";
    QTest::newRow("clerk who sees") << 1 << true << "dcruz Clerk 1";
    QTest::newRow("administrator") << 0 << false << "dcruz Administrator 0";
    QTest::newRow("administrator who sees") << 0 << true << "dcruz Administrator 1";
}

// Adds dcruz with the chosen role and tick, and checks both are stored.
void SetupTabTest::addAccountStoresRoleAndSight() {
    QFETCH(int, role);
    QFETCH(bool, check);
    QFETCH(QString, stored);
    TestProgram program;
    program.createDatabase();
    SetupTab& tab = openSetupTab(program);
    QTest::mouseClick(tab.btnOpenAddNewPass, Qt::LeftButton);
    QCOMPARE(tab.cmbRole->currentText(), QStringLiteral("Clerk"));
    QVERIFY(!tab.chkSeesSSN->isChecked());
    // Only the user name is set; the other boxes keep their design texts, so the message names
    // "Real Name".
    tab.edtUserName->setText(QStringLiteral("dcruz"));
    if (role >= 0)
        tab.cmbRole->setCurrentIndex(role);
    // The click lands 4 pixels from the left edge, half way down the box.
    if (check)
        QTest::mouseClick(tab.chkSeesSSN, Qt::LeftButton, {},
                          QPoint(4, tab.chkSeesSSN->height() / 2));
    QTest::mouseClick(tab.btnAddNewPass, Qt::LeftButton);
    QCOMPARE(program.messages.texts(), QStringList{"New User and Password Added For Real Name"});
    // The administrator's own row comes first, as Administrator with 1.
    QCOMPARE(rolesAndSight(program), "admin Administrator 1," + stored);
}

// Role is chosen and SeesSSN checked in the grid's cells, saved with CHANGE SELECTED CELL.
void SetupTabTest::gridEditsRoleAndSight() {
    TestProgram program;
    program.createDatabase();
    addAccounts(program, {QStringLiteral("2")});
    // u2 starts as a Clerk with SeesSSN 0.
    program.exec(QStringLiteral("UPDATE Setup SET Role = 'Clerk', SeesSSN = 0 WHERE UserID = '2'"));
    SetupTab& tab = openSetupTab(program);
    QTest::mouseClick(tab.btnOpenPassChange, Qt::LeftButton);
    DataGrid* grid = tab.DBGrid9;
    // mid(kRoleColumn, 2) takes the Role and SeesSSN cells of row 1.
    QCOMPARE(Clerk::gridRow(grid, 1).mid(kRoleColumn, 2), (QStringList{"Clerk", "0"}));

    // Opens a cell as openEditor does; these cells open a combo box or check box, found below by
    // object name instead.
    auto openCell = [grid](int row, int column) {
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    // Chooses Administrator in the role cell and commits it with Return.
    openCell(1, kRoleColumn);
    auto* choice = grid->viewport()->findChild<QComboBox*>(QStringLiteral("ChoiceCellEditor"));
    QVERIFY(choice);
    QCOMPARE(choice->currentText(), QStringLiteral("Clerk"));
    choice->setCurrentText(QStringLiteral("Administrator"));
    QTest::keyClick(choice, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Space ticks the box and Return commits it.
    openCell(1, kSeesColumn);
    auto* check = grid->viewport()->findChild<QCheckBox*>(QStringLiteral("CheckCellEditor"));
    QVERIFY(check);
    QVERIFY(!check->isChecked());
    QTest::keyClick(check, Qt::Key_Space);
    QTest::keyClick(check, Qt::Key_Return);
    QCoreApplication::processEvents();
    // The store is unchanged until ChangePass saves the edits.
    QCOMPARE(rolesAndSight(program), QStringLiteral("admin Administrator 1,u2 Clerk 0"));

    // After saving, the store and the grid both show u2 as Administrator with 1.
    QTest::mouseClick(tab.ChangePass, Qt::LeftButton);
    QCOMPARE(program.messages.texts(), QStringList());
    QCOMPARE(rolesAndSight(program), QStringLiteral("admin Administrator 1,u2 Administrator 1"));
    QCOMPARE(Clerk::gridRow(grid, 1).mid(kRoleColumn, 2), (QStringList{"Administrator", "1"}));
}

// otherRole is u2's role; remove deletes the administrator, else the administrator is made a
// Clerk; refused is expected when u2 is not an Administrator.
void SetupTabTest::lastAdministratorIsKept_data() {
    QTest::addColumn<QString>("otherRole"); // of the second account, u2
    QTest::addColumn<bool>("remove");       // delete the administrator, else make it a Clerk
    QTest::addColumn<bool>("refused");
    QTest::newRow("delete the last") << "Clerk" << true << true;
    QTest::newRow("demote the last") << "Clerk" << false << true;
    QTest::newRow("delete one of two") << "Administrator" << true << false;
    QTest::newRow("demote one of two") << "Administrator" << false << false;
}

void SetupTabTest::lastAdministratorIsKept() {
    QFETCH(QString, otherRole);
    QFETCH(bool, remove);
    QFETCH(bool, refused);
    TestProgram program;
    program.createDatabase();
    addAccounts(program, {QStringLiteral("2")});
    // u2 gets the role of the row before the tab opens.
    program.exec(QStringLiteral("UPDATE Setup SET Role = ? WHERE UserID = '2'"), {otherRole});
    // Snapshot of the store, used to show that a refused change left it as it was.
    const QString before = rolesAndSight(program);
    SetupTab& tab = openSetupTab(program);
    QTest::mouseClick(tab.btnOpenPassChange, Qt::LeftButton);
    if (remove) {
        // Row 0 is admin, and the confirmation is answered yes.
        Clerk(program).pickRow(tab.DBGrid9, 0, 0);
        program.messages.answers = {true};
        QTest::mouseClick(tab.DeletePass, Qt::LeftButton);
    } else {
        // The role is set through the model directly, without an editor; setData must accept it.
        QVERIFY(tab.DBGrid9->model()->setData(tab.DBGrid9->model()->index(0, kRoleColumn),
                                              QStringLiteral("Clerk")));
        QTest::mouseClick(tab.ChangePass, Qt::LeftButton);
    }
    // The confirmation is expected only for a delete, followed by the refusal when admin is the
    // last Administrator.
    QStringList messages;
    if (remove)
        messages << QStringLiteral("Are you sure you want to delete this record?");
    // Refused: the store matches the snapshot, and the grid shows admin as Administrator again
    // next to u2's role.
    if (refused) {
        messages << QStringLiteral("The last Administrator cannot be deleted or made a Clerk: "
                                   "make another login an Administrator first. Nothing was "
                                   "changed.");
        QCOMPARE(program.messages.texts(), messages);
        QCOMPARE(rolesAndSight(program), before);
        QCOMPARE(Clerk::gridColumn(tab.DBGrid9, kRoleColumn),
                 (QStringList{"Administrator", otherRole}));
        return;
    }
    // Allowed: a delete leaves only u2, and a demotion leaves admin as a Clerk.
    QCOMPARE(program.messages.texts(), messages);
    QCOMPARE(rolesAndSight(program), remove ? QStringLiteral("u2 Administrator 1")
                                            : QStringLiteral("admin Clerk 1,u2 Administrator 1"));
}

QTEST_MAIN(SetupTabTest)
#include "tst_setuptab.moc"
