// Every change made through the program is recorded in the change log with the change itself;
// the log is verified and shown from the "Database" menu and for the shown employee.
#include "access/SetupTab.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "employee/EditTab.h"
#include "employee/EmployeeTab.h"
#include "related/DependentTab.h"
#include "reporting/ReportOutput.h"
#include "reporting/ReportsTab.h"
#include "store/ChangeLog.h"
#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DateText.h"
#include "support/Clerk.h"
#include "support/QueryPlans.h"
#include "ui/ChangeLogWindow.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/RecordNavigator.h"
#include "ui/Workspace.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Name of the tab that renameOnEditTab and changeLogReadsAsItIsShown show before working on the
// edit tab.
const QString kEditTab = QStringLiteral("Add New or Edit");

// Every log row as "user|action|table|key|employee|field|before|after", in order; none (NULL
// or empty) as "~".
const QString kRows =
    QStringLiteral("SELECT COALESCE(UserName, '~') || '|' || COALESCE(Action, '~') || '|' || "
                   "COALESCE(TableName, '~') || '|' || COALESCE(RecordKey, '~') || '|' || "
                   "COALESCE(NULLIF(IDNumber, ''), '~') || '|' || COALESCE(NULLIF(Field, ''), '~') "
                   "|| '|' || COALESCE(Before, '~') || "
                   "'|' || COALESCE(After, '~') FROM ChangeLog WHERE Seq > %1 ORDER BY Seq");

// A Clerk over a fresh database holding two employees: 1001 Ann Lee at record 1 and 1002 Bob Ray
// at record 2. start() must run before edit, renameOnEditTab or logRows' cut-off are used.
class Program : public Clerk {
public:
    Program() {
        program.createDatabase();
        program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"),
                            QStringLiteral("Lee"));
        program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bob"),
                            QStringLiteral("Ray"));
    }
    // The rows from here on: the log-in's own row is the events' test's concern. A user other
    // than admin is a Clerk of its own.
    void start(const QString& user = QStringLiteral("admin")) {
        // admin comes with the database. Any other name is first added as a Clerk, then logged in.
        if (user == QLatin1String("admin")) {
            startLoggedIn();
        } else {
            program.addAccount(user, QStringLiteral("Clerk"));
            startLoggedInAs(user);
        }
        edit = &ws->tab<EditTab>();
        // Taken after the log-in, so logRows leaves out the log-in's row and everything before it.
        since = lastSeq();
    }
    qint64 lastSeq() {
        // COALESCE gives 0 for an empty log, so since = 0 lets every row through.
        return stored(QStringLiteral("SELECT COALESCE(MAX(Seq), 0) FROM ChangeLog")).toLongLong();
    }
    // The edit tab's write of a new last name for the employee of that record.
    void renameOnEditTab(int record, const QString& lastName) {
        showTab(kEditTab);
        // Goes from the first record with record − 1 clicks on Next: record 1 needs none, record 2
        // needs one.
        click(edit->DBNavigator1->button(RecordNavigator::First));
        for (int r = 1; r < record; ++r)
            click(edit->DBNavigator1->button(RecordNavigator::Next));
        edit->LastName->setText(lastName);
        // Post writes the edited last name; this write is the one the log must record.
        click(edit->Post);
    }
    QStringList logRows() {
        // kRows's %1 becomes since, so only rows with Seq greater than since are read.
        const QString rows = program.joined(kRows.arg(since), QStringLiteral("\n"));
        // Splitting an empty string would give one empty entry, so an empty log gives an empty
        // list.
        return rows.isEmpty() ? QStringList() : rows.split(QLatin1Char('\n'));
    }
    QVariant stored(const QString& sql) { return program.scalar(sql); }

    EditTab* edit = nullptr;
    qint64 since = 0;
};

} // namespace

class RecordingTest : public QObject {
    Q_OBJECT

private slots:
    void editTabChangeIsRecorded();
    void failedChangeRecordsNothing_data();
    void failedChangeRecordsNothing();
    void everyTableRecords_data();
    void everyTableRecords();
    void dependentTabWritesAreRecorded();
    void passwordChangeKeepsNoValues();
    void noAccountRecordsNothing();
    void verifyNamesAlteredRow();
    void employeeChangeLogNewestFirst();
    void wholeChangeLogFilters();
    void changeLogReadsAsItIsShown();
    void eventsAreRecorded_data();
    void eventsAreRecorded();
    void ssNumberChangeKeepsNoValues();
};

void RecordingTest::editTabChangeIsRecorded() {
    Program p;
    p.start(QStringLiteral("jsmith"));
    p.renameOnEditTab(1, QStringLiteral("Raymond"));
    QCOMPARE(p.stored(QStringLiteral("SELECT LastName FROM Employee WHERE RecordNum = 1")),
             QVariant(QStringLiteral("Raymond")));
    // One row: the user, "changed", the table, RecordKey 1 (the rowid), IDNumber 1001, the field,
    // and its before and after values.
    QCOMPARE(p.logRows(), QStringList{"jsmith|changed|Employee|1|1001|LastName|Lee|Raymond"});
    // The row's time text is ChangeLog::timeText of the test clock's now.
    QCOMPARE(p.stored(QStringLiteral("SELECT At FROM ChangeLog")),
             QVariant(ChangeLog::timeText(p.program.clock.now())));
}

void RecordingTest::failedChangeRecordsNothing_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    // The Employee update itself is refused.
    QTest::newRow("change refused") << "Employee"
                                    << "UPDATE";
    // The change succeeds, but writing its log row is refused.
    QTest::newRow("log row refused") << "ChangeLog"
                                     << "INSERT";
}

void RecordingTest::failedChangeRecordsNothing() {
    QFETCH(QString, table);
    QFETCH(QString, event);
    Program p;
    p.start(QStringLiteral("jsmith"));
    // After either refusal the rename must leave Lee in place and add no log row: the change and
    // its log row stand or fall together.
    p.program.refuse(table, event, QStringLiteral("refused by the test"));
    p.program.messages.clear();
    p.renameOnEditTab(1, QStringLiteral("Raymond"));
    QCOMPARE(p.stored(QStringLiteral("SELECT LastName FROM Employee WHERE RecordNum = 1")),
             QVariant(QStringLiteral("Lee")));
    QCOMPARE(p.logRows(), QStringList());
    const QString said = p.texts().join(QLatin1Char('\n'));
    QVERIFY2(said.contains(QLatin1String("refused by the test")), qPrintable(said));
    // When the log's insert was the one refused, the message must also name the change log.
    if (table == QLatin1String("ChangeLog"))
        QVERIFY2(said.contains(QLatin1String("change log")), qPrintable(said));
}

void RecordingTest::everyTableRecords_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("owner");  // the column naming the employee, or empty
    QTest::addColumn<QString>("column"); // the column the test changes
    QTest::newRow("Employee") << "Employee"
                              << "IDNumber"
                              << "LastName";
    QTest::newRow("Dependent") << "Dependent"
                               << "IDQuery"
                               << "ContactFName";
    QTest::newRow("Disipline") << "Disipline"
                               << "IDNumber"
                               << "Reason";
    QTest::newRow("Attendance") << "Attendance"
                                << "EmployeeID"
                                << "Reason";
    QTest::newRow("Promotions") << "Promotions"
                                << "EmployeeID"
                                << "Detail";
    QTest::newRow("EEOC") << "EEOC"
                          << "IDNumber"
                          << "Sex";
    // Setup and Timer rows name no employee, so their log rows show "~" in the employee column.
    QTest::newRow("Setup") << "Setup"
                           << ""
                           << "RealName";
    QTest::newRow("Timer") << "Timer"
                           << ""
                           << "AutoShutoff";
}

// The record write of the program's own connection, as every tab's handlers use it.
void RecordingTest::everyTableRecords() {
    QFETCH(QString, table);
    QFETCH(QString, owner);
    QFETCH(QString, column);
    Program p;
    p.start();
    // The workspace's own connection, which the tabs' handlers write through, so the log's user is
    // the session's account.
    Connection& connection = p.ws->connection;
    // Owned rows get employee 1077; the rest get no employee and expect "~".
    const QString employee = owner.isEmpty() ? QString() : QStringLiteral("1077");
    const QString shownEmployee = owner.isEmpty() ? QStringLiteral("~") : employee;

    Dataset row(connection, QStringLiteral("RecordingTest"));
    row.setSql(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(table));
    row.open();
    row.append();
    row.applyOrDiscard([&] {
        if (!owner.isEmpty())
            row.setField(owner, employee);
        // Employee rows also need RecordNum, here 77.
        if (table == QLatin1String("Employee"))
            row.setField(QStringLiteral("RecordNum"), 77);
        row.setField(column, QStringLiteral("A"));
    });
    // Each step is committed, so add, change and remove reach the log as three separate writes.
    connection.commit();
    // The new row is found by its value 'A' in the changed column; its rowid becomes the log's
    // RecordKey.
    const QString key =
        p.stored(QStringLiteral("SELECT rowid FROM %1 WHERE %2 = 'A'").arg(table, column))
            .toString();
    QVERIFY(!key.isEmpty());

    // Reopens the same row by its rowid, bound as a parameter, to change A to B.
    row.setSql(QStringLiteral("SELECT * FROM %1 WHERE rowid = :key").arg(table));
    row.setParam(QStringLiteral("key"), key.toLongLong());
    row.open();
    row.edit();
    row.applyOrDiscard([&] { row.setField(column, QStringLiteral("B")); });
    connection.commit();

    // Reopened again and removed.
    row.open();
    row.remove();
    row.applyOrDiscard();
    connection.commit();

    // For a Disipline row with key 5 this gives "admin|added|Disipline|5|1077|~|~|~". Add and
    // remove rows carry no field or values; the change row carries the column, A and B.
    const QString at = QStringLiteral("|%1|%2|%3|").arg(table, key, shownEmployee);
    QCOMPARE(p.logRows(),
             (QStringList{"admin|added" + at + "~|~|~", "admin|changed" + at + column + "|A|B",
                          "admin|removed" + at + "~|~|~"}));
}

void RecordingTest::dependentTabWritesAreRecorded() {
    Program p;
    p.program.exec(QStringLiteral("INSERT INTO Dependent (IDQuery, ContactFName, FullName, "
                                  "ContactBirthday, ContactAge) VALUES ('1001', 'Sam', "
                                  "'Sam Hill', '06/02/2000', '77')"));
    p.program.exec(QStringLiteral("INSERT INTO Dependent (IDQuery, ContactFName, FullName, "
                                  "ContactBirthday, ContactAge) VALUES ('1002', 'Eve', "
                                  "'Eve Ray', '05/01/2000', '24')"));
    // Sam's rowid is the RecordKey his log rows must carry.
    const QString sam =
        p.stored(QStringLiteral("SELECT rowid FROM Dependent WHERE IDQuery = '1001'")).toString();
    p.afterEach = Clerk::Settle::Wait;
    p.start();
    auto& tab = p.ws->tab<DependentTab>();
    p.ws->idBox(1)->setText(QStringLiteral("1001"));
    p.chooseTab(QStringLiteral("Dependent and Contact"));
    QCoreApplication::processEvents();

    // Ages on 1 June 2024: Sam is 23, no longer 77; Eve's 24 stands and gives no row.
    p.click(tab.BitBtn13);
    // The age button rewrites stored ages; only Sam's changes (77 to 23), so it is the only row.
    QCOMPARE(p.logRows(), QStringList{"admin|changed|Dependent|" + sam + "|1001|ContactAge|77|23"});

    // Row 0 of the grid for 1001 is Sam; the request button then the delete button remove him.
    p.pickRow(tab.DBGrid3, 0);
    p.click(tab.Request_DeleteD);
    p.click(tab.DeleteDepen);
    // Index 1 follows the age row: Sam's removal, with no field or values.
    QCOMPARE(p.logRows().value(1), "admin|removed|Dependent|" + sam + "|1001|~|~|~");
    // Eve's row remains.
    QCOMPARE(p.stored(QStringLiteral("SELECT count(*) FROM Dependent")).toInt(), 1);
}

void RecordingTest::passwordChangeKeepsNoValues() {
    Program p;
    p.start();
    Dataset accounts(p.ws->connection, QStringLiteral("Accounts"));
    accounts.setSql(QStringLiteral("SELECT * FROM Setup"));
    accounts.open();
    const QString key = QString::number(accounts.rowId());
    accounts.edit();
    accounts.applyOrDiscard([&] {
        accounts.setField(QStringLiteral("UserPass"), QStringLiteral("pbkdf2-sha256$new"));
    });
    p.ws->commit();
    // A password change is logged with its field, but before and after are "~": no hash value is
    // kept.
    QCOMPARE(p.logRows(), QStringList{"admin|password changed|Setup|" + key + "|~|UserPass|~|~"});
}

void RecordingTest::noAccountRecordsNothing() {
    // The store alone (the tools, a connection of a test's own) names no account.
    Program p;
    // A connection of the test's own, not the session's; the write below still lands but names no
    // account, so nothing is logged.
    Connection own(Connection::Mode::Implicit);
    p.program.useDatabase(own);
    own.open();
    Dataset row(own, QStringLiteral("Own"));
    row.setSql(QStringLiteral("SELECT * FROM Employee WHERE RecordNum = 1"));
    row.open();
    row.edit();
    row.applyOrDiscard(
        [&] { row.setField(QStringLiteral("LastName"), QStringLiteral("Raymond")); });
    QCOMPARE(p.stored(QStringLiteral("SELECT LastName FROM Employee WHERE RecordNum = 1")),
             QVariant(QStringLiteral("Raymond")));
    QCOMPARE(p.logRows(), QStringList());
}

void RecordingTest::verifyNamesAlteredRow() {
    Program p;
    p.start();
    p.renameOnEditTab(1, QStringLiteral("Raymond"));
    p.renameOnEditTab(2, QStringLiteral("Rayner"));
    p.renameOnEditTab(1, QStringLiteral("Reed"));
    auto& main = p.program.program().mainWindow();
    p.program.messages.clear();
    main.actionVerifyChangeLog->trigger();
    // The log-in's row and the three renames.
    QCOMPARE(p.texts(), QStringList{"The change log is whole: 4 rows checked."});

    // Updates to the log are blocked by a trigger (ChangeLogKeep on a server, ChangeLogNoUpdate on
    // the file); the test removes it to alter a row.
    if (TestProgram::onServer())
        p.program.exec(QStringLiteral("ALTER TABLE ChangeLog DISABLE TRIGGER ChangeLogKeep"));
    else
        p.program.exec(QStringLiteral("DROP TRIGGER ChangeLogNoUpdate"));
    // Seq 2 is the first rename, Lee to Raymond; its After is changed to Rayman, so verification
    // must name row 2.
    p.program.exec(QStringLiteral("UPDATE ChangeLog SET After = 'Rayman' WHERE Seq = 2"));
    p.program.messages.clear();
    main.actionVerifyChangeLog->trigger();
    const QString said = p.texts().join(QLatin1Char('\n'));
    QVERIFY2(said.contains(QLatin1String("Row 2 does not match")), qPrintable(said));
}

void RecordingTest::employeeChangeLogNewestFirst() {
    Program p;
    p.start();
    p.renameOnEditTab(1, QStringLiteral("Raymond"));
    p.renameOnEditTab(2, QStringLiteral("Rayner"));
    p.renameOnEditTab(1, QStringLiteral("Reed"));
    p.ws->idBox(1)->setText(QStringLiteral("1001"));
    p.chooseTab(QStringLiteral("Employee"));
    auto& tab = p.ws->tab<EmployeeTab>();
    p.click(tab.btnChangeLog);
    auto* window = p.control<ChangeLogWindow>(&tab, QStringLiteral("EmployeeChangeLogWindow"));
    QVERIFY(window->isVisible());
    // 1001's rows are Seq 4 (Raymond to Reed) and Seq 2 (Lee to Raymond), newest first; columns 8
    // and 9 hold before and after.
    QCOMPARE(Clerk::gridColumn(window->grdChangeLog, 0), (QStringList{"4", "2"}));
    QCOMPARE(Clerk::gridColumn(window->grdChangeLog, 8), (QStringList{"Raymond", "Lee"}));
    QCOMPARE(Clerk::gridColumn(window->grdChangeLog, 9), (QStringList{"Reed", "Raymond"}));
    window->close();

    // The employee's rows come from the index on (IDNumber, Seq), in its order; the whole log
    // from the key, in its order.
    const auto plan = [&p](const QString& sql) {
        return (TestProgram::onServer()
                    ? serverQueryPlan(p.program.server(), sql, QStringLiteral("1001"))
                    : queryPlan(p.ws->connection.handle(), sql))
            .join(QStringLiteral("; "));
    };
    // The employee list's plan must use the ChangeLogEmployee index.
    const QString employee = plan(ChangeLogWindow::employeeSql());
    QVERIFY2(employee.contains(QLatin1String("ChangeLogEmployee"), Qt::CaseInsensitive),
             qPrintable(employee));
    const QString whole = plan(ChangeLogWindow::wholeSql(false, false, false, false));
    // Neither plan may sort: "TEMP B-TREE" marks a sort in SQLite's query plan, and "Sort" a sort
    // step in the server's plan.
    for (const QString& steps : {employee, whole})
        QVERIFY2(!steps.contains(QLatin1String("TEMP B-TREE")) &&
                     !steps.contains(QLatin1String("Sort")),
                 qPrintable(steps));
}

void RecordingTest::wholeChangeLogFilters() {
    Program p;
    p.start();
    p.renameOnEditTab(1, QStringLiteral("Raymond"));
    p.renameOnEditTab(2, QStringLiteral("Rayner"));
    auto& main = p.program.program().mainWindow();
    main.actionChangeLog->trigger();
    auto* window = p.control<ChangeLogWindow>(&main, QStringLiteral("ChangeLogWindow"));
    // Row 1 is the log-in's.
    QCOMPARE(Clerk::gridColumn(window->grdChangeLog, 0), (QStringList{"3", "2", "1"}));
    window->edtChangesEmployee->setText(QStringLiteral("1001"));
    p.click(window->btnShowChanges);
    // Only Seq 2 belongs to 1001; Seq 3 is 1002's, and the log-in's row names no employee.
    QCOMPARE(Clerk::gridColumn(window->grdChangeLog, 0), QStringList{"2"});
    window->edtChangesEmployee->clear();
    window->edtChangesAccount->setText(QStringLiteral("nobody"));
    p.click(window->btnShowChanges);
    QCOMPARE(Clerk::gridColumn(window->grdChangeLog, 0), QStringList());
    window->edtChangesAccount->clear();
    const QDate today = p.program.clock.today();
    // A From date two days ahead excludes every row; from yesterday to tomorrow, all three come
    // back.
    window->edtChangesFrom->setText(DateText::usForm(today.addDays(2)));
    p.click(window->btnShowChanges);
    QCOMPARE(Clerk::gridColumn(window->grdChangeLog, 0), QStringList());
    window->edtChangesFrom->setText(DateText::usForm(today.addDays(-1)));
    window->edtChangesTo->setText(DateText::usForm(today.addDays(1)));
    p.click(window->btnShowChanges);
    QCOMPARE(Clerk::gridColumn(window->grdChangeLog, 0), (QStringList{"3", "2", "1"}));
    window->close();
}

// A log longer than the server's pages of keys (1000): the whole log and its filtered lists read
// a screen when shown and every row, newest first, as the grid goes down.
void RecordingTest::changeLogReadsAsItIsShown() {
    Program p;
    // This count hides the namespace's query text of the same name within this test.
    constexpr int kRows = 2500;
    {
        Connection writer(Connection::Mode::Implicit);
        p.program.useDatabase(writer);
        writer.open();
        std::vector<ChangeRow> rows(kRows);
        for (int i = 0; i < kRows; ++i) {
            rows[size_t(i)].user = QStringLiteral("admin");
            rows[size_t(i)].action = QStringLiteral("changed");
            rows[size_t(i)].table = QStringLiteral("Employee");
            // Odd i goes to 1001. With an empty log, row i gets Seq i + 1, so 1001's Seqs are the
            // even ones: i = 1 gives Seq 2.
            rows[size_t(i)].idNumber = i % 2 ? QStringLiteral("1001") : QStringLiteral("1002");
            rows[size_t(i)].field = QStringLiteral("City");
            rows[size_t(i)].after = QString::number(i + 1);
        }
        // Written in one transaction before the start, so these rows precede the log-in's row.
        writer.writeTransaction(
            [&] { ChangeLog::append(writer, p.program.clock.now(), std::move(rows)); });
    }
    p.start();
    auto& main = p.program.program().mainWindow();
    main.actionChangeLog->trigger();
    auto* window = p.control<ChangeLogWindow>(&main, QStringLiteral("ChangeLogWindow"));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    const Dataset* shown = window->grdChangeLog->dataset();
    // Fewer than 200 rows are fetched when the window opens, so the list reads a screen at a time,
    // not all 2500 rows.
    QVERIFY2(shown->fetchedRowCount() < 200, qPrintable(QString::number(shown->fetchedRowCount())));

    QStringList employeeNewestFirst;
    for (int seq = kRows; seq >= 1; --seq) {
        if (seq % 2 == 0)
            employeeNewestFirst << QString::number(seq);
    }
    // Every row stored when the window opened, newest first, none twice: the rows written above
    // and what the start added after them (the file's window may open before the log-in's row).
    const QStringList seqs = Clerk::gridColumn(window->grdChangeLog, 0);
    // The first, newest shown Seq is at least 2500, since the log-in may add rows after the
    // written ones.
    QVERIFY(!seqs.isEmpty() && seqs.first().toLongLong() >= kRows);
    const QString newestFirst = p.program.joined(
        QStringLiteral("SELECT Seq FROM ChangeLog WHERE Seq <= %1 ORDER BY Seq DESC")
            .arg(seqs.first().toLongLong()));
    // The grid, read to its end, must equal every stored Seq up to the first one, in descending
    // order, none twice.
    QCOMPARE(seqs.join(QLatin1Char(',')), newestFirst);
    window->edtChangesEmployee->setText(QStringLiteral("1001"));
    p.click(window->btnShowChanges);
    // Filtered on 1001: the 1250 even Seqs from 2500 down to 2, built above.
    QCOMPARE(Clerk::gridColumn(window->grdChangeLog, 0), employeeNewestFirst);
    window->close();

    p.showTab(kEditTab);
    p.ws->idBox(1)->setText(QStringLiteral("1001"));
    p.chooseTab(QStringLiteral("Employee"));
    auto& tab = p.ws->tab<EmployeeTab>();
    p.click(tab.btnChangeLog);
    auto* employee = p.control<ChangeLogWindow>(&tab, QStringLiteral("EmployeeChangeLogWindow"));
    // The employee's own window lists the same rows in the same order.
    QCOMPARE(Clerk::gridColumn(employee->grdChangeLog, 0), employeeNewestFirst);
    employee->close();
}

void RecordingTest::eventsAreRecorded_data() {
    QTest::addColumn<QString>("event");
    // The rows the event leaves, as logRows() shows them; %1 stands for the account's key, %2
    // for the report's title, %3 for the program's folder.
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("log-in") << "log-in" << QStringList{"admin|logged in|||~|~|~|~"};
    QTest::newRow("refused log-in")
        << "refused log-in"
        << QStringList{"nobody|log-in refused|||~|~|~|~", "admin|logged in|||~|~|~|~"};
    QTest::newRow("back up now") << "back up now"
                                 << QStringList{"admin|backup made|||~|%3/made.DB|~|~"};
    // Into the restored database, whose log the backup's is: the log-in's row, then this one.
    QTest::newRow("restore") << "restore"
                             << QStringList{"admin|backup restored|||~|%3/before.DB|~|~"};
    QTest::newRow("CSV export") << "CSV export"
                                << QStringList{"admin|exported|||~|Employee (DBGrid2)|~|2 rows"};
    QTest::newRow("copy") << "copy" << QStringList{"admin|copied|||~|Employee (DBGrid2)|~|1 row"};
    QTest::newRow("PDF report") << "PDF report"
                                << QStringList{"admin|printed to PDF|||~|%2|~|1 page, 2 rows"};
    QTest::newRow("account added")
        << "account added"
        << QStringList{"admin|added|Setup|%1|~|~|~|~",
                       "admin|account added|Setup|%1|~|UserName|~|dcruz"};
    QTest::newRow("account removed")
        << "account removed"
        << QStringList{"admin|removed|Setup|%1|~|~|~|~",
                       "admin|account removed|Setup|%1|~|UserName|dcruz|~"};
    QTest::newRow("role changed") << "role changed"
                                  << QStringList{
                                         "admin|role changed|Setup|%1|~|Role|Clerk|Administrator"};
}

// Each event leaves its own row, with the account's user name (a refused log-in the one typed),
// and nothing else.
void RecordingTest::eventsAreRecorded() {
    QFETCH(QString, event);
    QFETCH(QStringList, rows);
    // Back up and restore run only on the file.
    if (TestProgram::onServer() &&
        (event == QLatin1String("back up now") || event == QLatin1String("restore")))
        QSKIP("a server is backed up and restored with its own tools");
    Program p;
    const QString folder = QDir::toNativeSeparators(p.program.folder());
    QString key;
    QString title;
    if (event.startsWith(QLatin1String("account")) || event == QLatin1String("role changed")) {
        // For removal and role change, dcruz is inserted by SQL beforehand; for "account added" it
        // is made through the tab.
        if (event != QLatin1String("account added"))
            p.program.exec(QStringLiteral("INSERT INTO Setup (UserID, UserName, Role, SeesSSN) "
                                          "VALUES ('2', 'dcruz', 'Clerk', 0)"));
        p.start();
        p.chooseTab(QStringLiteral("Setup System"));
        auto& tab = p.ws->tab<SetupTab>();
        if (event == QLatin1String("account added")) {
            p.click(tab.btnOpenAddNewPass);
            for (auto* box : {tab.edtRealName, tab.edtUserName, tab.edtUserPass, tab.edtJobTitle})
                box->clear();
            tab.edtRealName->setText(QStringLiteral("Dana Cruz"));
            tab.edtUserName->setText(QStringLiteral("dcruz"));
            tab.edtUserPass->setText(QStringLiteral("Tulip-42"));
            p.click(tab.btnAddNewPass);
        } else {
            p.click(tab.btnOpenPassChange);
            // Row 1 is dcruz; row 0 is admin.
            p.pickRow(tab.DBGrid9, 1);
            if (event == QLatin1String("account removed")) {
                p.program.messages.answers = {true};
                p.click(tab.DeletePass);
            } else {
                // Column 4 is the role; it is set to Administrator in the model directly, then
                // saved.
                QVERIFY(tab.DBGrid9->model()->setData(tab.DBGrid9->model()->index(1, 4),
                                                      QStringLiteral("Administrator")));
                p.click(tab.ChangePass);
            }
        }
        // The Setup row's RecordKey fills the %1 placeholders.
        key = p.stored(QStringLiteral("SELECT RecordKey FROM ChangeLog WHERE TableName = 'Setup'"))
                  .toString();
        QVERIFY(!key.isEmpty());
    } else if (event.endsWith(QLatin1String("log-in"))) {
        // Only the program is started, with no log-in, so since stays 0 and the log-in rows
        // themselves are read.
        p.program.start();
        if (event == QLatin1String("refused log-in")) {
            QVERIFY(!p.logIn(QStringLiteral("nobody"), QStringLiteral("walnut784")));
            // The refused attempt leaves "nobody" in the user-name box; it is cleared before admin
            // logs in.
            Clerk::control<QLineEdit>(&p.program.program().login(), QStringLiteral("edtUsername"))
                ->clear();
        }
        QVERIFY(p.logIn(QStringLiteral("admin"), QStringLiteral("walnut784")));
    } else if (event == QLatin1String("back up now")) {
        p.start();
        p.program.files.answers = {QDir(p.program.folder()).filePath(QStringLiteral("made.DB"))};
        p.main->actionBackUpNow->trigger();
    } else if (event == QLatin1String("restore")) {
        p.start();
        p.program.files.answers = {QDir(p.program.folder()).filePath(QStringLiteral("before.DB"))};
        // The backup is made before the rename; restoring it brings back the backup's log, so the
        // rename's row is gone and only the restore row follows.
        p.main->actionBackUpNow->trigger();
        p.renameOnEditTab(1, QStringLiteral("Raymond"));
        p.program.files.answers = {QDir(p.program.folder()).filePath(QStringLiteral("before.DB"))};
        p.program.messages.answers = {true};
        p.main->actionRestoreBackup->trigger();
    } else if (event == QLatin1String("CSV export") || event == QLatin1String("copy")) {
        p.start();
        p.chooseTab(QStringLiteral("Employee"));
        auto* list = p.control<DataGrid>(QStringLiteral("DBGrid2"));
        if (event == QLatin1String("copy")) {
            list->selectRow(0);
            list->findChild<QAction*>(QStringLiteral("actionCopy"))->trigger();
        } else {
            p.program.files.answers = {
                QDir(p.program.folder()).filePath(QStringLiteral("employees.csv"))};
            list->findChild<QAction*>(QStringLiteral("actionExportCsv"))->trigger();
        }
    } else if (event == QLatin1String("PDF report")) {
        p.program.installReports();
        // Every employee is made Active, so the active report prints both, on one page.
        p.program.exec(QStringLiteral("UPDATE Employee SET Status = 'Active'"));
        p.start();
        const QString pdf = QDir(p.program.folder()).filePath(QStringLiteral("report.pdf"));
        // The report's title is caught for %2 as the PDF is written.
        p.program.reports.whileShown = [&](PagedReport& report) {
            title = report.title();
            writeReportPdf(report, pdf);
        };
        p.chooseTab(QStringLiteral("Reports"));
        auto& reports = p.ws->tab<ReportsTab>();
        p.clickNamed(&reports, QStringLiteral("BitBtn11"));
        p.clickNamed(&reports, QStringLiteral("PrintActive"));
        QVERIFY(QFile::exists(pdf));
    }
    QCOMPARE(p.program.messages.errors(), QStringList());
    QStringList expected;
    // Each placeholder is replaced by its value: the account key, the report title, and the
    // program's folder in native separators.
    for (const QString& row : rows)
        expected.append(QString(row)
                            .replace(QLatin1String("%1"), key)
                            .replace(QLatin1String("%2"), title)
                            .replace(QLatin1String("%3"), folder));
    QCOMPARE(p.logRows(), expected);
}

void RecordingTest::ssNumberChangeKeepsNoValues() {
    Program p;
    // A number is stored by SQL before the start, so the change below has a before value the log
    // must not show.
    p.program.exec(QStringLiteral("UPDATE Employee SET SSNum = '123-45-6789' WHERE RecordNum = 1"));
    p.start();
    Dataset employee(p.ws->connection, QStringLiteral("Employee"));
    employee.setSql(QStringLiteral("SELECT * FROM Employee WHERE RecordNum = 1"));
    employee.open();
    const QString key = QString::number(employee.rowId());
    employee.edit();
    employee.applyOrDiscard(
        [&] { employee.setField(QStringLiteral("SSNum"), QStringLiteral("987-65-4321")); });
    p.ws->commit();
    // The stored value, opened through openedSsns, is the new number, and the log row shows "~"
    // for both before and after.
    QCOMPARE(
        p.program.openedSsns(
            p.stored(QStringLiteral("SELECT SSNum FROM Employee WHERE RecordNum = 1")).toString()),
        QStringLiteral("987-65-4321"));
    QCOMPARE(p.logRows(),
             QStringList{"admin|SS number changed|Employee|" + key + "|1001|SSNum|~|~"});
}

QTEST_MAIN(RecordingTest)
#include "tst_recording.moc"
