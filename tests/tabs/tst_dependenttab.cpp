// The "Dependent and Contact" tab: the loading step and contact list, the entry panel in add
// and edit mode, the birth date check, selection, deletion and the age update.
#include "app/MainWindow.h"
#include "employee/EmployeeTab.h"
#include "related/DependentTab.h"
#include "store/Dataset.h"
#include "store/DateText.h"
#include "support/Clerk.h"
#include "support/QueryPlans.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/MaskedEdit.h"
#include "ui/PageControl.h"
#include "ui/RadioGroup.h"
#include "ui/ReadOnlyBox.h"
#include "ui/Workspace.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Message texts the tab shows, compared word for word with what run.texts() collects, including
// the two spaces before "IE" in kInvalidDate.
const QString kDependentTab = QStringLiteral("Dependent and Contact");
const QString kMandatory = QStringLiteral("BIRTHDATE IS A MANDATORY ENTRY");
const QString kInvalidDate =
    QStringLiteral("Invalid Date Format. Please use mm/dd/yyyy  IE: 04/07/2022");
const QString kAgesUpdated =
    QStringLiteral("All Dependent Ages Have Been Brought Up-To-Date Based On Todays Date");

// Every column of Dependent in the table's order.
const QStringList kColumns = {
    "IDQuery",      "IsEmergencyContact",  "ContactFName",    "FullName",       "Married",
    "ContactLName", "ContactRelationship", "ContactBirthday", "ContactPhone",   "ContactPhone2",
    "ContactAge",   "ISOContactBirthday",  "Dependent",       "ContactAddress", "IDNumber"};

// One contact row for a fixture; returns its rowid.
qint64 addContact(TestProgram& program, const QString& id, const QString& first,
                  const QString& last, const QString& relationship = QStringLiteral("Son"),
                  const QString& birthday = QStringLiteral("05/09/1955")) {
    // Every fixture contact starts as an emergency contact (YES), not married (NO), with the
    // dependent mark at "NO DATA". The edit tests rely on this: they expect the emergency group at
    // 0, the spouse group at 1 and the dependent group unset. An empty birthday is bound as NULL
    // rather than as an empty string, so the age update meets a real missing value.
    program.exec(QStringLiteral("INSERT INTO Dependent (IDQuery, ContactFName, ContactLName, "
                                "FullName, ContactRelationship, ContactBirthday, "
                                "IsEmergencyContact, Married, Dependent) "
                                "VALUES (?, ?, ?, ?, ?, ?, 'YES', 'NO', 'NO DATA')"),
                 {id, first, last, QString(first + QLatin1Char(' ') + last), relationship,
                  birthday.isEmpty() ? QVariant() : QVariant(birthday)});
    // Reads the row just inserted back through max(rowid). Tests use that number to check one row
    // exactly, even when several rows carry the same name.
    return program.scalar(QStringLiteral("SELECT max(rowid) FROM Dependent")).toLongLong();
}

// A started program, logged in, with the dependents tab at hand.
class Running : public Clerk {
public:
    // Starts the program logged in before looking up the tab. Each test gets a fresh DependentTab
    // from the started program, so no state carries over between tests.
    explicit Running(TestProgram& started)
        : Clerk(started) {
        afterEach = Settle::Wait;
        startLoggedIn();
        tab = &ws->tab<DependentTab>();
    }
    // The user's choice of the tab: the tab change with its loading step.
    void enterTab() {
        // chooseTab on a tab that is already shown would not be a change, so the loading step
        // would not run. Switching to "Employee" first makes the following choice a real tab
        // change.
        if (isShown(kDependentTab))
            showTab(QStringLiteral("Employee"));
        chooseTab(kDependentTab);
        // Lets queued work from the tab change finish before a test reads boxes or the grid.
        QCoreApplication::processEvents();
    }
    void clickRow(int row) { pickRow(tab->DBGrid3, row); }
    // Types into a box and leaves it for the tab's ID box.
    void typeAndLeave(QWidget* box, const QString& text) {
        // Enters the box as a mouse click would, then leaves it by Tab toward Tab3ID. The leave
        // runs the box's exit check. When the check refuses, focus stays in the box instead of
        // reaching Tab3ID, which birthDateCheck asserts.
        type(box, text,
             {.focus = Qt::MouseFocusReason,
              .leaveTo = tab->Tab3ID,
              .leaveReason = Qt::TabFocusReason});
    }
    // Titles of the grid's visible columns only. Hidden columns such as IDQuery or FullName do not
    // appear, even though the model still holds them.
    QStringList shownTitles() const { return gridTitles(tab->DBGrid3, true); }
    QStringList gridColumn(const QString& name) const { return queryColumn(5, name); }
    // One stored column of one contact, NULL as an invalid variant.
    QVariant stored(const QString& column, qint64 rowid) const {
        // The column name is pasted into the SQL and the rowid is bound. A deleted row also yields
        // an invalid variant, which is how deleteRemovesOnlyTheClickedContact tells the row is
        // gone.
        return program.scalar(
            QStringLiteral("SELECT %1 FROM Dependent WHERE rowid = ?").arg(column), {rowid});
    }
    int contacts() const {
        return program.scalar(QStringLiteral("SELECT count(*) FROM Dependent")).toInt();
    }

    DependentTab* tab = nullptr;
};

// Two employees. Employee 1001 has birth date, start date and status, so the header labels have
// something to show. Employee 1002 only owns contacts that must stay out of 1001's list. Returning
// the program lets a test pass prepared(program) straight into Running.
TestProgram& prepared(TestProgram& program) {
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                        QStringLiteral("01/02/1980"), QStringLiteral("03/04/2005"),
                        QStringLiteral("Active"));
    program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bo"), QStringLiteral("Day"));
    return program;
}

// Fills the entry panel's text boxes and birth date as a user would see them.
void fillPanel(DependentTab* tab, const QString& birthday) {
    // setText changes the boxes without focus moves, so no exit check runs here. Each rejection a
    // test sees therefore comes from the Finished or Edit Complete click.
    tab->ContactFirstName->setText(QStringLiteral("Sue"));
    tab->ContactLastName->setText(QStringLiteral("Lee"));
    tab->ContactRelationship->setText(QStringLiteral("Daughter"));
    tab->ContactFullAddress->setText(QStringLiteral("1 Elm St, Troy"));
    tab->ContactPhoneMask->setText(QStringLiteral("(555) 123-4567"));
    tab->ContactBirthEdit->setText(birthday);
}

} // namespace

class DependentTabTest : public QObject {
    Q_OBJECT

private slots:
    void startState();
    void loadShowsEmployeeAndContacts();
    void listMatchesTheIdLiterally_data();
    void listMatchesTheIdLiterally();
    void listsReadThroughIndexes();
    void finishStoresTheContact_data();
    void finishStoresTheContact();
    void ageAtEntry_data();
    void ageAtEntry();
    void finishRefuses_data();
    void finishRefuses();
    void birthDateCheck_data();
    void birthDateCheck();
    void editChangesOnlyTheClickedContact();
    void editWritesBackUntouchedValuesAsStored();
    void editShowsStoredMarks_data();
    void editShowsStoredMarks();
    void editCompleteWritesTheContactBeingEdited();
    void editIsGuardedByTheShownContact_data();
    void editIsGuardedByTheShownContact();
    void deleteRemovesOnlyTheClickedContact();
    void cancelThenSelectAnother();
    void ageUpdate_data();
    void ageUpdate();
    void hintButtons();
};

// Checks the tab before any loading step: every panel is hidden, each text box shows its own name
// as starting text, the phone mask shows only its empty shape, and all three radio groups have no
// choice (-1).
void DependentTabTest::startState() {
    TestProgram program;
    Running run(prepared(program));
    DependentTab* t = run.tab;
    QCOMPARE(t->caption(), QStringLiteral("Dependent and Contact"));
    QVERIFY(t->Panel21->isHidden());
    QVERIFY(t->Edit_Delete_Panel->isHidden());
    QVERIFY(t->DeletePanel->isHidden());
    const QList<QPair<QLineEdit*, QString>> starts = {
        {t->ContactFirstName, "ContactFirstName"},
        {t->ContactLastName, "ContactLastName"},
        {t->ContactRelationship, "ContactRelationship"},
        {t->ContactFullAddress, "ContactFullAddress"}};
    for (const auto& [box, text] : starts)
        QCOMPARE(box->text(), text);
    QCOMPARE(t->ContactPhoneMask->text(), QStringLiteral("(   )    -    "));
    QCOMPARE(t->ContactBirthEdit->text(), QString());
    for (RadioGroup* group : {t->RDependGroup1, t->REmergGroup, t->RSpouseGroup})
        QCOMPARE(group->itemIndex(), -1);
    const QList<QPair<QPushButton*, QString>> captions = {
        {t->AddContact, "Add Contact"},         {t->EditDepenBtn, "Edit Contact"},
        {t->BitBtn6, "Delete Selected Record"}, {t->BitBtn13, "Update Ages on Todays Date"},
        {t->FinishDepenEntry, "Finished"},      {t->CompleteDependentEdit, "Edit Complete"},
        {t->CloseDepenPanel, "Cancel"}};
    for (const auto& [button, caption] : captions)
        QCOMPARE(button->text(), caption);
}

// Three contacts, two for 1001 and one for 1002, so the list has to filter by owner while keeping
// stored order. Sam comes before Amy because Sam was inserted first, not because of any sort by
// name.
void DependentTabTest::loadShowsEmployeeAndContacts() {
    TestProgram program;
    prepared(program);
    addContact(program, QStringLiteral("1001"), QStringLiteral("Sam"), QStringLiteral("Lee"));
    addContact(program, QStringLiteral("1002"), QStringLiteral("Tim"), QStringLiteral("Day"));
    addContact(program, QStringLiteral("1001"), QStringLiteral("Amy"), QStringLiteral("Lee"));
    Running run(program);
    // Another tab's choice made 1001 current; the tab change hands it on.
    run.ws->idBox(1)->setText(QStringLiteral("1001"));
    run.enterTab();
    DependentTab* t = run.tab;
    QCOMPARE(run.texts(), QStringList());
    QCOMPARE(t->Tab3ID->text(), QStringLiteral("1001"));
    QCOMPARE(t->IDNumber1->text(), QStringLiteral("1001"));
    QCOMPARE(t->IDNumLabel->text(), QStringLiteral("Ann  Lee ")); // no middle name, no suffix
    QCOMPARE(t->DStatus->text(), QStringLiteral("Active"));
    // Both dates come from the program's clock, which this test leaves at its starting moment.
    // They show the same day in ISO and US form.
    QCOMPARE(t->Label80->text(), QStringLiteral("Today is 2024-06-01 ISO Format"));
    QCOMPARE(t->Label81->text(), QStringLiteral("Today is 06/01/2024 US Format"));
    // The tab change passes the current ID on to workspace ID boxes 2, 6 and 7 as well as to the
    // tab's own boxes.
    for (int box : {2, 6, 7})
        QCOMPARE(run.ws->idBox(box)->text(), QStringLiteral("1001"));

    // Stored order, this employee's rows only; the flag under its title, the rest by name.
    QCOMPARE(run.gridColumn(QStringLiteral("FullName")), (QStringList{"Sam Lee", "Amy Lee"}));
    // IsEmergencyContact is listed under the title "Emergency Contact". IDQuery, FullName,
    // Married, ISOContactBirthday and IDNumber stay in the model but are hidden, as the next
    // line's column count shows.
    QCOMPARE(run.shownTitles(),
             (QStringList{"Emergency Contact", "ContactFName", "ContactLName",
                          "ContactRelationship", "ContactBirthday", "ContactPhone", "ContactPhone2",
                          "ContactAge", "Dependent", "ContactAddress"}));
    // All 15 Dependent columns are loaded, whatever the grid shows.
    QCOMPARE(t->DBGrid3->model()->columnCount(), kColumns.size());
}

void DependentTabTest::listMatchesTheIdLiterally_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("listed");
    // "10011" shares the prefix but must not be listed, so the match is on the whole ID. Both
    // stored "1001" rows appear, in stored order.
    QTest::newRow("digits") << "1001" << QStringList{"1001", "10011", "1002", "1001"}
                            << QStringList{"1001", "1001"};
    // LIKE ignores the case of ASCII letters.
    QTest::newRow("letters in another case")
        << "ab7" << QStringList{"AB7", "ab7", "aB7", "ac7", "Ab"}
        << QStringList{"AB7", "ab7", "aB7"};
    // Each stored value here would match the pattern if "_" or "%" acted as a LIKE wildcard. Only
    // the literal row may appear.
    QTest::newRow("underscore is no wildcard")
        << "1_1" << QStringList{"101", "1_1", "111"} << QStringList{"1_1"};
    QTest::newRow("percent is no wildcard")
        << "1%" << QStringList{"12", "1%", "1"} << QStringList{"1%"};
}

// Each row of data stores contacts for the given owner IDs under a single employee with that ID,
// then checks which owners the list shows after the tab change.
void DependentTabTest::listMatchesTheIdLiterally() {
    QFETCH(QString, id);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, listed);
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, id, QStringLiteral("Ann"), QStringLiteral("Lee"));
    // The owner ID doubles as the last name, so each listed row can be traced back to its owner.
    for (const QString& owner : stored)
        addContact(program, owner, QStringLiteral("For"), owner);
    Running run(program);
    run.enterTab();
    QCOMPARE(run.gridColumn(QStringLiteral("IDQuery")), listed);
}

void DependentTabTest::listsReadThroughIndexes() {
    // Query plans are read through SQLite's explain output, which a server connection does not
    // provide.
    if (TestProgram::onServer())
        QSKIP("SQLite's query plans");
    TestProgram program;
    prepared(program);
    addContact(program, QStringLiteral("1001"), QStringLiteral("Sam"), QStringLiteral("Lee"));
    Running run(program);
    run.ws->idBox(1)->setText(QStringLiteral("1001"));
    sqlite3* db = run.ws->connection.handle();
    QStringList readsOfContacts;
    {
        // Only statements run while the log exists are collected, so exactly the loading step of
        // one tab change is recorded.
        StatementLog log(db);
        run.enterTab();
        QCOMPARE(run.gridColumn(QStringLiteral("FullName")), QStringList{"Sam Lee"});
        for (const QString& sql : log.statements)
            if (sql.contains(QStringLiteral("Dependent"), Qt::CaseInsensitive))
                readsOfContacts << sql;
    }
    // Makes sure the loading step did read Dependent. Without this check, an empty list would pass
    // the plan check below with nothing tested.
    QVERIFY(!readsOfContacts.isEmpty());
    for (const QString& sql : readsOfContacts) {
        const QStringList plan = queryPlan(db, sql);
        // A plan line with SCAN means a full table walk. Every recorded read of contacts must use
        // an index search instead, and a failure prints the whole plan.
        QVERIFY2(plan.filter(QStringLiteral("SCAN")).isEmpty(), qPrintable(plan.join("; ")));
    }
}

void DependentTabTest::finishStoresTheContact_data() {
    QTest::addColumn<int>("dependent");
    QTest::addColumn<int>("emergency");
    QTest::addColumn<int>("spouse");
    QTest::addColumn<QStringList>("marks"); // Dependent, IsEmergencyContact, Married
    // Group index 0 means yes, 1 means no and -1 means no choice. With no choice, every mark is
    // stored as "NO DATA".
    QTest::newRow("nothing chosen")
        << -1 << -1 << -1 << QStringList{"NO DATA", "NO DATA", "NO DATA"};
    // A yes in the spouse group is stored as "MARRIED", not "YES".
    QTest::newRow("all yes") << 0 << 0 << 0 << QStringList{"YES", "YES", "MARRIED"};
    QTest::newRow("all no") << 1 << 1 << 1 << QStringList{"NO", "NO", "NO"};
    QTest::newRow("mixed") << 0 << 1 << -1 << QStringList{"YES", "NO", "NO DATA"};
}

void DependentTabTest::finishStoresTheContact() {
    QFETCH(int, dependent);
    QFETCH(int, emergency);
    QFETCH(int, spouse);
    QFETCH(QStringList, marks);
    TestProgram program;
    prepared(program);
    Running run(program);
    run.ws->idBox(1)->setText(QStringLiteral("1001"));
    run.enterTab();
    DependentTab* t = run.tab;

    // Add mode shows the "ADD NEW" heading and the Finished button, and hides Edit Complete.
    run.click(t->AddContact);
    QVERIFY(t->Panel21->isVisible());
    QCOMPARE(t->Label88->text(), QStringLiteral("ADD NEW"));
    QVERIFY(t->FinishDepenEntry->isVisible());
    QVERIFY(t->CompleteDependentEdit->isHidden());
    fillPanel(t, QStringLiteral("05/09/1955"));
    run.choose(t->RDependGroup1, dependent);
    run.choose(t->REmergGroup, emergency);
    run.choose(t->RSpouseGroup, spouse);
    run.click(t->FinishDepenEntry);

    QCOMPARE(run.texts(), QStringList());
    QVERIFY(t->Panel21->isHidden());
    QCOMPARE(run.contacts(), 1);
    // The test database starts with no contacts, so the single row is the one just added.
    const qint64 row = program.scalar(QStringLiteral("SELECT rowid FROM Dependent")).toLongLong();
    // FullName joins first and last name with one space. ContactPhone2 is stored in the mask's
    // empty form because only the first phone was filled. The age of 69 is the day count from
    // 1955-05-09 to 2024-06-01 divided by 365.25 and cut, about 69.06.
    const QStringList expected = {"1001",
                                  "Sue",
                                  "Lee",
                                  "Sue Lee",
                                  "Daughter",
                                  "1 Elm St, Troy",
                                  "(555) 123-4567",
                                  "(   )    -    ",
                                  "05/09/1955",
                                  "69",
                                  "1955-05-09"};
    const QStringList columns = {"IDQuery",      "ContactFName",        "ContactLName",
                                 "FullName",     "ContactRelationship", "ContactAddress",
                                 "ContactPhone", "ContactPhone2",       "ContactBirthday",
                                 "ContactAge",   "ISOContactBirthday"};
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(run.stored(columns.at(i), row).toString(), expected.at(i));
    QCOMPARE(run.stored(QStringLiteral("Dependent"), row).toString(), marks.at(0));
    QCOMPARE(run.stored(QStringLiteral("IsEmergencyContact"), row).toString(), marks.at(1));
    QCOMPARE(run.stored(QStringLiteral("Married"), row).toString(), marks.at(2));
    // The list shows the new contact.
    QCOMPARE(run.gridColumn(QStringLiteral("FullName")), QStringList{"Sue Lee"});
    // After the add, the list is reloaded with its titled, filtered columns, so the first visible
    // title is again "Emergency Contact".
    QCOMPARE(run.shownTitles().value(0), QStringLiteral("Emergency Contact"));
}

void DependentTabTest::ageAtEntry_data() {
    // Tracing the first row: from 2000-03-01 to 2025-03-01 is 25×365 days plus six leap days, 9131
    // days in all. 9131 / 365.25 ≈ 24.9993, which is cut to 24.
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("birthday");
    QTest::addColumn<QString>("age");
    QTest::addColumn<QString>("iso");
    // Days / 365.25, cut: one short on the birthday itself.
    QTest::newRow("birthday morning") << QDateTime(QDate(2025, 3, 1), QTime(5, 0)) << "03/01/2000"
                                      << "24"
                                      << "2000-03-01";
    // The days count without sign.
    QTest::newRow("born in the future")
        << QDateTime(QDate(2025, 6, 1), QTime(12, 0)) << "01/01/2030"
        << "4"
        << "2030-01-01";
    // From 1990-02-03 to 2024-06-01 is about 34.3 years of 365.25 days, so 34. The unpadded
    // "2/3/1990" still yields the ISO form 1990-02-03.
    QTest::newRow("short month and day") << QDateTime(QDate(2024, 6, 1), QTime(12, 0)) << "2/3/1990"
                                         << "34"
                                         << "1990-02-03";
}

void DependentTabTest::ageAtEntry() {
    QFETCH(QDateTime, now);
    QFETCH(QString, birthday);
    QFETCH(QString, age);
    QFETCH(QString, iso);
    TestProgram program;
    prepared(program);
    // The clock is set before the program starts, so the Finished click counts days from this
    // moment.
    program.clock.moment = now;
    Running run(program);
    run.enterTab();
    run.click(run.tab->AddContact);
    fillPanel(run.tab, birthday);
    run.click(run.tab->FinishDepenEntry);
    QCOMPARE(run.texts(), QStringList());
    QCOMPARE(program.scalar(QStringLiteral("SELECT ContactAge FROM Dependent")).toString(), age);
    QCOMPARE(program.scalar(QStringLiteral("SELECT ISOContactBirthday FROM Dependent")).toString(),
             iso);
    // The US birthday is stored as typed, so "2/3/1990" is kept without padding, unlike the boxes
    // in birthDateCheck.
    QCOMPARE(program.scalar(QStringLiteral("SELECT ContactBirthday FROM Dependent")).toString(),
             birthday);
}

void DependentTabTest::finishRefuses_data() {
    QTest::addColumn<QString>("birthday");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("error");
    // An empty birth date only gives the mandatory notice and logs no error. An impossible day
    // such as February 30 also logs one error naming the typed text.
    QTest::newRow("no birth date") << "" << QStringList{kMandatory} << false;
    QTest::newRow("no such day") << "02/30/1990"
                                 << QStringList{"\"02/30/1990\" is not a valid date"} << true;
}

void DependentTabTest::finishRefuses() {
    QFETCH(QString, birthday);
    QFETCH(QStringList, messages);
    QFETCH(bool, error);
    TestProgram program;
    prepared(program);
    Running run(program);
    run.enterTab();
    run.click(run.tab->AddContact);
    fillPanel(run.tab, birthday);
    run.click(run.tab->FinishDepenEntry);
    QCOMPARE(run.texts(), messages);
    // Counts logged errors apart from the messages shown, so the two rows can be told apart.
    QCOMPARE(program.messages.errors().size(), error ? 1 : 0);
    QCOMPARE(run.contacts(), 0);
    QVERIFY(run.tab->Panel21->isVisible());
    // The panel stays open with everything typed, so the clerk can correct only the birth date.
    QCOMPARE(run.tab->ContactFirstName->text(), QStringLiteral("Sue"));

    // Nothing refused rides along with the next entry.
    program.messages.clear();
    run.tab->ContactBirthEdit->setText(QStringLiteral("05/09/1955"));
    run.click(run.tab->FinishDepenEntry);
    QCOMPARE(run.texts(), QStringList());
    // Exactly one row: the refused attempt left nothing behind that a later Finished click would
    // also store.
    QCOMPARE(run.contacts(), 1);
}

void DependentTabTest::birthDateCheck_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("refused");
    // Accepted dates are padded to two-digit month and day. Refused text stays as typed, and the
    // empty box is refused as well.
    QTest::newRow("short month and day") << "2/3/1990"
                                         << "02/03/1990" << false;
    QTest::newRow("already in form") << "12/31/1999"
                                     << "12/31/1999" << false;
    QTest::newRow("leap day") << "2/29/2024"
                              << "02/29/2024" << false;
    QTest::newRow("empty") << ""
                           << "" << true;
    QTest::newRow("no such day") << "02/30/1990"
                                 << "02/30/1990" << true;
    QTest::newRow("month 13") << "13/01/1990"
                              << "13/01/1990" << true;
    // A two-digit year and ISO order are both refused; only mm/dd/yyyy with a four-digit year
    // passes.
    QTest::newRow("two-digit year") << "2/3/90"
                                    << "2/3/90" << true;
    QTest::newRow("ISO order") << "1990-02-03"
                               << "1990-02-03" << true;
}

void DependentTabTest::birthDateCheck() {
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(bool, refused);
    TestProgram program;
    prepared(program);
    Running run(program);
    run.enterTab();
    run.click(run.tab->AddContact);
    // The keys go to the date box's inner line edit, the widget that gets and loses focus.
    QLineEdit* box = run.tab->ContactBirthEdit->lineEdit();
    run.typeAndLeave(box, typed);
    // A refused date shows kInvalidDate once; an accepted one shows nothing.
    QCOMPARE(run.texts(), refused ? QStringList{kInvalidDate} : QStringList());
    QCOMPARE(run.tab->ContactBirthEdit->text(), after);
    // A refusal pulls focus back into the date box. Acceptance lets focus reach Tab3ID as
    // typeAndLeave asked.
    QCOMPARE(QApplication::focusWidget(),
             refused ? static_cast<QWidget*>(box) : static_cast<QWidget*>(run.tab->Tab3ID));
}

void DependentTabTest::editChangesOnlyTheClickedContact() {
    TestProgram program;
    prepared(program);
    // The first two contacts share owner and name and differ in relationship and birthday. The
    // third has the same name under 1002. Editing must therefore pick its row by position in the
    // list, not by name.
    const qint64 first = addContact(program, QStringLiteral("1001"), QStringLiteral("Sam"),
                                    QStringLiteral("Hill"), QStringLiteral("Son"));
    const qint64 second =
        addContact(program, QStringLiteral("1001"), QStringLiteral("Sam"), QStringLiteral("Hill"),
                   QStringLiteral("Uncle"), QStringLiteral("07/04/1960"));
    const qint64 other = addContact(program, QStringLiteral("1002"), QStringLiteral("Sam"),
                                    QStringLiteral("Hill"), QStringLiteral("Son"));
    Running run(program);
    run.ws->idBox(1)->setText(QStringLiteral("1001"));
    run.enterTab();
    DependentTab* t = run.tab;

    // Row 1 is the second fixture row. Clicking it opens only the edit/delete choice panel, not
    // the delete confirmation.
    run.clickRow(1);
    QCOMPARE(run.texts(), QStringList{"Resolving Information For Contact Sam Hill"});
    QVERIFY(t->Edit_Delete_Panel->isVisible());
    QVERIFY(t->DeletePanel->isHidden());
    QCOMPARE(t->PulledName->text(), QStringLiteral("Sam Hill"));

    program.messages.clear();
    // Edit mode reuses the entry panel with the heading "EDITING  MODE" and swaps Finished for
    // Edit Complete. The panel is filled from the clicked row: Uncle and 07/04/1960 come from the
    // second contact, not the first.
    run.click(t->Request_EditD);
    QCOMPARE(run.texts(), QStringList{"Requested Name To Be Edited Was Sam Hill"});
    QVERIFY(t->Edit_Delete_Panel->isHidden());
    QVERIFY(t->Panel21->isVisible());
    QCOMPARE(t->Label88->text(), QStringLiteral("EDITING  MODE"));
    QVERIFY(t->FinishDepenEntry->isHidden());
    QVERIFY(t->CompleteDependentEdit->isVisible());
    QCOMPARE(t->ContactRelationship->text(), QStringLiteral("Uncle"));
    QCOMPARE(t->ContactBirthEdit->text(), QStringLiteral("07/04/1960"));
    // The fixture marks YES, NO and NO DATA show as group indexes 0, 1 and -1.
    QCOMPARE(t->REmergGroup->itemIndex(), 0);
    QCOMPARE(t->RSpouseGroup->itemIndex(), 1);
    QCOMPARE(t->RDependGroup1->itemIndex(), -1);

    program.messages.clear();
    t->ContactFirstName->setText(QStringLiteral("Samuel"));
    t->ContactBirthEdit->setText(QStringLiteral("07/04/1961"));
    // Picks yes for the dependent group, whose stored mark was "NO DATA", so the write of marks is
    // visible.
    run.choose(t->RDependGroup1, 0);
    run.click(t->CompleteDependentEdit);
    QCOMPARE(run.texts(), QStringList());
    QVERIFY(t->Panel21->isHidden());
    QCOMPARE(run.stored(QStringLiteral("FullName"), second).toString(),
             QStringLiteral("Samuel Hill"));
    // From 1961-07-04 to 2024-06-01 is about 62.9 years of 365.25 days, which is cut to 62.
    QCOMPARE(run.stored(QStringLiteral("ContactAge"), second).toString(), QStringLiteral("62"));
    QCOMPARE(run.stored(QStringLiteral("ISOContactBirthday"), second).toString(),
             QStringLiteral("1961-07-04"));
    QCOMPARE(run.stored(QStringLiteral("Dependent"), second).toString(), QStringLiteral("YES"));
    QCOMPARE(run.stored(QStringLiteral("IDQuery"), second).toString(), QStringLiteral("1001"));
    for (qint64 untouched : {first, other}) {
        QCOMPARE(run.stored(QStringLiteral("FullName"), untouched).toString(),
                 QStringLiteral("Sam Hill"));
        QCOMPARE(run.stored(QStringLiteral("Dependent"), untouched).toString(),
                 QStringLiteral("NO DATA"));
    }
    // The edited row keeps its place in stored order and is not moved by its new name.
    QCOMPARE(run.gridColumn(QStringLiteral("FullName")), (QStringList{"Sam Hill", "Samuel Hill"}));

    // "Add Contact" right after: the edited values stand in the boxes and make a second contact.
    run.click(t->AddContact);
    // Switching to add mode does not clear the boxes, so they still hold the edited values.
    QCOMPARE(t->Label88->text(), QStringLiteral("ADD NEW"));
    QCOMPARE(t->ContactFirstName->text(), QStringLiteral("Samuel"));
    run.click(t->FinishDepenEntry);
    // One row from the edit and one from this add now share name and relationship. Relationship is
    // Uncle because that box was never changed.
    QCOMPARE(program
                 .scalar(QStringLiteral("SELECT count(*) FROM Dependent WHERE FullName = "
                                        "'Samuel Hill' AND ContactRelationship = 'Uncle'"))
                 .toInt(),
             2);
}

void DependentTabTest::editWritesBackUntouchedValuesAsStored() {
    TestProgram program;
    prepared(program);
    const qint64 row =
        addContact(program, QStringLiteral("1001"), QStringLiteral("Sam"), QStringLiteral("Hill"));
    // Stored by another program: forms the boxes cannot show exactly.
    program.exec(QStringLiteral("UPDATE Dependent SET ContactPhone = '555-123-4567', "
                                "ContactPhone2 = NULL, ContactAddress = ? WHERE rowid = ?"),
                 {QString(QStringLiteral("x").repeated(40)), row});
    Running run(program);
    run.ws->idBox(1)->setText(QStringLiteral("1001"));
    run.enterTab();
    run.clickRow(0);
    run.click(run.tab->Request_EditD);
    run.tab->ContactRelationship->setText(QStringLiteral("Nephew"));
    run.click(run.tab->CompleteDependentEdit);
    // No error is logged, even though the phone, the NULL second phone and the long address do not
    // fit the boxes' own forms.
    QCOMPARE(program.messages.errors(), QStringList());
    QCOMPARE(run.stored(QStringLiteral("ContactRelationship"), row).toString(),
             QStringLiteral("Nephew"));
    // Only the relationship was changed, so the other columns are written back exactly as they
    // were read: the unmasked phone, NULL and all 40 characters.
    QCOMPARE(run.stored(QStringLiteral("ContactPhone"), row).toString(),
             QStringLiteral("555-123-4567"));
    QVERIFY(run.stored(QStringLiteral("ContactPhone2"), row).isNull());
    QCOMPARE(run.stored(QStringLiteral("ContactAddress"), row).toString(),
             QStringLiteral("x").repeated(40));
}

void DependentTabTest::editShowsStoredMarks_data() {
    QTest::addColumn<QString>("stored");   // in all three mark columns
    QTest::addColumn<QList<int>>("shown"); // Dependent, Emergency, Spouse groups
    QTest::addColumn<QStringList>("written");
    // Each group stood at "No" from the last use.
    QTest::newRow("YES") << "YES" << QList<int>{0, 0, 1} << QStringList{"YES", "YES", "NO"};
    // Only "MARRIED" sets the spouse group to yes. The dependent and emergency groups read it as
    // no.
    QTest::newRow("MARRIED") << "MARRIED" << QList<int>{1, 1, 0}
                             << QStringList{"NO", "NO", "MARRIED"};
    QTest::newRow("NO") << "NO" << QList<int>{1, 1, 1} << QStringList{"NO", "NO", "NO"};
    // "NO DATA" clears all three groups, even though they stood at "No" beforehand.
    QTest::newRow("NO DATA") << "NO DATA" << QList<int>{-1, -1, -1}
                             << QStringList{"NO DATA", "NO DATA", "NO DATA"};
    // Lowercase "yes" is not read as "YES"; all three groups show no and write "NO" back.
    QTest::newRow("other text") << "yes" << QList<int>{1, 1, 1} << QStringList{"NO", "NO", "NO"};
}

void DependentTabTest::editShowsStoredMarks() {
    QFETCH(QString, stored);
    QFETCH(QList<int>, shown);
    QFETCH(QStringList, written);
    TestProgram program;
    prepared(program);
    const qint64 row =
        addContact(program, QStringLiteral("1001"), QStringLiteral("Sam"), QStringLiteral("Hill"));
    // ?1 binds the one value into all three mark columns of the only contact.
    program.exec(QStringLiteral("UPDATE Dependent SET Dependent = ?1, IsEmergencyContact = ?1, "
                                "Married = ?1"),
                 {stored});
    Running run(program);
    run.ws->idBox(1)->setText(QStringLiteral("1001"));
    run.enterTab();
    DependentTab* t = run.tab;
    // Setting every group to 1 and then cancelling leaves them at "No". A stored value that did
    // not set a group would then show up as 1.
    run.click(t->AddContact);
    for (RadioGroup* group : {t->RDependGroup1, t->REmergGroup, t->RSpouseGroup})
        run.choose(group, 1);
    run.click(t->CloseDepenPanel);
    run.clickRow(0);
    run.click(t->Request_EditD);
    // The group indexes shown for the stored mark, dependent first, then emergency, then spouse.
    QCOMPARE((QList<int>{t->RDependGroup1->itemIndex(), t->REmergGroup->itemIndex(),
                         t->RSpouseGroup->itemIndex()}),
             shown);
    // Completing without changes writes back whatever the groups show, so the stored marks follow
    // the shown indexes.
    run.click(t->CompleteDependentEdit);
    QCOMPARE((QStringList{run.stored(QStringLiteral("Dependent"), row).toString(),
                          run.stored(QStringLiteral("IsEmergencyContact"), row).toString(),
                          run.stored(QStringLiteral("Married"), row).toString()}),
             written);
}

void DependentTabTest::editCompleteWritesTheContactBeingEdited() {
    TestProgram program;
    prepared(program);
    const qint64 edited =
        addContact(program, QStringLiteral("1001"), QStringLiteral("Sam"), QStringLiteral("Hill"));
    // The second contact is clicked while the first one is being edited. It must come out of Edit
    // Complete unchanged.
    const qint64 clicked =
        addContact(program, QStringLiteral("1001"), QStringLiteral("Amy"), QStringLiteral("Hill"));
    Running run(program);
    run.ws->idBox(1)->setText(QStringLiteral("1001"));
    run.enterTab();
    DependentTab* t = run.tab;
    run.clickRow(0);
    run.click(t->Request_EditD);
    t->ContactRelationship->setText(QStringLiteral("Cousin"));
    // Another contact clicked while the panel still shows the first one.
    run.clickRow(1);
    // The pulled name follows the new click, while the entry panel still holds the first contact.
    QCOMPARE(t->PulledName->text(), QStringLiteral("Amy Hill"));
    // Edit Complete writes to the contact that was loaded into the panel, not to the row clicked
    // last.
    run.click(t->CompleteDependentEdit);
    QCOMPARE(run.stored(QStringLiteral("ContactRelationship"), edited).toString(),
             QStringLiteral("Cousin"));
    QCOMPARE(run.stored(QStringLiteral("FullName"), clicked).toString(),
             QStringLiteral("Amy Hill"));
    QCOMPARE(run.stored(QStringLiteral("ContactRelationship"), clicked).toString(),
             QStringLiteral("Son"));
}

void DependentTabTest::editIsGuardedByTheShownContact_data() {
    QTest::addColumn<QString>("box"); // changed by the clerk, besides the first name
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("refused");
    // The clerk always retypes the first name. Besides that, the relationship box, whose column
    // the other desk changed, should refuse the whole edit, while the address box should not.
    QTest::newRow("the field changed meanwhile") << "ContactRelationship"
                                                 << "ContactRelationship" << true;
    QTest::newRow("another field") << "ContactFullAddress"
                                   << "ContactAddress" << false;
}

// Another desk changes the relationship of the contact the entry panel shows. The clerk's edit
// of that field is refused whole; an edit of other fields is stored and keeps the other's.
void DependentTabTest::editIsGuardedByTheShownContact() {
    QFETCH(QString, box);
    QFETCH(QString, column);
    QFETCH(bool, refused);
    TestProgram program;
    prepared(program);
    const qint64 row =
        addContact(program, QStringLiteral("1001"), QStringLiteral("Sam"), QStringLiteral("Hill"));
    Running run(program);
    run.ws->idBox(1)->setText(QStringLiteral("1001"));
    run.enterTab();
    DependentTab* t = run.tab;
    run.clickRow(0);
    run.click(t->Request_EditD);
    QCOMPARE(t->ContactRelationship->text(), QStringLiteral("Son"));
    // Another desk writes to the same row after the panel was filled and before the clerk saves.
    program.exec(
        QStringLiteral("UPDATE Dependent SET ContactRelationship = 'Other desk' WHERE rowid = ?"),
        {row});
    // As after any write of this desk meanwhile: its lists closed, a read sees the file as it
    // is now (as on a server always), not as it was when they were opened.
    run.ws->commit();

    program.messages.clear();
    // Key clicks over a full selection replace each box's text as a user would. The first name box
    // is always changed, so a refusal can be seen in FullName too.
    for (QLineEdit* edited : {t->ContactFirstName, child<QLineEdit>(t, box)}) {
        edited->setFocus(Qt::MouseFocusReason);
        edited->selectAll();
        QTest::keyClicks(edited, QStringLiteral("Typed"));
    }
    run.click(t->CompleteDependentEdit);

    // The other desk's change stays either way.
    QCOMPARE(run.stored(QStringLiteral("ContactRelationship"), row).toString(),
             QStringLiteral("Other desk"));
    // After a refusal the panel stays open with the clerk's text. None of the clerk's columns is
    // written, not even the first name, and FullName keeps "Sam Hill".
    if (refused) {
        QCOMPARE(program.messages.errors(),
                 QStringList{run.ws->connection.changedMeanwhileMessage()});
        QVERIFY(t->Panel21->isVisible());
        QCOMPARE(run.stored(QStringLiteral("ContactFName"), row).toString(), QStringLiteral("Sam"));
        QCOMPARE(run.stored(QStringLiteral("FullName"), row).toString(),
                 QStringLiteral("Sam Hill"));
        return;
    }
    QCOMPARE(run.texts(), QStringList());
    // The changed column and the first name are both stored, and FullName is rebuilt as "Typed
    // Hill". The relationship from the other desk, checked above, is kept.
    QCOMPARE(run.stored(column, row).toString(), QStringLiteral("Typed"));
    QCOMPARE(run.stored(QStringLiteral("FullName"), row).toString(), QStringLiteral("Typed Hill"));
}

void DependentTabTest::deleteRemovesOnlyTheClickedContact() {
    TestProgram program;
    prepared(program);
    // Two identical contacts for 1001 and one for 1002. Only the row at list position 0, the first
    // one inserted, may disappear.
    const qint64 first =
        addContact(program, QStringLiteral("1001"), QStringLiteral("Sam"), QStringLiteral("Hill"));
    const qint64 second =
        addContact(program, QStringLiteral("1001"), QStringLiteral("Sam"), QStringLiteral("Hill"));
    const qint64 other =
        addContact(program, QStringLiteral("1002"), QStringLiteral("Sam"), QStringLiteral("Hill"));
    Running run(program);
    run.ws->idBox(1)->setText(QStringLiteral("1001"));
    run.enterTab();
    DependentTab* t = run.tab;
    run.clickRow(0);
    run.click(t->Request_DeleteD);
    QVERIFY(t->DeletePanel->isVisible());
    QCOMPARE(t->DeletedPulledName->text(), QStringLiteral("Sam Hill"));
    QCOMPARE(run.contacts(), 3);

    program.messages.clear();
    run.click(t->DeleteDepen);
    QCOMPARE(run.texts(), QStringList{"Record For Sam Hill Deleted"});
    QVERIFY(t->Edit_Delete_Panel->isHidden());
    QVERIFY(t->DeletePanel->isHidden());
    // The deleted row no longer exists, so stored() returns an invalid variant. The duplicate and
    // the other employee's row remain.
    QVERIFY(!run.stored(QStringLiteral("rowid"), first).isValid());
    QCOMPARE(run.stored(QStringLiteral("rowid"), second).toLongLong(), second);
    QCOMPARE(run.stored(QStringLiteral("rowid"), other).toLongLong(), other);
    // Until the next refresh the list shows every column under its own name.
    QCOMPARE(run.shownTitles(), kColumns);
    // Only the surviving duplicate of 1001 is listed; the 1002 contact still stays out.
    QCOMPARE(run.gridColumn(QStringLiteral("FullName")), QStringList{"Sam Hill"});
}

void DependentTabTest::cancelThenSelectAnother() {
    TestProgram program;
    prepared(program);
    addContact(program, QStringLiteral("1001"), QStringLiteral("Sam"), QStringLiteral("Hill"));
    addContact(program, QStringLiteral("1001"), QStringLiteral("Amy"), QStringLiteral("Hill"));
    Running run(program);
    run.ws->idBox(1)->setText(QStringLiteral("1001"));
    run.enterTab();
    DependentTab* t = run.tab;
    // Each pass tries one of the two cancel buttons: after a delete request, the panel closes and
    // no contact is removed.
    for (QPushButton* cancel : {t->Request_CancelD1, t->Request_CancelD}) {
        run.clickRow(0);
        run.click(t->Request_DeleteD);
        QVERIFY(t->DeletePanel->isVisible());
        run.click(cancel);
        QVERIFY(t->Edit_Delete_Panel->isHidden());
        QVERIFY(t->DeletePanel->isHidden());
        QCOMPARE(run.contacts(), 2);

        run.clickRow(1);
        QVERIFY(t->Edit_Delete_Panel->isVisible());
        QVERIFY(t->DeletePanel->isHidden());
        QCOMPARE(t->PulledName->text(), QStringLiteral("Amy Hill"));
        // Closes the choice panel so the next pass starts from the same state.
        run.click(t->Request_CancelD);
    }
}

void DependentTabTest::ageUpdate_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("birthday");
    QTest::addColumn<QString>("age"); // empty: no age

    // Unlike ageAtEntry, this update counts calendar birthdays: 2024 minus 1994 is 30 on the day
    // itself, and 29 one day earlier.
    QTest::newRow("30th birthday") << QDate(2024, 6, 1) << "06/01/1994"
                                   << "30";
    QTest::newRow("day before") << QDate(2024, 5, 31) << "06/01/1994"
                                << "29";
    // A birthday in the future gives a negative age: 2024 minus 2029 is -5, since 1 June already
    // lies past 1 January.
    QTest::newRow("born in the future") << QDate(2024, 6, 1) << "01/01/2029"
                                        << "-5";
    // 31 December has not yet come on 30 December 2024, so 2024 minus 2000 minus one gives 23.
    QTest::newRow("Dec 31, seen on Dec 30") << QDate(2024, 12, 30) << "12/31/2000"
                                            << "23";
    QTest::newRow("Jan 1, seen on Dec 31") << QDate(2024, 12, 31) << "01/01/2000"
                                           << "24";
    // Outside leap years a 29 February birthday counts from 1 March.
    QTest::newRow("29 Feb, seen on Feb 28") << QDate(2025, 2, 28) << "02/29/2000"
                                            << "24";
    // 1 March 2025 counts as the birthday in a non-leap year, so 25. One day earlier, 28 February,
    // still gives 24.
    QTest::newRow("29 Feb, seen on Mar 1") << QDate(2025, 3, 1) << "02/29/2000"
                                           << "25";
    QTest::newRow("no birthday") << QDate(2024, 6, 1) << ""
                                 << "";
    // Unpadded "6/1/1994" and a missing birthday both leave ContactAge NULL rather than a number.
    QTest::newRow("not mm/dd/yyyy") << QDate(2024, 6, 1) << "6/1/1994"
                                    << "";
}

// Every contact, of any employee, gets its age on the program's today.
void DependentTabTest::ageUpdate() {
    QFETCH(QDate, today);
    QFETCH(QString, birthday);
    QFETCH(QString, age);
    TestProgram program;
    // The clock is set before prepared() and the program start, so both the fixture dates and the
    // update see the same day.
    program.clock.moment = QDateTime(today, QTime(12, 0));
    prepared(program);
    const qint64 contact = addContact(program, QStringLiteral("1001"), QStringLiteral("A"),
                                      QStringLiteral("Lee"), QStringLiteral("Son"), birthday);
    // A contact of the other employee, born exactly 30 years before today. The update must reach
    // it too, although its employee is not the one shown.
    const qint64 elsewhere =
        addContact(program, QStringLiteral("1002"), QStringLiteral("E"), QStringLiteral("Other"),
                   QStringLiteral("Son"), DateText::usForm(today.addYears(-30)));
    // Every age is first set to a stale 77, so each value read afterwards, NULL included, can only
    // come from the update.
    program.exec(QStringLiteral("UPDATE Dependent SET ContactAge = '77'"));
    Running run(program);
    run.ws->idBox(1)->setText(QStringLiteral("1001"));
    run.enterTab();

    run.click(run.tab->BitBtn13);
    QCOMPARE(run.texts(), QStringList{kAgesUpdated});
    QCOMPARE(run.stored(QStringLiteral("ContactAge"), contact).toString(), age);
    // Tells a NULL age apart from an empty string; the "no birthday" and "not mm/dd/yyyy" rows
    // expect a real NULL.
    QCOMPARE(run.stored(QStringLiteral("ContactAge"), contact).isNull(), age.isEmpty());
    QCOMPARE(run.stored(QStringLiteral("ContactAge"), elsewhere).toString(), QStringLiteral("30"));
    // After the update the list shows a shorter set of six titled columns, with different titles
    // from the list the tab change loads.
    QCOMPARE(run.shownTitles(), (QStringList{"FullName", "ContactRelationship", "ContactBirthday",
                                             "ContactAge", "Dependent", "ContactAddress"}));
    // The list shows only 1001's one contact with its fresh age. A NULL age shows as empty.
    QCOMPARE(run.gridColumn(QStringLiteral("ContactAge")), QStringList{age});
}

void DependentTabTest::hintButtons() {
    TestProgram program;
    prepared(program);
    Running run(program);
    run.enterTab();
    // With no row clicked, Edit Contact and Delete Selected Record only show a hint each and do
    // not open the choice panel.
    run.click(run.tab->EditDepenBtn);
    run.click(run.tab->BitBtn6);
    QCOMPARE(run.texts(), (QStringList{"Click On A Record Below You Wish To Edit",
                                       "Click On A Record Below You Wish To Delete"}));
    QVERIFY(run.tab->Edit_Delete_Panel->isHidden());
}

QTEST_MAIN(DependentTabTest)
#include "tst_dependenttab.moc"
