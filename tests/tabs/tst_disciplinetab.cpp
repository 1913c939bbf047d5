// The "Disipline" tab: the loading step with the point total and the violation list, the entry
// panel with its two points checks, and the points between two dates.
#include "app/MainWindow.h"
#include "employee/EmployeeTab.h"
#include "related/DisciplineTab.h"
#include "store/Dataset.h"
#include "support/Clerk.h"
#include "support/QueryPlans.h"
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

namespace {

// Caption of the tab, spelled as the tab itself spells it; enterTab uses it both to check whether
// the tab is showing and to choose it.
const QString kDisciplineTab = QStringLiteral("Disipline");
// The only message expected right after clicking "Add Violation", before anything is typed.
const QString kIsoReminder =
    QStringLiteral("DATA INTERGRITY REQUIRES DATE IN ISO FORMAT -> YEAR-MONTH-DAY");
// Both messages, in this order, come when Points is left holding text that is no number; after
// them the box reads "0.0".
const QStringList kNotANumber = {
    QStringLiteral("Not a valid number. Use Decimal Places For Fractions IE: 1.25"),
    QStringLiteral("Invalid value. Defaulting to 0.0")};
// The single message expected when the focus enters "Finished" while Points holds no number; the
// box is then set to "0.0" as well.
const QString kInvalidOnFinish = QStringLiteral("Invalid Points value. Defaulting to 0.");
// Shown when the chosen dates match no rows; in that case the dates panel stays open and the
// result panel stays hidden.
const QString kNoPoints = QStringLiteral("No Points Found Between These Dates");

// Writes a row straight into the table, past the tab, with a fixed Name and Reason. Seventeen
// significant digits are enough for any double to come back unchanged, so 1.1 is bound as
// "1.1000000000000001" and 1e15 as "1000000000000000".
void addViolation(TestProgram& program, const QString& id, const QString& date, double points) {
    program.exec(QStringLiteral("INSERT INTO Disipline (IDNumber, Name, DisiplineDate, Points, "
                                "Reason) VALUES (?, 'Stored Name', ?, ?, 'Late')"),
                 {id, date, QString::number(points, 'g', 17)});
}

// After this the table holds two rows, so the later counts of 2, 3 and 4 include them. Neither may
// reach employee 1001's totals or lists: the second one's ID begins with "1001", so a match by
// prefix instead of by equal ID would add its 7 points.
TestProgram& prepared(TestProgram& program) {
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bo"), QStringLiteral("Day"));
    // Another employee's points never count.
    addViolation(program, QStringLiteral("1002"), QStringLiteral("2024-01-20"), 5);
    addViolation(program, QStringLiteral("10011"), QStringLiteral("2024-01-20"), 7);
    return program;
}

// A started program, logged in, with employee 1001 current and the tab at hand.
class Running : public Clerk {
public:
    // The test waits to settle after each action and logs in. It puts 1001 into the first employee
    // ID box and then clears the messages, so each test sees only the messages its own steps
    // raise.
    explicit Running(TestProgram& started)
        : Clerk(started) {
        afterEach = Settle::Wait;
        startLoggedIn();
        tab = &ws->tab<DisciplineTab>();
        ws->idBox(1)->setText(QStringLiteral("1001"));
        program.messages.clear();
    }
    // If the tab is already showing, the test first switches to "Employee", so choosing the tab
    // runs its loading step again. processEvents then lets the queued work of that step finish.
    void enterTab() {
        if (isShown(kDisciplineTab))
            showTab(QStringLiteral("Employee"));
        chooseTab(kDisciplineTab);
        QCoreApplication::processEvents();
    }
    // Types into a box, then moves the focus to `to`, as a click or a Tab would.
    void typeAndMove(QWidget* box, const QString& text, QWidget* to) {
        // The box gains the focus as if clicked and loses it as if by Tab, so the checks tied to
        // leaving a box run as they would for a user.
        type(box, text,
             {.focus = Qt::MouseFocusReason, .leaveTo = to, .leaveReason = Qt::TabFocusReason});
    }
    // Counts every employee's rows, so the two rows from prepared are always included.
    int rows() const {
        return program.scalar(QStringLiteral("SELECT count(*) FROM Disipline")).toInt();
    }
    // The highest rowid is the row stored last. The column name is pasted into the SQL text, so
    // only plain column names may be passed.
    QVariant newest(const QString& column) const {
        return program.scalar(
            QStringLiteral("SELECT %1 FROM Disipline ORDER BY rowid DESC LIMIT 1").arg(column));
    }

    // Set once in the constructor to the workspace's own tab; Running does not own it.
    DisciplineTab* tab = nullptr;
};

} // namespace

// Each test builds its own TestProgram and Running, so no database or widget state carries over
// from one test to the next.
class DisciplineTabTest : public QObject {
    Q_OBJECT

private slots:
    void startState();
    void loadShowsTotalAndList_data();
    void loadShowsTotalAndList();
    void readsThroughIndexes();
    void finishStoresTheViolation();
    void pointsCheckOnLeaving_data();
    void pointsCheckOnLeaving();
    void pointsCheckOnEnteringFinished();
    void checksRunBeforeTheClick_data();
    void checksRunBeforeTheClick();
    void pointsBetweenDates_data();
    void pointsBetweenDates();
    void panelsOpenAndClose();
};

// Checks the tab as built, before it is ever entered: nothing is loaded and every panel is closed.
void DisciplineTabTest::startState() {
    TestProgram program;
    Running run(prepared(program));
    DisciplineTab* t = run.tab;
    QCOMPARE(t->caption(), QStringLiteral("Disipline"));
    QCOMPARE(t->Label95->text(), QStringLiteral("Zero Points Accrued"));
    QCOMPARE(t->Label96->text(), QStringLiteral("Total Points Accrued"));
    // All three panels start hidden; only the buttons open them.
    for (QFrame* panel : {t->AddDisplinePanel, t->DatesPanel, t->AccruedPanel})
        QVERIFY(panel->isHidden());
    // Each box starts with its own object name as its text, except Points, which starts empty.
    const QList<QPair<QLineEdit*, QString>> starts = {{t->DisiplineID, "DisiplineID"},
                                                      {t->DisiplineName, "DisiplineName"},
                                                      {t->DisiplineReason, "DisiplineReason"},
                                                      {t->Points, ""},
                                                      {t->AccruedID, "AccruedID"},
                                                      {t->DisiplineID2, "DisiplineID2"},
                                                      {t->AccruedName, "AccruedName"},
                                                      {t->DisplayPoints, "DisplayPoints"}};
    for (const auto& [box, text] : starts)
        QCOMPARE(box->text(), text);
    // Only DisiplineReason and Points are left editable, because those are the ones the user types
    // into.
    for (QLineEdit* box : {t->DisiplineID, t->DisiplineName, t->AccruedID, t->DisiplineID2,
                           t->AccruedName, t->DisplayPoints})
        QVERIFY(box->isReadOnly());
    // Both date labels hold the same starting text until a calculation writes the chosen dates
    // into them.
    QCOMPARE(t->Label107->text(), QStringLiteral("12-12-1899"));
    QCOMPARE(t->Label109->text(), QStringLiteral("12-12-1899"));
    const QList<QPair<QPushButton*, QString>> captions = {
        {t->AddDisipline, "Add Violation"}, {t->BitBtn4, "Accrued Points Between Dates"},
        {t->FinishDisipline, "Finished"},   {t->CancelDisipline, "Cancel"},
        {t->CalculateBetween, "Calculate"}, {t->CancelDatesPanel, "Cancel"},
        {t->CloseAccuredPanel, "Close"}};
    for (const auto& [button, caption] : captions)
        QCOMPARE(button->text(), caption);
}

// The expected total uses the shortest text for the sum. 1.1 + 2.2 is 3.3000000000000003 as a
// double but shows as "3.3", and 2 + 2 shows as "4", not "4.0". With no rows the label reads "None
// Found", while a single row of 0 still shows "0".
void DisciplineTabTest::loadShowsTotalAndList_data() {
    QTest::addColumn<QList<double>>("points");
    QTest::addColumn<QString>("total");
    QTest::newRow("none") << QList<double>{} << "None Found";
    QTest::newRow("fraction") << QList<double>{1.25, 2} << "3.25";
    QTest::newRow("whole number") << QList<double>{2, 2} << "4";
    QTest::newRow("binary fractions") << QList<double>{1.1, 2.2} << "3.3";
    QTest::newRow("zero") << QList<double>{0} << "0";
    QTest::newRow("half") << QList<double>{0.5} << "0.5";
    QTest::newRow("below zero") << QList<double>{-1.5, 0.5} << "-1";
    QTest::newRow("large") << QList<double>{1234567.5, 0.25} << "1234567.75";
}

// The rows are inserted before Running logs in, so they are already present when the tab loads.
void DisciplineTabTest::loadShowsTotalAndList() {
    QFETCH(QList<double>, points);
    QFETCH(QString, total);
    TestProgram program;
    prepared(program);
    for (double p : points)
        addViolation(program, QStringLiteral("1001"), QStringLiteral("2024-02-01"), p);
    Running run(program);
    run.enterTab();
    DisciplineTab* t = run.tab;
    // Entering the tab raises no message at all.
    QCOMPARE(run.texts(), QStringList());
    QCOMPARE(t->Label95->text(), total);
    QCOMPARE(t->Tab7ID->text(), QStringLiteral("1001"));
    // The name is expected exactly as built, with two spaces between the names and one at the end.
    QCOMPARE(t->DisiplineNameLabel->text(), QStringLiteral("Ann  Lee "));
    QCOMPARE(t->DisiplineName->text(), QStringLiteral("Ann  Lee "));
    QCOMPARE(t->Label147->text(), QStringLiteral("Today is 2024-06-01 ISO Format"));
    QCOMPARE(t->Label157->text(), QStringLiteral("Today is 06/01/2024 US Format"));
    // Every column under its own name, this employee's rows only.
    QAbstractItemModel* model = t->DBGrid4->model();
    QStringList titles;
    for (int column = 0; column < model->columnCount(); ++column) {
        QVERIFY(!t->DBGrid4->isColumnHidden(column));
        titles << model->headerData(column, Qt::Horizontal).toString();
    }
    QCOMPARE(titles, (QStringList{"IDNumber", "Name", "DisiplineDate", "Points", "Reason"}));
    // Dataset 6 is the one behind the list. fetchMore(1000) loads past any first batch, so the
    // count covers all rows, and it equals the rows inserted here, which leaves out 1002 and
    // 10011.
    Dataset& list = run.ws->query(6);
    list.fetchMore(1000);
    QCOMPARE(list.fetchedRowCount(), points.size());
    // The list is for reading only; its cells cannot be edited.
    QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
    // The employee lists of the other tabs are open again.
    QVERIFY(run.ws->query(3).isOpen());
    QVERIFY(run.ws->query(4).isOpen());
}

// Every statement the tab sends that names Disipline, while it loads and while it calculates
// between dates, must read through an index.
void DisciplineTabTest::readsThroughIndexes() {
    // This test relies on SQLite query plans, so it is skipped when the program runs against a
    // server.
    if (TestProgram::onServer())
        QSKIP("SQLite's query plans");
    TestProgram program;
    prepared(program);
    addViolation(program, QStringLiteral("1001"), QStringLiteral("2024-02-01"), 1);
    Running run(program);
    sqlite3* db = run.ws->connection.handle();
    QStringList reads;
    {
        // The log records statements only while it is in scope. The block closes it before the
        // plans are asked for, so the plan queries are not recorded themselves.
        StatementLog log(db);
        run.enterTab();
        run.click(run.tab->BitBtn4);
        run.tab->StartDate->setText(QStringLiteral("2024-01-01"));
        run.tab->EndDate->setText(QStringLiteral("2024-12-31"));
        run.click(run.tab->CalculateBetween);
        // The one 1-point row dated 2024 gives "1.0".
        QCOMPARE(run.tab->DisplayPoints->text(), QStringLiteral("1.0"));
        for (const QString& sql : log.statements)
            if (sql.contains(QStringLiteral("Disipline"), Qt::CaseInsensitive))
                reads << sql;
    }
    QVERIFY(reads.size() >= 3); // total, list, sum between dates
    for (const QString& sql : reads) {
        const QStringList plan = queryPlan(db, sql);
        // A "SCAN" step in a plan means a whole table or index is read; the plan is printed if the
        // check fails.
        QVERIFY2(plan.filter(QStringLiteral("SCAN")).isEmpty(), qPrintable(plan.join("; ")));
    }
}

// Starts from three rows, one of them a 2-point row for 1001. The date and Points are typed, and
// the focus is moved so that the checks on leaving each box run before "Finished".
void DisciplineTabTest::finishStoresTheViolation() {
    TestProgram program;
    prepared(program);
    addViolation(program, QStringLiteral("1001"), QStringLiteral("2024-02-01"), 2);
    Running run(program);
    run.enterTab();
    DisciplineTab* t = run.tab;

    run.click(t->AddDisipline);
    // The ISO reminder is raised by opening the panel, and the panel takes the current employee's
    // ID.
    QCOMPARE(run.texts(), QStringList{kIsoReminder});
    QVERIFY(t->AddDisplinePanel->isVisible());
    QCOMPARE(t->DisiplineID->text(), QStringLiteral("1001"));

    program.messages.clear();
    t->DisiplineReason->setText(QStringLiteral("No call, no show"));
    run.typeAndMove(t->DisiplineDate->lineEdit(), QStringLiteral("2024-03-05"), t->Points);
    QTest::keyClicks(t->Points, QStringLiteral("1.25"));
    t->DisiplineReason->setFocus(Qt::TabFocusReason);
    // qWait(0) lets the focus change and its checks run before the click.
    QTest::qWait(0);
    run.click(t->FinishDisipline);
    // With a valid date, "Finished" raises only the confirmation naming the typed date.
    QCOMPARE(run.texts(),
             QStringList{"The date string \"2024-03-05\" is in the correct yyyy-mm-dd format."});
    QVERIFY(t->AddDisplinePanel->isHidden());
    QCOMPARE(run.rows(), 4);
    QCOMPARE(run.newest(QStringLiteral("IDNumber")).toString(), QStringLiteral("1001"));
    QCOMPARE(run.newest(QStringLiteral("Name")).toString(), QStringLiteral("Ann  Lee "));
    QCOMPARE(run.newest(QStringLiteral("Reason")).toString(), QStringLiteral("No call, no show"));
    QCOMPARE(run.newest(QStringLiteral("DisiplineDate")).toString(), QStringLiteral("2024-03-05"));
    // Points is stored as a double, 1.25, and not as the typed text. The total becomes 2 + 1.25 =
    // 3.25, and the list shows 2 rows.
    QCOMPARE(run.newest(QStringLiteral("Points")), QVariant(1.25));
    QCOMPARE(run.newest(QStringLiteral("Points")).typeId(), QMetaType::Double);
    QCOMPARE(t->Label95->text(), QStringLiteral("3.25"));
    Dataset& list = run.ws->query(6);
    list.fetchMore(1000);
    QCOMPARE(list.fetchedRowCount(), 2);

    // The date is stored as typed, even one that is no ISO date.
    run.click(t->AddDisipline);
    // setText skips the focus checks. The non-ISO date is stored unchanged, and the total grows to
    // 3.25 + 2 = 5.25.
    t->DisiplineDate->setText(QStringLiteral("3/6/2024"));
    t->Points->setText(QStringLiteral("2"));
    run.click(t->FinishDisipline);
    QCOMPARE(run.newest(QStringLiteral("DisiplineDate")).toString(), QStringLiteral("3/6/2024"));
    QCOMPARE(t->Label95->text(), QStringLiteral("5.25"));
}

// typed is the text entered in Points, number says whether it passes the check, and stored is the
// Points value saved by "Finished". A decimal comma, a second point and an empty box all fail and
// end up as 0.
void DisciplineTabTest::pointsCheckOnLeaving_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("number");
    QTest::addColumn<double>("stored");
    QTest::newRow("fraction") << "1.25" << true << 1.25;
    QTest::newRow("whole") << "3" << true << 3.0;
    QTest::newRow("negative") << "-0.5" << true << -0.5;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("decimal comma") << "1,5" << false << 0.0;
    QTest::newRow("two points") << "1.2.5" << false << 0.0;
}

// Leaving Points with bad text resets the box to "0.0" and raises both messages, and the focus
// stays where the user sent it. A valid number moves the focus to "Finished". In either case the
// click then stores the checked value without any message.
void DisciplineTabTest::pointsCheckOnLeaving() {
    QFETCH(QString, typed);
    QFETCH(bool, number);
    QFETCH(double, stored);
    TestProgram program;
    prepared(program);
    Running run(program);
    run.enterTab();
    DisciplineTab* t = run.tab;
    run.click(t->AddDisipline);
    program.messages.clear();

    run.typeAndMove(t->Points, typed, t->DisiplineReason);
    QCOMPARE(run.texts(), number ? QStringList() : kNotANumber);
    QCOMPARE(t->Points->text(), number ? typed : QStringLiteral("0.0"));
    // A number sends the focus on to "Finished"; otherwise it goes where the user sent it.
    QCOMPARE(QApplication::focusWidget(), number ? static_cast<QWidget*>(t->FinishDisipline)
                                                 : static_cast<QWidget*>(t->DisiplineReason));

    program.messages.clear();
    run.click(t->FinishDisipline);
    QCOMPARE(run.texts(), QStringList());
    QCOMPARE(run.newest(QStringLiteral("Points")).toDouble(), stored);
    QCOMPARE(run.newest(QStringLiteral("IDNumber")).toString(), QStringLiteral("1001"));
}

// Moving the focus onto "Finished" runs the entering check once, which resets the bad text to
// "0.0".
void DisciplineTabTest::pointsCheckOnEnteringFinished() {
    TestProgram program;
    prepared(program);
    Running run(program);
    run.enterTab();
    DisciplineTab* t = run.tab;
    run.click(t->AddDisipline);
    program.messages.clear();

    t->Points->setText(QStringLiteral("lots"));
    t->FinishDisipline->setFocus(Qt::TabFocusReason);
    QTest::qWait(0);
    QCOMPARE(run.texts(), QStringList{kInvalidOnFinish});
    QCOMPARE(t->Points->text(), QStringLiteral("0.0"));

    // A text that still is no number when "Finished" runs stores nothing.
    program.messages.clear();
    // The focus is already on "Finished", so click() brings no new focus-in and the entering check
    // does not run. "Finished" reports the text as no number and stores nothing: two rows remain
    // and the panel stays open.
    t->Points->setText(QStringLiteral("lots"));
    t->FinishDisipline->click();
    QCOMPARE(program.messages.errors(), QStringList{"\"lots\" is not a valid number"});
    QCOMPARE(run.rows(), 2);
    QVERIFY(t->AddDisplinePanel->isVisible());
}

// One click on "Finished" straight from the box: the press moves the focus (the checks on
// leaving the box and on entering the button), the release clicks. The checks come first, so
// the violation is stored with 0 points.
void DisciplineTabTest::checksRunBeforeTheClick_data() {
    // Typing with keys into a focused Points lets the check on leaving run. setText while Reason
    // has the focus leaves only the check on entering "Finished".
    QTest::addColumn<bool>("typedIntoPoints"); // else the letters stand there, focus elsewhere
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("leaving Points") << true << kNotANumber;
    QTest::newRow("entering Finished") << false << QStringList{kInvalidOnFinish};
}

// Whichever check runs, it replaces "abc" with "0.0" during the press, before the release clicks.
// The row is therefore stored with 0 points, the third row, with no error, and the panel closes.
void DisciplineTabTest::checksRunBeforeTheClick() {
    QFETCH(bool, typedIntoPoints);
    QFETCH(QStringList, messages);
    TestProgram program;
    prepared(program);
    Running run(program);
    run.enterTab();
    DisciplineTab* t = run.tab;
    run.click(t->AddDisipline);
    QWidget* from = typedIntoPoints ? static_cast<QWidget*>(t->Points) : t->DisiplineReason;
    from->setFocus(Qt::MouseFocusReason);
    // Lets the focus-in be handled before the text is set.
    QTest::qWait(0);
    if (typedIntoPoints)
        QTest::keyClicks(t->Points, QStringLiteral("abc"));
    else
        t->Points->setText(QStringLiteral("abc"));
    program.messages.clear();

    QTest::mouseClick(t->FinishDisipline,
                      Qt::LeftButton); // no event loop between press and release
    QTest::qWait(0);
    QCOMPARE(run.texts(), messages);
    QCOMPARE(program.messages.errors(), QStringList());
    QCOMPARE(run.rows(), 3);
    QCOMPARE(run.newest(QStringLiteral("Points")).toDouble(), 0.0);
    QVERIFY(t->AddDisplinePanel->isHidden());
}

// Each row names a date range for 1001 and the text expected in DisplayPoints.
void DisciplineTabTest::pointsBetweenDates_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("shown"); // empty: nothing found
    // Both ends count; dates compare as text.
    QTest::newRow("first day only") << "2024-01-15"
                                    << "2024-02-29"
                                    << "1.25";
    // Counts 1.25 + 1 + 1 + 3 = 6.25 from the four rows dated 2024.
    QTest::newRow("whole year") << "2024-01-01"
                                << "2024-12-31"
                                << "6.25";
    // The sum 1 + 3 shows as "4.0", unlike the total label, which shows "4".
    QTest::newRow("whole-number sum") << "2024-05-01"
                                      << "2024-05-31"
                                      << "4.0";
    // Only the 2024-03-01 row falls in this range, so it proves the end date is counted.
    QTest::newRow("end day only") << "2024-02-01"
                                  << "2024-03-01"
                                  << "1.0";
    // Starting a day later leaves out the 2024-01-15 row, and no other row falls before the end
    // date.
    QTest::newRow("nothing in range") << "2024-01-16"
                                      << "2024-02-29"
                                      << "";
    // Empty dates match no row and raise the not-found message.
    QTest::newRow("empty dates") << ""
                                 << ""
                                 << "";
    // The sum reads as the file has always written a REAL as text, whichever engine adds it.
    QTest::newRow("tenths") << "2023-07-01"
                            << "2023-07-31"
                            << "0.3";
    // The rows 2 and -2 cancel out, yet the range still counts as found and shows "0.0". A sum of
    // zero is told apart from no rows at all.
    QTest::newRow("sum of 0") << "2023-08-01"
                              << "2023-08-31"
                              << "0.0";
    // The single 1e15 row is shown in exponent form.
    QTest::newRow("beyond 15 digits") << "2023-09-01"
                                      << "2023-09-30"
                                      << "1.0e+15";
}

// Nine rows for 1001 span 2023 and 2024. Besides these, the rows from prepared for 1002 and 10011
// must never be counted.
void DisciplineTabTest::pointsBetweenDates() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, shown);
    TestProgram program;
    prepared(program);
    addViolation(program, QStringLiteral("1001"), QStringLiteral("2024-01-15"), 1.25);
    addViolation(program, QStringLiteral("1001"), QStringLiteral("2024-03-01"), 1);
    addViolation(program, QStringLiteral("1001"), QStringLiteral("2024-05-01"), 1);
    addViolation(program, QStringLiteral("1001"), QStringLiteral("2024-05-02"), 3);
    addViolation(program, QStringLiteral("1001"), QStringLiteral("2023-07-01"), 0.1);
    addViolation(program, QStringLiteral("1001"), QStringLiteral("2023-07-02"), 0.2);
    addViolation(program, QStringLiteral("1001"), QStringLiteral("2023-08-01"), 2);
    addViolation(program, QStringLiteral("1001"), QStringLiteral("2023-08-02"), -2);
    addViolation(program, QStringLiteral("1001"), QStringLiteral("2023-09-01"), 1e15);
    Running run(program);
    run.enterTab();
    DisciplineTab* t = run.tab;
    // Opening the dates panel fills AccruedID with the current employee.
    run.click(t->BitBtn4);
    QVERIFY(t->DatesPanel->isVisible());
    QCOMPARE(t->AccruedID->text(), QStringLiteral("1001"));
    t->StartDate->setText(start);
    t->EndDate->setText(end);
    program.messages.clear();
    run.click(t->CalculateBetween);

    // When rows are found, the dates panel closes and the result panel opens. Otherwise the
    // message is raised and the dates panel stays open.
    const bool found = !shown.isEmpty();
    QCOMPARE(run.texts(), found ? QStringList() : QStringList{kNoPoints});
    QCOMPARE(t->DatesPanel->isVisible(), !found);
    QCOMPARE(t->AccruedPanel->isVisible(), found);
    QCOMPARE(t->DisplayPoints->text(), shown);
    // The ID, the name and both date labels are filled even when nothing is found, and the date
    // labels repeat the text as typed.
    QCOMPARE(t->DisiplineID2->text(), QStringLiteral("1001"));
    QCOMPARE(t->AccruedName->text(), QStringLiteral("Ann  Lee "));
    QCOMPARE(t->Label107->text(), start);
    QCOMPARE(t->Label109->text(), end);
    // The list's dataset is still open after the calculation.
    QVERIFY(run.ws->query(6).isOpen());
}

// Cancel stores nothing, leaving three rows, and it keeps the typed reason for the next time the
// panel opens. The dates panel and the result panel open and close independently of each other.
void DisciplineTabTest::panelsOpenAndClose() {
    TestProgram program;
    prepared(program);
    addViolation(program, QStringLiteral("1001"), QStringLiteral("2024-01-15"), 1);
    Running run(program);
    run.enterTab();
    DisciplineTab* t = run.tab;

    run.click(t->AddDisipline);
    t->DisiplineReason->setText(QStringLiteral("Kept"));
    run.click(t->CancelDisipline);
    QVERIFY(t->AddDisplinePanel->isHidden());
    QCOMPARE(run.rows(), 3);
    run.click(t->AddDisipline);
    QCOMPARE(t->DisiplineReason->text(), QStringLiteral("Kept"));

    run.click(t->BitBtn4);
    t->StartDate->setText(QStringLiteral("2024-01-01"));
    t->EndDate->setText(QStringLiteral("2024-01-31"));
    run.click(t->CalculateBetween);
    QVERIFY(t->AccruedPanel->isVisible());
    // Opening the dates panel again leaves the result shown.
    run.click(t->BitBtn4);
    QVERIFY(t->DatesPanel->isVisible());
    QVERIFY(t->AccruedPanel->isVisible());
    QCOMPARE(t->StartDate->text(), QStringLiteral("2024-01-01"));
    // Cancelling the dates panel hides only that panel; the result stays shown until "Close".
    run.click(t->CancelDatesPanel);
    QVERIFY(t->DatesPanel->isHidden());
    QVERIFY(t->AccruedPanel->isVisible());
    run.click(t->CloseAccuredPanel);
    QVERIFY(t->AccruedPanel->isHidden());
}

// Creates the application object and runs each private slot as a test. Each _data slot supplies
// the rows for the test of the same name.
QTEST_MAIN(DisciplineTabTest)
#include "tst_disciplinetab.moc"
