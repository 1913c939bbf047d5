// The new-employee panel on the "Add New or Edit" tab: opening, the checks on "Continue", the
// row it inserts and the first-run guidance.
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "employee/EditTab.h"
#include "employee/NewEmployeePanel.h"
#include "store/RecordNumbers.h"
#include "support/Clerk.h"
#include "ui/DateEdit.h"
#include "ui/MaskedEdit.h"
#include "ui/PageControl.h"
#include "ui/ReadOnlyBox.h"
#include "ui/Workspace.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The one message Continue gives when the ID, SS#, birth or hire date is empty or left blank.
const QString kCheckError =
    QStringLiteral("ERROR Found In ID Number, SS#, Birth or Hire Date - please correct");
// The two messages of a successful Continue, in this order.
const QStringList kInserted = {
    QStringLiteral("NEW ID AND SOCIAL SECURITY NUMBER SUCCESSFULLY INSERTED"),
    QStringLiteral("SELECT *GET LAST EMPLOYEE RECORD* ABOVE TO COMPLETE THE NEW ENTRY")};

// A started program on the edit tab, its main window shown and active.
struct Panel : Clerk {
    // Waits after each action to let it settle. Chooses the edit tab and records in active whether
    // the main window came up visible and active, since the focus-based SS# check depends on it.
    // Login messages are cleared.
    explicit Panel(TestProgram& started)
        : Clerk(started) {
        afterEach = Settle::Wait;
        // Logged in, so the login window's transaction no longer holds the file.
        startLoggedIn();
        edit = &ws->tab<EditTab>();
        panel = edit->Panel12;
        showTab(QStringLiteral("Add New or Edit"));
        active = main->isVisible() && main->isActiveWindow();
        program.messages.clear();
    }
    // Sets texts directly, without focus moves, so the boxes' own checks on leaving never run and
    // only Continue's checks apply. The first, middle and last names are always Rosa M Parks.
    void fill(const QString& id, const QString& ss, const QString& birth, const QString& hire) {
        panel->NewIDNumber->setText(id);
        panel->NewSocSecMask->setText(ss);
        panel->NewFirstName->setText(QStringLiteral("Rosa"));
        panel->NewMI->setText(QStringLiteral("M"));
        panel->NewLastName->setText(QStringLiteral("Parks"));
        panel->NewBirthEdit->setText(birth);
        panel->NewHireEdit->setText(hire);
    }
    // The mode is read from two labels: adding means Label62 shown and Label26 hidden, and editing
    // means the reverse, so both helpers return false when both or neither label is shown.
    bool adding() const { return panel->Label62->isVisible() && !panel->Label26->isVisible(); }
    bool editing() const { return !panel->Label62->isVisible() && panel->Label26->isVisible(); }
    // Text of the workspace's ID box with the given number.
    QString id(int box) const { return ws->idBox(box)->text(); }

    EditTab* edit = nullptr;
    NewEmployeePanel* panel = nullptr;
    bool active = false;
};

// Rows in Employee, counted straight from the database rather than through the program.
int employees(TestProgram& program) {
    return program.scalar(QStringLiteral("SELECT count(*) FROM Employee")).toInt();
}

} // namespace

class NewEmployeeTest : public QObject {
    Q_OBJECT

private slots:
    void openingNumbersTheNextRecord_data();
    void openingNumbersTheNextRecord();
    void firstEmployeeOnFreshDatabase();
    void refusedEntryStoresNothing_data();
    void refusedEntryStoresNothing();
    void takenNumberKeepsTheEntryUnderTheNext();
    void numberGapStillAddsAndLoads();
    void cancelKeepsTheEntry();
};

// The number the panel offers for the stored record numbers. With {-4, 0}, the two rows give 3,
// not one past the highest stored number, 0.
void NewEmployeeTest::openingNumbersTheNextRecord_data() {
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << QList<int>{} << "1";
    QTest::newRow("three") << QList<int>{1, 2, 3} << "4";
    // The row count + 1 would be 3, a number still stored.
    QTest::newRow("a number missing") << QList<int>{1, 3} << "4";
    QTest::newRow("numbers below the count") << QList<int>{-4, 0} << "3";
}

// Employees get IDs 1000 + n. The panel starts hidden in edit mode; Add shows it in add mode with
// the next number and no message. The record number box is read only: clicking it gives the notice
// and leaves the number as it was.
void NewEmployeeTest::openingNumbersTheNextRecord() {
    QFETCH(QList<int>, stored);
    QFETCH(QString, shown);
    TestProgram program;
    program.createDatabase();
    for (int n : stored)
        program.addEmployee(n, QString::number(1000 + n), QStringLiteral("A"), QStringLiteral("B"));
    Panel p(program);
    QVERIFY(p.active);
    QVERIFY(p.editing());
    QVERIFY(!p.panel->isVisible());

    p.click(p.panel->AddNew);
    QVERIFY(p.panel->isVisible());
    QVERIFY(p.adding());
    QCOMPARE(p.panel->RecordNewCount->text(), shown);
    QVERIFY(program.messages.texts().isEmpty());

    p.click(p.panel->RecordNewCount);
    QCOMPARE(program.messages.texts(), QStringList{QStringLiteral("READ ONLY CANNOT BE EDITED")});
    QCOMPARE(p.panel->RecordNewCount->text(), shown);
}

// On an empty database the first-run arrow is shown. The SS# is typed short into the mask: leaving
// the box reports it, yet Continue accepts it and stores the unfilled places as spaces. The stored
// row keeps both dates as typed plus ISO copies, e.g. 05/09/1955 becomes 1955-05-09. Afterwards ID
// boxes 1 to 3 take the new ID, the panel closes in edit mode, and the second arrow replaces the
// first.
void NewEmployeeTest::firstEmployeeOnFreshDatabase() {
    TestProgram program;
    program.createDatabase();
    Panel p(program);
    QVERIFY(p.active);
    QVERIFY(p.panel->FirstArrow->isVisible());
    QVERIFY(!p.panel->SecondArrow->isVisible());

    p.click(p.panel->AddNew);
    QCOMPARE(p.panel->RecordNewCount->text(), QStringLiteral("1"));
    p.fill(QStringLiteral("2002"), QString(), QStringLiteral("05/09/1955"),
           QStringLiteral("07/04/2019"));
    // Five of nine digits: reported when leaving the box, then accepted as typed.
    p.panel->NewSocSecMask->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(p.panel->NewSocSecMask, QStringLiteral("12345"));
    p.panel->NewFirstName->setFocus(Qt::TabFocusReason);
    QTest::qWait(0);
    QCOMPARE(program.messages.texts(),
             (QStringList{QStringLiteral("Soc Sec Number Invalid Input Detected. Please RE-ENTER "
                                         "according to the mask."),
                          QStringLiteral("Valid Input Must Be In This Format -> 333-33-3333")}));
    program.messages.clear();

    p.click(p.panel->ContinueBtn);
    QCOMPARE(program.messages.texts(), kInserted);
    QCOMPARE(employees(program), 1);
    // The three COALESCE parts are joined without separators, so the trailing "111" means Status,
    // Payroll and Address1 were all left null.
    const QString row = QStringLiteral(
        "SELECT IDNumber || '|' || SSNum || '|' || RecordNum || '|' || FirstName || '|' || "
        "MiddleName || '|' || LastName || '|' || Birthdate || '|' || ISOBirthdate || '|' || "
        "HireDate || '|' || ISOHireDate || '|' || COALESCE(Status, '1') || COALESCE(Payroll, '1') "
        "|| COALESCE(Address1, '1') FROM Employee");
    QCOMPARE(program.openedSsns(program.scalar(row).toString()),
             QStringLiteral("2002|123-45-    |1|Rosa|M|Parks|05/09/1955|1955-05-09|07/04/2019|"
                            "2019-07-04|111"));
    for (int box : {1, 2, 3})
        QCOMPARE(p.id(box), QStringLiteral("2002"));
    QVERIFY(!p.panel->isVisible());
    QVERIFY(!p.panel->FirstArrow->isVisible());
    QVERIFY(p.panel->SecondArrow->isVisible());
    QVERIFY(p.editing());

    // Opening again shows the last entry and the next number.
    p.click(p.panel->AddNew);
    QCOMPARE(p.panel->RecordNewCount->text(), QStringLiteral("2"));
    QCOMPARE(p.panel->NewIDNumber->text(), QStringLiteral("2002"));
    QCOMPARE(p.panel->NewSocSecMask->text(), QStringLiteral("123-45-    "));
}

// Each required field is refused both when empty and as a blank date mask. All of these give the
// same check message and log no error. A stored ID has its own message. A hire date the calendar
// lacks, 02/30/1990, is both shown and logged as an error.
void NewEmployeeTest::refusedEntryStoresNothing_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("ss");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("hire");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("errors");
    const QString ok = QStringLiteral("05/09/1955");
    const QString blankDate = QStringLiteral("  /  /   ");
    const QStringList check{kCheckError};
    QTest::newRow("empty ID") << ""
                              << "123-45-6789" << ok << ok << check << QStringList();
    QTest::newRow("blank SS#") << "2002"
                               << "" << ok << ok << check << QStringList();
    QTest::newRow("empty birth date") << "2002"
                                      << "123-45-6789"
                                      << "" << ok << check << QStringList();
    QTest::newRow("blank birth date") << "2002"
                                      << "123-45-6789" << blankDate << ok << check << QStringList();
    QTest::newRow("empty hire date") << "2002"
                                     << "123-45-6789" << ok << "" << check << QStringList();
    QTest::newRow("blank hire date") << "2002"
                                     << "123-45-6789" << ok << blankDate << check << QStringList();
    QTest::newRow("ID already stored")
        << "1001"
        << "123-45-6789" << ok << ok
        << QStringList{QStringLiteral("ID Number Already In Use - please correct")}
        << QStringList();
    const QString unreadable = QStringLiteral("\"02/30/1990\" is not a valid date");
    QTest::newRow("unreadable hire date") << "2002"
                                          << "123-45-6789" << ok << "02/30/1990"
                                          << QStringList{unreadable} << QStringList{unreadable};
}

// With employee 1001 stored, a refused Continue must insert nothing. It must also keep the panel
// open in add mode with the typed ID, and leave ID box 1 on the employee shown before.
void NewEmployeeTest::refusedEntryStoresNothing() {
    QFETCH(QString, id);
    QFETCH(QString, ss);
    QFETCH(QString, birth);
    QFETCH(QString, hire);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, errors);
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    Panel p(program);
    QVERIFY(p.active);
    p.click(p.panel->AddNew);
    p.fill(id, ss, birth, hire);
    const QString current = p.id(1);

    p.click(p.panel->ContinueBtn);
    QCOMPARE(program.messages.texts(), messages);
    QCOMPARE(program.messages.errors(), errors);
    QCOMPARE(employees(program), 1);
    QVERIFY(p.panel->isVisible());
    QVERIFY(p.adding());
    QCOMPARE(p.id(1), current);
    QCOMPARE(p.panel->NewIDNumber->text(), id);
}

// Records 1 and 3 are stored, so Add offers 4; setting 3 by hand makes Continue meet a taken
// number. After the refusal, a second Continue with nothing else changed inserts the entry under
// 4, making three employees.
void NewEmployeeTest::takenNumberKeepsTheEntryUnderTheNext() {
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    program.addEmployee(3, QStringLiteral("1003"), QStringLiteral("Bo"), QStringLiteral("Day"));
    Panel p(program);
    QVERIFY(p.active);
    p.click(p.panel->AddNew);
    QCOMPARE(p.panel->RecordNewCount->text(), QStringLiteral("4"));
    // A number taken since the panel opened, e.g. by another program on the same file.
    p.panel->RecordNewCount->setText(QStringLiteral("3"));
    p.fill(QStringLiteral("2002"), QStringLiteral("123-45-6789"), QStringLiteral("05/09/1955"),
           QStringLiteral("07/04/2019"));

    p.click(p.panel->ContinueBtn);
    // Nothing is stored; the entry stays, under the next free number.
    QCOMPARE(program.messages.texts(), QStringList{RecordNumbers::takenMessage("3", 4)});
    QCOMPARE(employees(program), 2);
    QCOMPARE(p.panel->RecordNewCount->text(), QStringLiteral("4"));
    QVERIFY(p.panel->isVisible());

    program.messages.clear();
    p.click(p.panel->ContinueBtn);
    QCOMPARE(program.messages.texts(), kInserted);
    QCOMPARE(employees(program), 3);
    QCOMPARE(
        program.scalar(QStringLiteral("SELECT RecordNum FROM Employee WHERE IDNumber = '2002'"))
            .toInt(),
        4);
}

// With records 1 and 3 stored, the new employee is stored as record 4. Query on the edit tab then
// loads it as ID 2002, record 4, first name Rosa, so the gap at 2 hinders neither step.
void NewEmployeeTest::numberGapStillAddsAndLoads() {
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    program.addEmployee(3, QStringLiteral("1003"), QStringLiteral("Bo"), QStringLiteral("Day"));
    Panel p(program);
    QVERIFY(p.active);
    p.click(p.panel->AddNew);
    p.fill(QStringLiteral("2002"), QStringLiteral("123-45-6789"), QStringLiteral("05/09/1955"),
           QStringLiteral("07/04/2019"));
    p.click(p.panel->ContinueBtn);
    QCOMPARE(program.messages.texts(), kInserted);
    QCOMPARE(
        program.scalar(QStringLiteral("SELECT RecordNum FROM Employee WHERE IDNumber = '2002'"))
            .toInt(),
        4);

    p.click(p.edit->Query);
    QCOMPARE(p.edit->IDNumber->text(), QStringLiteral("2002"));
    QCOMPARE(p.edit->edRecords->text(), QStringLiteral("4"));
    QCOMPARE(p.edit->FirstName->text(), QStringLiteral("Rosa"));
}

// BitBtn5 closes the panel back to edit mode with no message and nothing stored, leaving ID box 1
// on 1001. Reopening shows every typed field still in place.
void NewEmployeeTest::cancelKeepsTheEntry() {
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    Panel p(program);
    QVERIFY(p.active);
    p.click(p.panel->AddNew);
    p.fill(QStringLiteral("2002"), QStringLiteral("123-45-6789"), QStringLiteral("05/09/1955"),
           QStringLiteral("07/04/2019"));

    p.click(p.panel->BitBtn5);
    QVERIFY(!p.panel->isVisible());
    QVERIFY(p.editing());
    QVERIFY(program.messages.texts().isEmpty());
    QCOMPARE(employees(program), 1);
    QCOMPARE(p.id(1), QStringLiteral("1001"));

    p.click(p.panel->AddNew);
    QCOMPARE(p.panel->NewIDNumber->text(), QStringLiteral("2002"));
    QCOMPARE(p.panel->NewSocSecMask->text(), QStringLiteral("123-45-6789"));
    QCOMPARE(p.panel->NewLastName->text(), QStringLiteral("Parks"));
    QCOMPARE(p.panel->NewBirthEdit->text(), QStringLiteral("05/09/1955"));
    QCOMPARE(p.panel->NewHireEdit->text(), QStringLiteral("07/04/2019"));
}

// QTEST_MAIN creates the application and runs each private slot of NewEmployeeTest.
QTEST_MAIN(NewEmployeeTest)
#include "tst_newemployee.moc"
