// The "Attendance" tab: the loading step, finding an employee, the ID check, the entry panel
// with its record number, "Write Record", and the history grid whose corrections
// "Re-Write History" writes and every other step drops.
#include "app/MainWindow.h"
#include "related/AttendanceTab.h"
#include "store/RecordNumbers.h"
#include "support/Clerk.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/PageControl.h"
#include "ui/Workspace.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <sqlite3.h>

namespace {

// Compared exactly, trailing space included, with what the ID check shows for an ID that is not on
// file.
const QString kNotValid = QStringLiteral("EMPLOYEE NOT FOUND - NOT A VALID ID NUMBER ");
// Shown each time the entry panel is opened (see recordNumber), before anything is typed.
const QString kDateIntegrity =
    QStringLiteral("DATE INTEGRITY REQUIRES DATE TO BE IN ISO FORMAT IE: YEAR-MONTH-DAY");

// Stored in this order, so the stored order differs from the order of the ID numbers.
void addEmployees(TestProgram& program) {
    // Record 1 holds ID 1002, so a search that takes the first match in stored order picks 1002
    // over 1001. Employee 1001, added last, is the one the tab opens on.
    program.addEmployee(1, QStringLiteral("1002"), QStringLiteral("Bob"), QStringLiteral("Smith"));
    program.addEmployee(2, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    // Only 1002 gets a middle name and a suffix. 1001's empty parts show as doubled or trailing
    // spaces in the names the tests expect.
    program.exec(QStringLiteral("UPDATE Employee SET MiddleName = 'Ray', Suffix = 'Jr' "
                                "WHERE IDNumber = '1002'"));
}

void addAbsence(TestProgram& program, int queryId, const QString& id, const QString& start,
                const QString& reason) {
    // Each absence starts and ends on the same day. The QueryID is given, so the record numbers
    // the tests expect are known in advance.
    program.exec(QStringLiteral("INSERT INTO Attendance (QueryID, EmployeeID, StartDate, EndDate, "
                                "Reason) VALUES (?, ?, ?, ?, ?)"),
                 {queryId, id, start, start, reason});
}

// Absences 1 and 3 of the current employee 1001 (listed 3 first), 2 of employee 1002.
void addAbsences(TestProgram& program) {
    addAbsence(program, 1, QStringLiteral("1001"), QStringLiteral("2023-07-15"),
               QStringLiteral("Flu"));
    addAbsence(program, 2, QStringLiteral("1002"), QStringLiteral("2024-02-01"),
               QStringLiteral("Other's"));
    // Absence 3 is 1001's latest, so the history, latest first, lists 3 above 1 (grid row 0 is
    // absence 3, row 1 is absence 1).
    addAbsence(program, 3, QStringLiteral("1001"), QStringLiteral("2024-03-01"),
               QStringLiteral("Dentist"));
}

// The table right after addAbsences, in the form and order that stored() gives.
const QStringList kStoredAbsences = {QStringLiteral("1|1001|2023-07-15|2023-07-15|Flu"),
                                     QStringLiteral("2|1002|2024-02-01|2024-02-01|Other's"),
                                     QStringLiteral("3|1001|2024-03-01|2024-03-01|Dentist")};

// Grid columns.
enum { EmployeeIdColumn, StartColumn, EndColumn, ReasonColumn, QueryIdColumn };

// The program logged in, standing on the "Attendance" tab of its current employee.
class Attendance : public Clerk {
public:
    // Logs in through Clerk and binds the workspace's AttendanceTab before the body runs. The
    // messages are cleared after the tab is chosen, so a test sees only what its own steps show.
    explicit Attendance(TestProgram& fixture)
        : Clerk(fixture)
        , tab(startLoggedIn().workspace().tab<AttendanceTab>()) {
        afterEach = Settle::Events;
        chooseTab(QStringLiteral("Attendance"));
        program.messages.clear();
    }

    void find(const QString& term) {
        // The search box is filled directly; only the Find click runs the tab's code.
        tab.AttendanceID->setText(term);
        click(tab.AttendFindBtn);
    }
    // Types into AttenID and moves the focus on, as a clerk tabs out of the box.
    void typeIdAndLeave(const QString& id) {
        // selectAll makes the typed ID replace the box's default text. Leaving for MissedReason is
        // what sets off the ID check that idCheck reads.
        type(tab.AttenID, id,
             {.focus = Qt::OtherFocusReason, .selectAll = true, .leaveTo = tab.MissedReason});
    }

    DataGrid* grid() const { return tab.DBGrid6; }
    QAbstractItemModel* model() const { return tab.DBGrid6->model(); }
    QStringList gridRow(int row) const { return Clerk::gridRow(grid(), row); }
    QList<QStringList> gridRows() const { return Clerk::gridRows(grid()); }
    // Types into a cell through its editor; Return takes the text, as leaving the cell would.
    void typeIntoCell(int row, int column, const QString& text, bool takeIt = true) {
        // F2 opens the grid's editor on the current cell. QVERIFY in a helper only returns from
        // the helper, so the calling test goes on after a failed check.
        const QModelIndex index = model()->index(row, column);
        grid()->setFocus();
        grid()->setCurrentIndex(index);
        QTest::keyClick(grid(), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(grid()->indexWidget(index));
        QVERIFY(editor);
        // selectAll makes the typed text replace the cell's old value instead of adding to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        // With takeIt false the editor stays open with the text not yet taken into the model.
        // ChangeStillBeingTyped relies on this.
        if (takeIt)
            QTest::keyClick(editor, Qt::Key_Return);
    }

    void pressOnRow(int row, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        grid()->setFocus();
        // The current cell is set in column 0 before the key, so the key acts on that row.
        grid()->setCurrentIndex(model()->index(row, 0));
        QTest::keyClick(grid(), key, modifiers);
    }
    // Insert, then the new row's cells typed in.
    void addRow(Qt::Key key = Qt::Key_Insert) {
        // The key is pressed on the last row, so Down adds a row as Insert does. The new row is
        // then the last one: its employee is typed over and its end date left empty, which gives
        // "4|1001|2024-05-01||Court" once stored.
        pressOnRow(model()->rowCount() - 1, key);
        const int row = model()->rowCount() - 1;
        typeIntoCell(row, EmployeeIdColumn, QStringLiteral("1001"));
        typeIntoCell(row, StartColumn, QStringLiteral("2024-05-01"));
        typeIntoCell(row, ReasonColumn, QStringLiteral("Court"));
    }
    // Ctrl+Delete on the row, answering the confirmation.
    void removeRow(int row, bool yes = true) {
        // The answer is scripted before the key, because Ctrl+Delete asks at once. false declines
        // the removal.
        program.messages.answers = {yes};
        pressOnRow(row, Qt::Key_Delete, Qt::ControlModifier);
    }

    // Every stored absence as "QueryID|EmployeeID|StartDate|EndDate|Reason", by QueryID.
    QStringList stored() {
        // COALESCE turns NULL into an empty field, so every row gives one line of five fields.
        // SkipEmptyParts makes an empty table an empty list.
        return program
            .joined(
                QStringLiteral("SELECT QueryID || '|' || COALESCE(EmployeeID, '') || '|' || "
                               "COALESCE(StartDate, '') || '|' || COALESCE(EndDate, '') || '|' || "
                               "COALESCE(Reason, '') AS line FROM Attendance ORDER BY QueryID"),
                QStringLiteral(";"))
            .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }

    // How SQLite runs the SQL of an open list, one step per line.
    QString plan(const Dataset& list) {
        // Prepared on the workspace's own connection, so the plan uses the indexes that connection
        // sees. Column 3 of EXPLAIN QUERY PLAN is the step's detail text.
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = QByteArray("EXPLAIN QUERY PLAN ") + list.sql().toUtf8();
        if (sqlite3_prepare_v2(ws->connection.handle(), sql.constData(), -1, &stmt, nullptr) !=
            SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(ws->connection.handle()));
        QStringList steps;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
        sqlite3_finalize(stmt);
        return steps.join(QLatin1Char('\n'));
    }

    AttendanceTab& tab;
};

} // namespace

class AttendanceTabTest : public QObject {
    Q_OBJECT

private slots:
    void startState();
    void loadingStep_data();
    void loadingStep();
    void loadingStepMatchesTheStoredIdLiterally();
    void findEmployee_data();
    void findEmployee();
    void idCheck_data();
    void idCheck();
    void idCheckRunsBeforeTheClickThatLeavesTheBox();
    void recordNumber_data();
    void recordNumber();
    void recordNumberIsFixedWhenThePanelOpens();
    void writeRecord_data();
    void writeRecord();
    void takenNumberKeepsTheEntryUnderTheNext();
    void historyListsTheEmployeesAbsencesLatestFirst();
    void writeLeavesAShownHistoryEmpty();
    void rewriteHistoryWritesTheCorrections_data();
    void rewriteHistoryWritesTheCorrections();
    void correctionsAreGuardedByTheShownRows_data();
    void correctionsAreGuardedByTheShownRows();
    void correctionsAreDropped_data();
    void correctionsAreDropped();
    void removedRowDoesNotRepeatItsRecordNumber();
    void addedRowStartsWithEmployeeAndRecordNumber();
    void listsReadThroughIndexes();
};

void AttendanceTabTest::startState() {
    TestProgram program;
    program.createDatabase();
    addEmployees(program);
    Attendance run(program);
    AttendanceTab& tab = run.tab;
    // The entry and history panels both start hidden, and each box shows its default text.
    QVERIFY(tab.AttendPanel->isHidden());
    QVERIFY(tab.AttendHistoryPanel->isHidden());
    QCOMPARE(tab.AttendanceID->text(), QStringLiteral("Enter ID Here"));
    QCOMPARE(tab.AttenID->text(), QStringLiteral("Employee ID#"));
    QCOMPARE(tab.MissedReason->text(), QStringLiteral("MissedReason"));
    QCOMPARE(tab.AttenRecord->text(), QStringLiteral("Record"));
    QVERIFY(tab.AttendanceDate1->text().isEmpty());
    QCOMPARE(tab.AttendanceDate2->placeholderText(), QStringLiteral("YYYY-MM-DD"));
    QCOMPARE(tab.EditAttendBtn->text(), QStringLiteral("Re-Write History"));

    // This button only informs: corrections are made in the history grid.
    run.click(tab.ChangeAttenRecord);
    QCOMPARE(program.messages.texts(),
             QStringList{QStringLiteral(
                 "Change Record Directly Within The Grid and Click on Re-Write Hitory")});
    // Everything fits the window.
    QVERIFY(tab.minimumSizeHint().height() <= tab.height());
}

void AttendanceTabTest::loadingStep_data() {
    QTest::addColumn<QString>("middle");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("name");
    // The loading step joins first, middle, last and suffix with single spaces, empty parts
    // included: "Ann" + " " + "" + " " + "Lee" + " " + "" gives "Ann  Lee ".
    QTest::newRow("every part") << "Marie"
                                << "Sr"
                                << "Ann Marie Lee Sr";
    QTest::newRow("no middle name, no suffix") << ""
                                               << ""
                                               << "Ann  Lee ";
}

void AttendanceTabTest::loadingStep() {
    QFETCH(QString, middle);
    QFETCH(QString, suffix);
    QFETCH(QString, name);
    TestProgram program;
    program.createDatabase();
    addEmployees(program);
    // Empty parts are stored as NULL, not as empty text, so the name must be built from NULL
    // columns.
    program.exec(QStringLiteral("UPDATE Employee SET MiddleName = ?, Suffix = ? "
                                "WHERE IDNumber = '1001'"),
                 {middle.isEmpty() ? QVariant() : QVariant(middle),
                  suffix.isEmpty() ? QVariant() : QVariant(suffix)});
    Attendance run(program);
    QCOMPARE(run.tab.AttndName->text(), name);
    // Both dates come from the FixedClock, noon on 2024-06-01, in ISO and US form.
    QCOMPARE(run.tab.Label158->text(), QStringLiteral("Today is 2024-06-01 ISO Format"));
    QCOMPARE(run.tab.Label159->text(), QStringLiteral("Today is 06/01/2024 US Format"));
    QCOMPARE(run.tab.Tab5ID->text(), QStringLiteral("1001"));
    // The loading step also puts the current employee into the workspace's ID box 2.
    QCOMPARE(run.ws->idBox(2)->text(), QStringLiteral("1001"));
    QVERIFY(program.messages.texts().isEmpty());
}

void AttendanceTabTest::loadingStepMatchesTheStoredIdLiterally() {
    TestProgram program;
    program.createDatabase();
    // "_" would match any character: stored first, 1001 must not be taken for 1_01.
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    program.addEmployee(2, QStringLiteral("1_01"), QStringLiteral("Cy"), QStringLiteral("Orr"));
    Attendance run(program);
    // Employee 1_01 is current. A LIKE lookup would match 1001 first in stored order and show Ann
    // Lee's name.
    QCOMPARE(run.tab.Tab5ID->text(), QStringLiteral("1_01"));
    QCOMPARE(run.tab.AttndName->text(), QStringLiteral("Cy  Orr "));
}

void AttendanceTabTest::findEmployee_data() {
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    // Find matches on the typed prefix and takes the first match in stored order: "100" matches
    // both IDs, and 1002 is record 1.
    QTest::newRow("prefix takes the first in stored order") << "100"
                                                            << "1002"
                                                            << "Bob Ray Smith" << true;
    // Find's name has no suffix part, so 1001 shows as "Ann" + " " + "" + " " + "Lee" with no
    // trailing space, and Bob shows without Jr.
    QTest::newRow("whole ID") << "1001"
                              << "1001"
                              << "Ann  Lee" << true;
    // The typed "_" stays a wildcard here, unlike in the loading step, so "1_01" finds 1001.
    QTest::newRow("typed wildcard stays a wildcard") << "1_01"
                                                     << "1001"
                                                     << "Ann  Lee" << true;
    // With no match the ID boxes are emptied and the name is the two joining spaces of three empty
    // parts.
    QTest::newRow("no match") << "9"
                              << ""
                              << "  " << false;
}

void AttendanceTabTest::findEmployee() {
    QFETCH(QString, term);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(bool, found);
    TestProgram program;
    program.createDatabase();
    addEmployees(program);
    // Only 1002 has an absence, so the grid shows one row before the Find under test and none
    // after it.
    addAbsence(program, 1, QStringLiteral("1002"), QStringLiteral("2024-01-02"),
               QStringLiteral("Flu"));
    Attendance run(program);
    run.click(run.tab.ViewHistoryBtn);
    QCOMPARE(run.model()->rowCount(), 0); // 1001 has no absences
    run.find(QStringLiteral("1002"));
    run.click(run.tab.ViewHistoryBtn);
    QCOMPARE(run.model()->rowCount(), 1);
    program.messages.clear();

    run.find(term);
    // The first message repeats the term as typed; with no match, a second one follows.
    QStringList texts{QStringLiteral("Requested Results For Employees With ID ") + term};
    if (!found)
        texts << QStringLiteral("REQUESTED ID NOT FOUND");
    QCOMPARE(program.messages.texts(), texts);
    QCOMPARE(run.tab.AttenID->text(), id);
    QCOMPARE(run.tab.Tab5ID->text(), id);
    QCOMPARE(run.ws->currentEmployee(), id);
    QCOMPARE(run.tab.AttndName->text(), name);
    QVERIFY(run.tab.AttendPanel->isVisible());
    // One absence is stored, under number 1, so the opened panel offers 2.
    QCOMPARE(run.tab.AttenRecord->text(), QStringLiteral("2"));
    // The history stays shown with an empty grid.
    QVERIFY(run.tab.AttendHistoryPanel->isVisible());
    QCOMPARE(run.model()->rowCount(), 0);
}

void AttendanceTabTest::idCheck_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("name");
    QTest::newRow("valid") << "1002"
                           << "VALID ID NUMBER FOUND 1002"
                           << "1002"
                           << "Bob Ray Smith";
    QTest::newRow("unknown") << "7777" << kNotValid << "1001"
                             << "Ann  Lee ";
    // "100%" would match as a LIKE pattern, but the check wants the whole ID, so the current
    // employee stays 1001.
    QTest::newRow("a wildcard is no ID") << "100%" << kNotValid << "1001"
                                         << "Ann  Lee ";
}

void AttendanceTabTest::idCheck() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, current);
    QFETCH(QString, name);
    TestProgram program;
    program.createDatabase();
    addEmployees(program);
    Attendance run(program);
    // The check runs when the box loses focus, which needs an active window.
    if (!run.main->isActiveWindow())
        QSKIP("the window cannot be activated here, so no focus moves");
    // Opening the entry panel fills AttenID with the current employee. The clear drops the date
    // message it shows.
    run.click(run.tab.BitBtn8);
    program.messages.clear();

    run.typeIdAndLeave(typed);
    QCOMPARE(program.messages.texts(), QStringList{message});
    // ID boxes 1, 2 and 5 follow a valid ID and keep 1001 when the ID is refused.
    for (int box : {1, 2, 5})
        QCOMPARE(run.ws->idBox(box)->text(), current);
    QCOMPARE(run.tab.AttndName->text(), name);
    // The box keeps what was typed, even when the ID is refused.
    QCOMPARE(run.tab.AttenID->text(), typed);
    QCOMPARE(QApplication::focusWidget(), run.tab.MissedReason);
}

// Leaving AttenID for "Write Record" with one click: the check (at the press) comes before
// the write (at the release).
void AttendanceTabTest::idCheckRunsBeforeTheClickThatLeavesTheBox() {
    TestProgram program;
    program.createDatabase();
    addEmployees(program);
    Attendance run(program);
    run.click(run.tab.BitBtn8);
    // The ID is typed without leaving the box. The only focus move is the button's press.
    run.tab.AttenID->setFocus();
    run.tab.AttenID->selectAll();
    QTest::keyClicks(run.tab.AttenID, QStringLiteral("1002"));
    program.messages.clear();

    QTest::mouseClick(run.tab.WriteAttendButton, Qt::LeftButton);
    // Lets the events queued by the press and release run, so both messages are in.
    QCoreApplication::processEvents();
    QCOMPARE(program.messages.texts(), (QStringList{QStringLiteral("VALID ID NUMBER FOUND 1002"),
                                                    QStringLiteral("Record Written")}));
    // Number 1, the checked ID and the panel's defaults: both date boxes empty and the reason
    // box's default text.
    QCOMPARE(run.stored(), QStringList{QStringLiteral("1|1002|||MissedReason")});
}

void AttendanceTabTest::recordNumber_data() {
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty table") << QList<int>{} << "1";
    QList<int> forty;
    for (int i = 1; i <= 40; ++i)
        forty << i;
    // Every expected number is one above the highest stored QueryID, whoever's absence it is.
    QTest::newRow("40 absences of anybody") << forty << "41";
    // Row 2 removed: count + 1 is 3, a number still stored.
    QTest::newRow("a removed row") << QList<int>{1, 3} << "4";
    QTest::newRow("numbers from another tool") << QList<int>{10} << "11";
}

void AttendanceTabTest::recordNumber() {
    QFETCH(QList<int>, stored);
    QFETCH(QString, expected);
    TestProgram program;
    program.createDatabase();
    addEmployees(program);
    // None of them is the current employee's.
    QStringList rows;
    // All rows are 1002's, so the number cannot come from the current employee's own absences.
    for (int queryId : stored)
        rows << QStringLiteral("(%1, '1002', '2024-01-02')").arg(queryId);
    if (!rows.isEmpty())
        program.exec(
            QStringLiteral("INSERT INTO Attendance (QueryID, EmployeeID, StartDate) VALUES ") +
            rows.join(QLatin1Char(',')));
    Attendance run(program);

    run.click(run.tab.BitBtn8);
    QCOMPARE(run.tab.AttenRecord->text(), expected);
    QCOMPARE(program.messages.texts(), QStringList{kDateIntegrity});
    // Closing and finding 1001 reopens the panel, which must offer the same number again.
    run.click(run.tab.CloseAttendPanel);
    run.find(QStringLiteral("1001"));
    QCOMPARE(run.tab.AttenRecord->text(), expected);

    run.tab.AttendanceDate1->setText(QStringLiteral("2024-05-01"));
    run.click(run.tab.WriteAttendButton);
    QCOMPARE(program.messages.errors(), QStringList());
    // The written row must carry the offered number and the current employee.
    QCOMPARE(program.scalar(QStringLiteral("SELECT EmployeeID FROM Attendance WHERE QueryID = ?"),
                            {expected.toInt()}),
             QVariant(QStringLiteral("1001")));
}

void AttendanceTabTest::recordNumberIsFixedWhenThePanelOpens() {
    TestProgram program;
    program.createDatabase();
    addEmployees(program);
    addAbsence(program, 1, QStringLiteral("1002"), QStringLiteral("2024-01-02"),
               QStringLiteral("Flu"));
    Attendance run(program);
    run.click(run.tab.BitBtn8);
    QCOMPARE(run.tab.AttenRecord->text(), QStringLiteral("2"));
    // Opening again without a write keeps 2; only a write moves it on, to 3.
    run.click(run.tab.BitBtn8);
    QCOMPARE(run.tab.AttenRecord->text(), QStringLiteral("2"));
    run.click(run.tab.WriteAttendButton);
    run.click(run.tab.BitBtn8);
    QCOMPARE(run.tab.AttenRecord->text(), QStringLiteral("3"));
    QCOMPARE(run.stored().size(), 2);
}

void AttendanceTabTest::writeRecord_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("reason");
    QTest::newRow("ISO dates") << "1001"
                               << "2024-05-01"
                               << "2024-05-03"
                               << "Flu";
    // Nothing is converted or refused: the checks only inform.
    QTest::newRow("as typed") << "7777"
                              << "5/9/2024"
                              << ""
                              << "";
}

void AttendanceTabTest::writeRecord() {
    QFETCH(QString, id);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, reason);
    TestProgram program;
    program.createDatabase();
    addEmployees(program);
    Attendance run(program);
    AttendanceTab& tab = run.tab;
    run.click(tab.BitBtn8);
    QCOMPARE(tab.AttenID->text(), QStringLiteral("1001"));
    // Typed over the 1001 the panel was filled with.
    tab.AttenID->setText(id);
    tab.AttendanceDate1->setText(start);
    tab.AttendanceDate2->setText(end);
    tab.MissedReason->setText(reason);
    program.messages.clear();

    run.click(tab.WriteAttendButton);
    QCOMPARE(program.messages.texts(), QStringList{QStringLiteral("Record Written")});
    QVERIFY(tab.AttendPanel->isHidden());
    const QString row = QStringList({"1", id, start, end, reason}).join('|');
    QCOMPARE(run.stored(), QStringList{row});
    // An empty end date is stored as NULL, which stored() cannot tell from empty text, so it is
    // counted here.
    QVERIFY(program.scalar(QStringLiteral("SELECT count(*) FROM Attendance WHERE EndDate IS NULL"))
                .toInt() == (end.isEmpty() ? 1 : 0));
    // The boxes keep their texts for the next opening.
    run.click(tab.BitBtn8);
    QCOMPARE(tab.AttendanceDate1->text(), start);
    QCOMPARE(tab.MissedReason->text(), reason);
}

void AttendanceTabTest::takenNumberKeepsTheEntryUnderTheNext() {
    TestProgram program;
    program.createDatabase();
    addEmployees(program);
    Attendance run(program);
    run.click(run.tab.BitBtn8);
    QCOMPARE(run.tab.AttenRecord->text(), QStringLiteral("1"));
    // Another program takes the number while the panel is open.
    run.run(QStringLiteral("INSERT INTO Attendance VALUES ('1002', '2024-01-02', '2024-01-02', "
                           "'Flu', 1)"));
    program.messages.clear();

    run.click(run.tab.WriteAttendButton);
    // Nothing is stored; the entry stays, under the next free number.
    QCOMPARE(program.messages.texts(), QStringList{RecordNumbers::takenMessage("1", 2)});
    QVERIFY(run.tab.AttendPanel->isVisible());
    QCOMPARE(run.tab.AttenRecord->text(), QStringLiteral("2"));
    QCOMPARE(run.stored(), QStringList{"1|1002|2024-01-02|2024-01-02|Flu"});

    // The second click writes the kept entry under number 2.
    run.click(run.tab.WriteAttendButton);
    QCOMPARE(run.stored(),
             (QStringList{"1|1002|2024-01-02|2024-01-02|Flu", "2|1001|||MissedReason"}));
}

void AttendanceTabTest::historyListsTheEmployeesAbsencesLatestFirst() {
    TestProgram program;
    program.createDatabase();
    addEmployees(program);
    addAbsence(program, 1, QStringLiteral("1001"), QStringLiteral("2023-07-15"),
               QStringLiteral("Flu"));
    addAbsence(program, 2, QStringLiteral("1002"), QStringLiteral("2024-02-01"),
               QStringLiteral("Other's"));
    addAbsence(program, 3, QStringLiteral("1001"), QStringLiteral("2024-03-01"),
               QStringLiteral("Dentist"));
    // Absence 4 has the highest number but the earliest date. It is listed last, so the order is
    // by date, not by number.
    addAbsence(program, 4, QStringLiteral("1001"), QStringLiteral("2021-03-01"),
               QStringLiteral("Court"));
    Attendance run(program);
    run.click(run.tab.BitBtn8);
    run.click(run.tab.ViewHistoryBtn);
    // Opening the history hides the entry panel.
    QVERIFY(run.tab.AttendPanel->isHidden());
    QVERIFY(run.tab.AttendHistoryPanel->isVisible());
    QStringList titles;
    for (int column = 0; column < run.model()->columnCount(); ++column)
        titles << run.model()->headerData(column, Qt::Horizontal).toString();
    // SQLite names a plain column by its declared name.
    QCOMPARE(titles, (QStringList{"EmployeeID", "StartDate", "EndDate", "Reason", "QueryID"}));
    QCOMPARE(run.gridRows(),
             (QList<QStringList>{{"1001", "2024-03-01", "2024-03-01", "Dentist", "3"},
                                 {"1001", "2023-07-15", "2023-07-15", "Flu", "1"},
                                 {"1001", "2021-03-01", "2021-03-01", "Court", "4"}}));
    QVERIFY(run.model()->flags(run.model()->index(0, 3)) & Qt::ItemIsEditable);

    // Closing the history also closes the listing, the workspace's query 8.
    run.click(run.tab.BitBtn9);
    QVERIFY(run.tab.AttendHistoryPanel->isHidden());
    QVERIFY(!run.ws->query(8).isOpen());
}

void AttendanceTabTest::writeLeavesAShownHistoryEmpty() {
    TestProgram program;
    program.createDatabase();
    addEmployees(program);
    addAbsence(program, 1, QStringLiteral("1001"), QStringLiteral("2024-01-02"),
               QStringLiteral("Flu"));
    Attendance run(program);
    run.click(run.tab.ViewHistoryBtn);
    QCOMPARE(run.model()->rowCount(), 1);
    run.find(QStringLiteral("1001"));
    run.tab.AttendanceDate1->setText(QStringLiteral("2024-05-01"));
    run.click(run.tab.WriteAttendButton);
    // The write leaves the history panel shown but empties its grid; the next History click reads
    // the new row.
    QVERIFY(run.tab.AttendHistoryPanel->isVisible());
    QCOMPARE(run.model()->rowCount(), 0);
    run.click(run.tab.ViewHistoryBtn);
    QCOMPARE(run.model()->rowCount(), 2);
    // The new absence, dated 2024-05-01, is the latest and comes first.
    QCOMPARE(run.gridRow(0).at(1), QStringLiteral("2024-05-01"));
}

void AttendanceTabTest::listsReadThroughIndexes() {
    if (TestProgram::onServer())
        QSKIP("SQLite's query plans");
    TestProgram program;
    program.createDatabase();
    addEmployees(program);
    Attendance run(program);
    run.click(run.tab.ViewHistoryBtn);
    const QString plan = run.plan(run.ws->query(8));
    // SEARCH means an index lookup on Attendance. SCAN would mean the whole table is read.
    QVERIFY2(plan.contains(QStringLiteral("SEARCH Attendance USING INDEX")), qPrintable(plan));
    QVERIFY2(!plan.contains(QStringLiteral("SCAN Attendance")), qPrintable(plan));
}

// Each value picks one branch of rewriteHistoryWritesTheCorrections and its expected rows.
enum Correction {
    ChangeCell,
    ChangeStillBeingTyped,
    AddWithInsert,
    AddWithDownOnTheLastRow,
    AddAndLeaveEmpty,
    Remove,
    RemoveDeclined,
    AllTogether
};

void AttendanceTabTest::rewriteHistoryWritesTheCorrections_data() {
    QTest::addColumn<int>("correction");
    QTest::addColumn<QStringList>("expected");
    const QString doctor = QStringLiteral("3|1001|2024-03-01|2024-03-01|Doctor");
    // The added row takes 4, the next free number. Its end date stays empty because addRow types
    // none.
    const QString court = QStringLiteral("4|1001|2024-05-01||Court");
    QStringList changed = kStoredAbsences;
    // Index 2 of the stored list is absence 3, which is grid row 0.
    changed[2] = doctor;
    QTest::newRow("change a cell") << int(ChangeCell) << changed;
    QTest::newRow("change still being typed") << int(ChangeStillBeingTyped) << changed;
    // An added row left without a key gets the next free one.
    QTest::newRow("add with Insert")
        << int(AddWithInsert) << (kStoredAbsences + QStringList{court});
    QTest::newRow("add with Down on the last row")
        << int(AddWithDownOnTheLastRow) << (kStoredAbsences + QStringList{court});
    QTest::newRow("add and leave empty") << int(AddAndLeaveEmpty) << kStoredAbsences;
    // Grid row 1 is absence 1, the first entry of the stored list.
    QTest::newRow("remove") << int(Remove) << kStoredAbsences.mid(1);
    QTest::newRow("remove declined") << int(RemoveDeclined) << kStoredAbsences;
    QTest::newRow("change, add and remove")
        << int(AllTogether) << QStringList{kStoredAbsences.at(1), doctor, court};
}

void AttendanceTabTest::rewriteHistoryWritesTheCorrections() {
    QFETCH(int, correction);
    QFETCH(QStringList, expected);
    TestProgram program;
    program.createDatabase();
    addEmployees(program);
    addAbsences(program);
    Attendance run(program);
    run.click(run.tab.ViewHistoryBtn);
    // Only 1001's absences are listed: 3, then 1.
    QCOMPARE(run.model()->rowCount(), 2);

    switch (correction) {
    case ChangeCell:
        run.typeIntoCell(0, ReasonColumn, QStringLiteral("Doctor"));
        break;
    case ChangeStillBeingTyped:
        run.typeIntoCell(0, ReasonColumn, QStringLiteral("Doctor"), false);
        break;
    case AddWithInsert:
        run.addRow();
        break;
    case AddWithDownOnTheLastRow:
        run.addRow(Qt::Key_Down);
        break;
    case AddAndLeaveEmpty:
        // Insert adds an empty row at the end. A second Insert while that row is still empty adds
        // none.
        run.pressOnRow(0, Qt::Key_Insert);
        QCOMPARE(run.model()->rowCount(), 3);
        run.pressOnRow(2, Qt::Key_Insert); // no second empty row
        QCOMPARE(run.model()->rowCount(), 3);
        break;
    case Remove:
    case RemoveDeclined:
        // One confirmation is asked, with the caption "Remove Row"; the row goes only on Yes.
        run.removeRow(1, correction == Remove);
        QCOMPARE(run.model()->rowCount(), correction == Remove ? 1 : 2);
        QCOMPARE(program.messages.entries.size(), 1);
        QCOMPARE(program.messages.entries.first().caption, QStringLiteral("Remove Row"));
        break;
    case AllTogether:
        // Removing first leaves absence 3 alone, then the row is added and row 0, absence 3, is
        // changed.
        run.removeRow(1);
        run.addRow();
        run.typeIntoCell(0, ReasonColumn, QStringLiteral("Doctor"));
        break;
    }
    // Nothing is stored before the button.
    QCOMPARE(run.stored(), kStoredAbsences);
    program.messages.clear();

    if (correction == ChangeStillBeingTyped)
        run.tab.EditAttendBtn->click(); // as a shortcut would: the focus stays in the cell
    else
        run.click(run.tab.EditAttendBtn);
    QCOMPARE(program.messages.texts(), QStringList());
    QCOMPARE(run.stored(), expected);
    // The listing is open again, on what is stored now.
    QVERIFY(run.ws->query(8).isOpen());
    QVERIFY(!run.ws->query(8).hasPendingUpdates());
    // The grid lists only 1001's rows, so it holds as many rows as the expected lines with
    // "|1001|".
    QCOMPARE(run.model()->rowCount(), int(expected.filter(QStringLiteral("|1001|")).size()));
}

void AttendanceTabTest::correctionsAreGuardedByTheShownRows_data() {
    QTest::addColumn<int>("column"); // of absence 3, typed into by the clerk
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QStringList>("expected");
    QStringList otherDesk = kStoredAbsences;
    otherDesk[2] = QStringLiteral("3|1001|2024-03-01|2024-03-01|Other desk");
    // Changing the reason the other desk changed is refused, and so is the clerk's other
    // correction: only the other desk's reason is stored.
    QTest::newRow("the field changed meanwhile") << int(ReasonColumn) << true << otherDesk;
    QStringList both = otherDesk;
    both[0] = QStringLiteral("1|1001|2023-07-15|2023-07-16|Flu");
    both[2] = QStringLiteral("3|1001|2024-03-01|2024-03-02|Other desk");
    // A change to another column is stored beside the other desk's reason, together with the end
    // date of absence 1.
    QTest::newRow("another field") << int(EndColumn) << false << both;
}

// Another desk changes the reason of a shown absence. The clerk's corrections (of that absence
// and of another) are refused whole when one would overwrite that reason, and stored beside
// it otherwise.
void AttendanceTabTest::correctionsAreGuardedByTheShownRows() {
    QFETCH(int, column);
    QFETCH(bool, refused);
    QFETCH(QStringList, expected);
    TestProgram program;
    program.createDatabase();
    addEmployees(program);
    addAbsences(program);
    Attendance run(program);
    run.click(run.tab.ViewHistoryBtn);
    QCOMPARE(run.gridRow(0).at(ReasonColumn), QStringLiteral("Dentist"));
    QCOMPARE(run.gridRow(1).at(ReasonColumn), QStringLiteral("Flu"));
    // The change comes after the listing, so the grid still shows Dentist.
    program.exec(QStringLiteral("UPDATE Attendance SET Reason = 'Other desk' WHERE QueryID = 3"));

    // Absence 1's end date is corrected in both cases; when refused, it is not stored either.
    run.typeIntoCell(1, EndColumn, QStringLiteral("2023-07-16"));
    run.typeIntoCell(0, column,
                     column == ReasonColumn ? QStringLiteral("Doctor")
                                            : QStringLiteral("2024-03-02"));
    program.messages.clear();
    run.click(run.tab.EditAttendBtn);
    QCOMPARE(program.messages.errors(),
             refused ? QStringList{run.ws->connection.changedMeanwhileMessage()} : QStringList());
    QCOMPARE(run.stored(), expected);
}

void AttendanceTabTest::correctionsAreDropped_data() {
    QTest::addColumn<QString>("button");
    // Each button is looked up by its objectName through child, which ends the test if it is not
    // there.
    QTest::newRow("Close") << "BitBtn9";
    QTest::newRow("History again") << "ViewHistoryBtn";
    QTest::newRow("Find Employee ID") << "AttendFindBtn";
    QTest::newRow("Enter New Record") << "BitBtn8";
}

void AttendanceTabTest::correctionsAreDropped() {
    QFETCH(QString, button);
    TestProgram program;
    program.createDatabase();
    addEmployees(program);
    addAbsences(program);
    Attendance run(program);
    // The search box holds 1001, so Find Employee ID finds the same employee again.
    run.tab.AttendanceID->setText(QStringLiteral("1001"));
    run.click(run.tab.ViewHistoryBtn);
    run.typeIntoCell(0, ReasonColumn, QStringLiteral("Doctor"));
    run.removeRow(1);
    run.addRow();
    QVERIFY(run.ws->query(8).hasPendingUpdates());

    run.click(child<QPushButton>(&run.tab, button));
    QVERIFY(!run.ws->query(8).hasPendingUpdates());
    // Close leaves the listing closed. The other buttons reopen it on what is stored, and a
    // Re-Write then has nothing to write.
    if (run.ws->query(8).isOpen()) {
        QCOMPARE(run.model()->rowCount(), 2);
        QCOMPARE(run.gridRow(0).at(ReasonColumn), QStringLiteral("Dentist"));
        run.click(run.tab.EditAttendBtn);
    } else {
        QCOMPARE(run.model()->rowCount(), 0);
    }
    QCOMPARE(run.stored(), kStoredAbsences);
    QCOMPARE(program.messages.errors(), QStringList());
}

void AttendanceTabTest::removedRowDoesNotRepeatItsRecordNumber() {
    TestProgram program;
    program.createDatabase();
    addEmployees(program);
    addAbsences(program);
    Attendance run(program);
    run.click(run.tab.ViewHistoryBtn);
    // Absences 2 and 3 stay, so a count + 1 would give 3, a number still stored; the panel must
    // offer 4.
    run.removeRow(1); // absence 1
    run.click(run.tab.EditAttendBtn);
    QCOMPARE(run.stored().size(), 2);

    run.click(run.tab.BitBtn8);
    QCOMPARE(run.tab.AttenRecord->text(), QStringLiteral("4"));
    run.click(run.tab.WriteAttendButton);
    QCOMPARE(program.messages.errors(), QStringList());
    QCOMPARE(run.stored().last(), QStringLiteral("4|1001|||MissedReason"));
}

// A row added in the grid belongs to the listed employee and carries the next record number,
// both shown and editable; a second added row gets the number after it.
void AttendanceTabTest::addedRowStartsWithEmployeeAndRecordNumber() {
    TestProgram program;
    program.createDatabase();
    addEmployees(program);
    addAbsences(program);
    Attendance run(program);
    run.click(run.tab.ViewHistoryBtn);
    QCOMPARE(run.tab.Tab5ID->text(), QStringLiteral("1001"));

    // Insert adds the row at the end, already holding the listed employee and number 4, one above
    // the stored 3.
    run.pressOnRow(1, Qt::Key_Insert);
    QCOMPARE(run.model()->rowCount(), 3);
    QCOMPARE(run.gridRow(2), (QStringList{"1001", "", "", "", "4"}));
    run.typeIntoCell(2, StartColumn, QStringLiteral("2024-05-01"));
    run.typeIntoCell(2, ReasonColumn, QStringLiteral("Court"));

    // Down on the last row adds another row, numbered 5, past the 4 not yet stored.
    run.pressOnRow(2, Qt::Key_Down);
    QCOMPARE(run.model()->rowCount(), 4);
    QCOMPARE(run.gridRow(3), (QStringList{"1001", "", "", "", "5"}));
    // The employee typed into an added row is stored as typed, even though the grid lists 1001.
    run.typeIntoCell(3, EmployeeIdColumn, QStringLiteral("1002"));
    run.typeIntoCell(3, ReasonColumn, QStringLiteral("Jury"));
    // A row that still holds only what it was added with counts as empty.
    run.pressOnRow(3, Qt::Key_Down);
    QCOMPARE(run.model()->rowCount(), 5);
    // Moving the focus out of the grid drops the added row that still holds only its employee and
    // number.
    run.tab.BitBtn9->setFocus();
    QCOMPARE(run.model()->rowCount(), 4);

    run.click(run.tab.EditAttendBtn);
    QCOMPARE(program.messages.errors(), QStringList());
    const QStringList added = {"4|1001|2024-05-01||Court", "5|1002|||Jury"};
    QCOMPARE(run.stored(), kStoredAbsences + added);
}

// QTEST_MAIN creates the application object and runs every private slot in turn.
QTEST_MAIN(AttendanceTabTest)
#include "tst_attendancetab.moc"
