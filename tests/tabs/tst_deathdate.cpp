// The status "Deceased" and the date of death: the prompt on the edit tab's status choice, the
// death-date panel's "UPDATE" and "EXIT", and the Reports tab's "Change Death Date" panel.
#include "app/MainWindow.h"
#include "employee/EditTab.h"
#include "reporting/ReportsTab.h"
#include "store/Dataset.h"
#include "support/Clerk.h"
#include "ui/DateEdit.h"
#include "ui/PageControl.h"
#include "ui/RadioGroup.h"
#include "ui/ReadOnlyBox.h"
#include "ui/Workspace.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Qt Test cases that drive the main window through a Clerk-derived Program, seeding an Employee
// table with three rows and checking both the panels on screen and the columns stored after each
// click. The Program constructor fills the database, and start() logs in and caches the edit and
// reports tabs, so every test calls start() before touching those. Most tests clear
// program.messages just before the click under test, so texts() then holds only what that click
// produced. Each data-driven slot reads the rows of its matching _data function through QFETCH.
const QString kEmployeeTab = QStringLiteral("Employee");
const QString kEditTab = QStringLiteral("Add New or Edit");
const QString kReportsTab = QStringLiteral("Reports");
// Item positions in the edit tab's status choice RadioGroup2, compared with itemIndex() or passed
// to chooseStatus and setItemIndex; position 1 is not used by these tests.
constexpr int kActive = 0;
constexpr int kRetired = 2;
constexpr int kDeceased = 3;
// texts() is compared whole against these strings, so each must match the application's wording
// exactly, spelling and capitals included.
const QString kPleaseEnter = QStringLiteral("Please enter a death date.");
const QString kUseExit = QStringLiteral("Use The Exit Button If You Entered This Screen in Error");
const QString kUpdated = QStringLiteral("Record Updated and Re-Written");
const QString kEeoc = QStringLiteral("Update EEOC Record If Status Has Changed");
const QString kGoTo = QStringLiteral(
    "Go to Employee or Edit Tab and make sure you have selected the correct employee");

// Test driver over Clerk; edit and reports stay null until start() runs, so the constructor alone
// only prepares the database.
class Program : public Clerk {
public:
    // 1001 active, no date of death; 1002 deceased on 12/30/2023; 1003 deceased, no date (the
    // last entered).
    explicit Program(const QString& deathOf1001 = QString()) {
        program.createDatabase();
        // The single placeholder binds 1001's DeathDate; an empty argument binds an invalid
        // QVariant so the column is NULL rather than an empty string. ISODeathDate stays NULL even
        // when a date is given, e.g. Program("12/30/2023") stores only the DeathDate text.
        program.exec(
            QStringLiteral(
                "INSERT INTO Employee (RecordNum, IDNumber, FirstName, LastName, Status, Active, "
                "Deceased, DeathDate, ISODeathDate) VALUES "
                "(1, '1001', 'Ann', 'Lee', 'Active', 'Active', NULL, ?, NULL), "
                "(2, '1002', 'Bob', 'Day', 'Deceased', NULL, 'Deceased', '12/30/2023', "
                "'2023-12-30'), "
                "(3, '1003', 'Cy', 'Fox', 'Deceased', NULL, 'Deceased', NULL, NULL)"),
            {deathOf1001.isEmpty() ? QVariant() : QVariant(deathOf1001)});
    }
    void start() {
        startLoggedIn();
        edit = &ws->tab<EditTab>();
        reports = &ws->tab<ReportsTab>();
    }
    // The user's choice of the tab, by way of another when it is shown, so its tab change runs.
    void enterTab(const QString& caption) {
        // The detour goes through the edit tab when the Employee tab is wanted, and through the
        // Employee tab otherwise.
        if (isShown(caption))
            chooseTab(caption == kEmployeeTab ? kEditTab : kEmployeeTab);
        chooseTab(caption);
    }
    // The employee becomes current and the edit tab shows it.
    void showOnEditTab(const QString& id) {
        // Entering the edit tab loads the ID typed into idBox(1); QCOMPARE on failure returns from
        // this helper only, recording the failure. Messages raised by the load are cleared so
        // later checks see only the action under test.
        ws->idBox(1)->setText(id);
        enterTab(kEditTab);
        QCOMPARE(edit->IDNumber->text(), id);
        program.messages.clear();
    }
    void chooseStatus(int index) {
        // choose goes the user's way, which on the edit tab can raise the death-date prompt,
        // unlike the plain setItemIndex calls used elsewhere; the compare confirms the click
        // landed.
        choose(edit->RadioGroup2, index);
        QCOMPARE(edit->RadioGroup2->itemIndex(), index);
    }
    void typeDate(DateEdit* box, const QString& text) {
        // clear empties the box first, so the typed text replaces any leftover text instead of
        // being appended.
        type(box->lineEdit(), text, {.clear = true});
    }
    // The column name is spliced into the SQL while the ID is bound; a NULL column comes back as
    // an invalid QVariant, matching text(nullptr).
    QVariant stored(const QString& column, const QString& id = QStringLiteral("1001")) {
        return program.scalar(
            QStringLiteral("SELECT %1 FROM Employee WHERE IDNumber = ?").arg(column), {id});
    }
    // Used to check that the writes under test neither add nor remove rows.
    int employeeCount() {
        return program.scalar(QStringLiteral("SELECT COUNT(*) FROM Employee")).toInt();
    }
    // "Employee Reports", then "Change Death Date", on the Reports tab.
    void openChangeDeathDate() {
        // Messages raised by opening Employee Reports are cleared, so texts() afterwards holds
        // only what FixDeathDate produced.
        if (!isShown(kReportsTab))
            chooseTab(kReportsTab);
        click(reports->BitBtn11);
        program.messages.clear();
        click(reports->FixDeathDate);
    }

    EditTab* edit = nullptr;
    ReportsTab* reports = nullptr;
};

// Maps a null pointer to an invalid QVariant, the same value stored() returns for NULL, and any
// other text to a Latin-1 QString.
QVariant text(const char* value) {
    return value ? QVariant(QString::fromLatin1(value)) : QVariant();
}

} // namespace

class DeathDateTest : public QObject {
    Q_OBJECT

private slots:
    void panelsAtStart();
    void prompt_data();
    void prompt();
    void update_data();
    void update();
    void updateRefuses_data();
    void updateRefuses();
    void exitLeavesTheChoice();
    void changeDeathDateOpens_data();
    void changeDeathDateOpens();
    void changeDeathOk_data();
    void changeDeathOk();
    void okRefusedWhenNotDeceased();
    void deathPanelHidesOnTabChange();
    void anotherDesksChange_data();
    void anotherDesksChange();
};

// Both buttons must sit on Panel6 so showing or hiding that panel covers them. Each page is
// brought forward before isVisible is read, because a widget on a hidden page is never visible and
// the check would prove nothing. DeathNum reads a bare "ID#" before any panel opens.
void DeathDateTest::panelsAtStart() {
    Program p;
    p.start();
    QCOMPARE(p.edit->UpdateBtn->text(), QStringLiteral("UPDATE"));
    QCOMPARE(p.edit->ExitDeath->text(), QStringLiteral("EXIT"));
    QCOMPARE(p.edit->UpdateBtn->parentWidget(), p.edit->Panel6);
    QCOMPARE(p.edit->ExitDeath->parentWidget(), p.edit->Panel6);
    p.main->PageControl1->showPage(p.edit);
    QVERIFY(!p.edit->Panel6->isVisible());
    p.main->PageControl1->showPage(p.reports);
    QVERIFY(!p.reports->DeathPanel->isVisible());
    QCOMPARE(p.reports->DeathNum->text(), QStringLiteral("ID#"));
}

// how picks the path that sets the status; blanks only count as no date. "get last" loads 1003,
// the last row entered, deceased with no date; the Employee tab's fill sets Deceased without
// prompting.
void DeathDateTest::prompt_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("dateBox"); // the date of death box before the choice
    QTest::addColumn<bool>("prompted");
    QTest::newRow("DECEASED without a date") << "deceased"
                                             << "" << true;
    QTest::newRow("DECEASED with blanks only") << "deceased"
                                               << "   " << true;
    QTest::newRow("DECEASED with a date") << "deceased"
                                          << "01/02/2024" << false;
    QTest::newRow("another status") << "retired"
                                    << "" << false;
    QTest::newRow("Get Last Employee Record: deceased, no date") << "get last"
                                                                 << "" << true;
    QTest::newRow("the Employee tab's fill") << "employee tab"
                                             << "" << false;
}

void DeathDateTest::prompt() {
    QFETCH(QString, how);
    QFETCH(QString, dateBox);
    QFETCH(bool, prompted);
    Program p;
    p.start();
    p.showOnEditTab(QStringLiteral("1001"));
    // Set before the choice so the prompt decision sees this text.
    p.edit->Deathdate->setText(dateBox);
    if (how == QLatin1String("deceased")) {
        p.chooseStatus(kDeceased);
    } else if (how == QLatin1String("retired")) {
        p.chooseStatus(kRetired);
    } else if (how == QLatin1String("get last")) {
        p.click(p.edit->Query);
        QCOMPARE(p.edit->IDNumber->text(), QStringLiteral("1003"));
    } else {
        // The "Employee" tab shows deceased 1003 and sets the edit tab's status choice.
        p.ws->idBox(1)->setText(QStringLiteral("1003"));
        p.enterTab(kEmployeeTab);
        QCOMPARE(p.edit->RadioGroup2->itemIndex(), kDeceased);
        // The edit tab is brought forward only so Panel6's visibility can be read.
        p.main->PageControl1->showPage(p.edit);
    }
    // A prompt shows exactly two messages, in this order; no prompt shows none.
    QCOMPARE(p.texts(), (prompted ? QStringList{kPleaseEnter, kUseExit} : QStringList()));
    QCOMPARE(p.edit->Panel6->isVisible(), prompted);
}

// DeathDate keeps the typed text when none was stored, e.g. "6/1/2024", while ISODeathDate gets
// the yyyy-MM-dd form, "2024-06-01", or NULL when the text is no date. With a date stored, the
// stored text comes out padded: "6/2/2024" becomes "06/02/2024", and "13/45/2024" is refused as an
// error.
void DeathDateTest::update_data() {
    QTest::addColumn<QString>("storedBefore"); // 1001's date of death before
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error"); // empty: the update succeeds
    QTest::addColumn<QVariant>("deathDate");
    QTest::addColumn<QVariant>("isoDeathDate");
    QTest::newRow("first date") << ""
                                << "06/01/2024"
                                << "" << text("06/01/2024") << text("2024-06-01");
    QTest::newRow("first date, stored as typed") << ""
                                                 << "6/1/2024"
                                                 << "" << text("6/1/2024") << text("2024-06-01");
    QTest::newRow("first date, no date at all") << ""
                                                << "June 1"
                                                << "" << text("June 1") << text(nullptr);
    QTest::newRow("no date") << ""
                             << ""
                             << "" << text(nullptr) << text(nullptr);
    QTest::newRow("a stored date is replaced in full")
        << "06/01/2024"
        << "6/2/2024"
        << "" << text("06/02/2024") << text("2024-06-02");
    QTest::newRow("a stored date, and no date typed")
        << "06/01/2024"
        << "13/45/2024"
        << "\"13/45/2024\" is not a valid date" << text("06/01/2024") << text(nullptr);
}

void DeathDateTest::update() {
    QFETCH(QString, storedBefore);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    QFETCH(QVariant, deathDate);
    QFETCH(QVariant, isoDeathDate);
    // Seeds 1001's DeathDate with storedBefore, or NULL when it is empty.
    Program p(storedBefore);
    p.start();
    p.showOnEditTab(QStringLiteral("1001"));
    p.chooseStatus(kDeceased);
    // With a date already stored, choosing Deceased raises no prompt, so the panel is shown by
    // hand to treat every row alike.
    p.edit->Panel6->show(); // the prompt showed it when no date was stored
    p.typeDate(p.edit->Deathdate, typed);
    // Cleared after typing so the checks see only UpdateBtn's messages.
    p.program.messages.clear();
    p.click(p.edit->UpdateBtn);

    QCOMPARE(p.stored(QStringLiteral("DeathDate")), deathDate);
    QCOMPARE(p.stored(QStringLiteral("ISODeathDate")), isoDeathDate);
    // A refused update writes nothing: status and Active stay as seeded, the dataset holds no
    // pending updates, and the panel stays open.
    if (!error.isEmpty()) {
        QCOMPARE(p.texts(), QStringList{error});
        QCOMPARE(p.program.messages.errors(), QStringList{error});
        QVERIFY(p.edit->Panel6->isVisible());
        QCOMPARE(p.stored(QStringLiteral("Status")), text("Active"));
        QCOMPARE(p.stored(QStringLiteral("Active")), text("Active"));
        QVERIFY(!child<Dataset>(p.edit, QStringLiteral("EmployeeRecord"))->hasPendingUpdates());
        return;
    }
    // A successful update shows two messages, hides the panel, and leaves the box showing the
    // stored text.
    QCOMPARE(p.texts(), (QStringList{kUpdated, kEeoc}));
    QVERIFY(!p.edit->Panel6->isVisible());
    QCOMPARE(p.edit->Deathdate->text(), deathDate.toString());
    QCOMPARE(p.edit->RadioGroup2->itemIndex(), kDeceased);
    QCOMPARE(p.stored(QStringLiteral("Status")), text("Deceased"));
    QCOMPARE(p.stored(QStringLiteral("Deceased")), text("Deceased"));
    // Every other status flag column is set to NULL, so only Deceased is marked.
    for (const char* flag : {"Active", "InActive", "Retired"})
        QCOMPARE(p.stored(QString::fromLatin1(flag)), text(nullptr));
    QCOMPARE(p.employeeCount(), 3);
    // Both lists of all employees are open again.
    QVERIFY(p.ws->query(3).isOpen());
    QVERIFY(p.ws->query(4).isOpen());
}

// isError tells whether the single message is reported as an error or only shown.
void DeathDateTest::updateRefuses_data() {
    QTest::addColumn<bool>("emptyTable");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("isError");
    // Before any employee is shown the record number box is empty.
    QTest::newRow("no record number") << false << QStringList{"\"\" is an invalid integer"} << true;
    // "Get Last Employee Record" on an empty table leaves record number 0.
    QTest::newRow("a record number of no row")
        << true << QStringList{"Invalid Record - Cannot Be Updated"} << false;
}

void DeathDateTest::updateRefuses() {
    QFETCH(bool, emptyTable);
    QFETCH(QStringList, messages);
    QFETCH(bool, isError);
    Program p;
    p.start();
    p.main->PageControl1->showPage(p.edit);
    if (emptyTable) {
        // With the table emptied, Query leaves edRecords at "0", a record number that matches no
        // row.
        p.run(QStringLiteral("DELETE FROM Employee"));
        p.click(p.edit->Query);
        QCOMPARE(p.edit->edRecords->text(), QStringLiteral("0"));
    }
    // Shown by hand because no status choice was made to raise the prompt.
    p.edit->Panel6->show();
    p.typeDate(p.edit->Deathdate, QStringLiteral("06/01/2024"));
    p.program.messages.clear();
    p.click(p.edit->UpdateBtn);
    QCOMPARE(p.texts(), messages);
    QCOMPARE(p.program.messages.errors().size(), isError ? 1 : 0);
    // Nothing is written in either row; with the table emptied, stored() finds no row and returns
    // an invalid QVariant.
    QCOMPARE(p.employeeCount(), emptyTable ? 0 : 3);
    QCOMPARE(p.stored(QStringLiteral("Status")), emptyTable ? text(nullptr) : text("Active"));
    QVERIFY(p.edit->Panel6->isVisible());
}

// EXIT hides the panel silently and writes nothing, yet keeps the Deceased choice on screen. A
// later Post then stores Deceased with DeathDate still NULL.
void DeathDateTest::exitLeavesTheChoice() {
    Program p;
    p.start();
    p.showOnEditTab(QStringLiteral("1001"));
    p.chooseStatus(kDeceased);
    QVERIFY(p.edit->Panel6->isVisible());
    p.program.messages.clear();
    p.click(p.edit->ExitDeath);
    QVERIFY(!p.edit->Panel6->isVisible());
    QCOMPARE(p.edit->RadioGroup2->itemIndex(), kDeceased);
    QCOMPARE(p.texts(), QStringList());
    QCOMPARE(p.stored(QStringLiteral("Status")), text("Active"));

    // "Write Changes" then stores the status with the date box as it is.
    p.click(p.edit->Post);
    QCOMPARE(p.stored(QStringLiteral("Status")), text("Deceased"));
    QCOMPARE(p.stored(QStringLiteral("DeathDate")), text(nullptr));
}

// choice is the status index on the edit tab when the button is clicked; the trailing spaces in
// the notDeceased texts are part of the expected wording.
void DeathDateTest::changeDeathDateOpens_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("choice"); // the edit tab's status choice when the button is clicked
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("date");
    QTest::newRow("deceased") << "1002" << kDeceased
                              << QStringList{kGoTo, "You Are About To Change The Date Of Death For "
                                                    "Employee ID: 1002"}
                              << true << "12/30/2023";
    const QStringList notDeceased = {
        kGoTo, "The Employee You Selected Is Not Marked Deceased - Nothing To Correct ",
        "Go To The AddNew/Edit Tab If Correction Is Required "};
    QTest::newRow("active") << "1001" << kActive << notDeceased << false << "";
    // The edit tab's choice decides, not the stored status.
    QTest::newRow("stored deceased, shown active")
        << "1002" << kActive << notDeceased << false << "";
    QTest::newRow("stored active, shown deceased")
        << "1001" << kDeceased
        << QStringList{kGoTo, "You Are About To Change The Date Of Death For Employee ID: 1001"}
        << true << "";
}

void DeathDateTest::changeDeathDateOpens() {
    QFETCH(QString, id);
    QFETCH(int, choice);
    QFETCH(QStringList, messages);
    QFETCH(bool, opened);
    QFETCH(QString, date);
    Program p;
    p.start();
    p.showOnEditTab(id);
    p.chooseTab(kReportsTab);
    p.edit->RadioGroup2->setItemIndex(choice); // no prompt while another tab is in front
    // The leftover text shows the box is overwritten only when the panel opens, then with the
    // stored date of that ID, which is empty for 1001.
    p.reports->DeathEdit1->setText(QStringLiteral("left over"));
    p.openChangeDeathDate();
    QCOMPARE(p.texts(), messages);
    QCOMPARE(p.reports->DeathPanel->isVisible(), opened);
    // The Employee Reports panel is hidden whether or not the death panel opened.
    QVERIFY(!p.reports->EReports->isVisible());
    QCOMPARE(p.reports->DeathEdit1->text(), opened ? date : QStringLiteral("left over"));
    // DeathNum gains the ID after "ID# " only when the panel opens; otherwise it keeps its
    // starting text.
    QCOMPARE(p.reports->DeathNum->text(), opened ? QStringLiteral("ID# ") + id : "ID#");
}

// DeathDate stores the typed text as is, and ISODeathDate the yyyy-MM-dd form when the text
// parses: "1/2/24" gives "2024-01-02", "Jan 2" gives NULL. An empty box stores NULL in both
// columns.
void DeathDateTest::changeDeathOk_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("deathDate");
    QTest::addColumn<QVariant>("isoDeathDate");
    QTest::newRow("a date") << "12/31/2023" << text("12/31/2023") << text("2023-12-31");
    QTest::newRow("as typed") << "1/2/24" << text("1/2/24") << text("2024-01-02");
    QTest::newRow("no date") << "Jan 2" << text("Jan 2") << text(nullptr);
    QTest::newRow("empty") << "" << text(nullptr) << text(nullptr);
}

void DeathDateTest::changeDeathOk() {
    QFETCH(QString, typed);
    QFETCH(QVariant, deathDate);
    QFETCH(QVariant, isoDeathDate);
    Program p;
    p.start();
    p.showOnEditTab(QStringLiteral("1002"));
    p.openChangeDeathDate();
    QVERIFY(p.reports->DeathPanel->isVisible());
    p.typeDate(p.reports->DeathEdit1, typed);
    p.program.messages.clear();
    p.click(p.reports->ChangeDeathOK);
    // The second message quotes the stored form, e.g. "Date was changed from 12/30/2023 to Jan 2".
    QCOMPARE(p.texts(), (QStringList{"Updated To " + typed, "Date was changed from 12/30/2023 to " +
                                                                deathDate.toString()}));
    QVERIFY(!p.reports->DeathPanel->isVisible());
    QCOMPARE(p.stored(QStringLiteral("DeathDate"), QStringLiteral("1002")), deathDate);
    QCOMPARE(p.stored(QStringLiteral("ISODeathDate"), QStringLiteral("1002")), isoDeathDate);
    QCOMPARE(p.stored(QStringLiteral("Status"), QStringLiteral("1002")), text("Deceased"));
    QCOMPARE(p.employeeCount(), 3);
}

// OK checks the edit tab's choice again at click time: switched to Active after the panel opened,
// the click is refused, the panel stays open and 1002's stored date is untouched.
void DeathDateTest::okRefusedWhenNotDeceased() {
    Program p;
    p.start();
    p.showOnEditTab(QStringLiteral("1002"));
    p.openChangeDeathDate();
    QVERIFY(p.reports->DeathPanel->isVisible());
    p.edit->RadioGroup2->setItemIndex(kActive);
    p.typeDate(p.reports->DeathEdit1, QStringLiteral("12/31/2023"));
    p.program.messages.clear();
    p.click(p.reports->ChangeDeathOK);
    QCOMPARE(
        p.texts(),
        QStringList{"This Employee Has Never Been Listed As Deceased -TRY A DIFFRENT EMPLOYEE"});
    QVERIFY(p.reports->DeathPanel->isVisible());
    QCOMPARE(p.stored(QStringLiteral("DeathDate"), QStringLiteral("1002")), text("12/30/2023"));
}

// Each pass opens the panel, then changes tab; for Reports, already in front, enterTab goes by the
// Employee tab and back. CloseDeath is the third way to hide it.
void DeathDateTest::deathPanelHidesOnTabChange() {
    Program p;
    p.start();
    p.showOnEditTab(QStringLiteral("1002"));
    for (const QString& tab : {kReportsTab, kEmployeeTab}) {
        p.openChangeDeathDate();
        QVERIFY(p.reports->DeathPanel->isVisible());
        p.enterTab(tab);
        QVERIFY(!p.reports->DeathPanel->isVisible());
    }
    p.openChangeDeathDate();
    p.click(p.reports->CloseDeath);
    QVERIFY(!p.reports->DeathPanel->isVisible());
}

// QTEST_MAIN supplies main, which runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(DeathDateTest)
#include "tst_deathdate.moc"

void DeathDateTest::anotherDesksChange_data() {
    QTest::addColumn<bool>("reportsPanel");
    QTest::addColumn<QString>("otherDesk");
    QTest::addColumn<bool>("refused");
    QTest::newRow("edit tab: date changed meanwhile")
        << false << "DeathDate = '01/15/2024', ISODeathDate = '2024-01-15'" << true;
    QTest::newRow("edit tab: status changed meanwhile")
        << false << "Status = 'Retired', Retired = 'Retired', Active = NULL" << true;
    QTest::newRow("edit tab: another field changed meanwhile") << false << "City = 'Ames'" << false;
    QTest::newRow("reports tab: date changed meanwhile")
        << true << "DeathDate = '01/15/2024', ISODeathDate = '2024-01-15'" << true;
    QTest::newRow("reports tab: another field changed meanwhile")
        << true << "City = 'Ames'" << false;
}

// Another desk (the test's own connection) changes the employee while a death-date panel shows
// it. A date or status the clerk did not see is not overwritten: the write is refused, nothing
// of it is stored, and no box or message tells of a date that was not stored. A change of
// another field does not stand in the way.
void DeathDateTest::anotherDesksChange() {
    QFETCH(bool, reportsPanel);
    QFETCH(QString, otherDesk);
    QFETCH(bool, refused);
    // 1001 starts with a stored date, so choosing Deceased raises no prompt.
    Program p(QStringLiteral("12/30/2023"));
    p.start();
    const QString id = QStringLiteral("1001");
    p.showOnEditTab(id);
    DateEdit* box = p.edit->Deathdate;
    QAbstractButton* write = p.edit->UpdateBtn;
    // Choosing Deceased also lets Change Death Date open for 1001, whose stored status is Active,
    // since the edit tab's choice decides.
    p.chooseStatus(kDeceased);
    if (reportsPanel) {
        p.openChangeDeathDate();
        QVERIFY(p.reports->DeathPanel->isVisible());
        box = p.reports->DeathEdit1;
        write = p.reports->ChangeDeathOK;
    } else {
        p.edit->Panel6->show();
    }
    // Runs on the test's own connection, outside the clerk's lists and datasets.
    p.program.exec(QStringLiteral("UPDATE Employee SET %1 WHERE IDNumber = '1001'").arg(otherDesk));
    // The desk's lists let go of the file's older state, as after any write of its own.
    p.ws->commit();
    p.typeDate(box, QStringLiteral("1/5/2024"));
    p.program.messages.clear();
    p.click(write);

    // A refusal gives a single error, the connection's changed-meanwhile text, shown as the only
    // message; the box keeps the typed "1/5/2024", and the stored date is in neither its typed nor
    // its padded form.
    if (refused) {
        QCOMPARE(p.program.messages.errors(),
                 QStringList{p.ws->connection.changedMeanwhileMessage()});
        QCOMPARE(p.texts(), p.program.messages.errors());
        QCOMPARE(box->text(), QStringLiteral("1/5/2024"));
        QCOMPARE(p.stored(QStringLiteral("City")), QVariant());
        QVERIFY(p.stored(QStringLiteral("DeathDate")) != QVariant("01/05/2024"));
        QVERIFY(p.stored(QStringLiteral("DeathDate")) != QVariant("1/5/2024"));
        return;
    }
    // An accepted write keeps the other desk's City and stores ISO "2024-01-05"; only the edit
    // panel's UPDATE also sets Status to Deceased, while the Reports panel changes the date and
    // leaves the stored Active.
    QCOMPARE(p.program.messages.errors(), QStringList());
    QCOMPARE(p.stored(QStringLiteral("City")), QVariant("Ames"));
    QCOMPARE(p.stored(QStringLiteral("ISODeathDate")), QVariant("2024-01-05"));
    QCOMPARE(p.stored(QStringLiteral("Status")), text(reportsPanel ? "Active" : "Deceased"));
}
