// The current employee: the one model the tabs share, and the boxes and labels that show it.
#include "app/MainWindow.h"
#include "employee/EmployeeTab.h"
#include "support/TestProgram.h"
#include "ui/CurrentEmployee.h"
#include "ui/DataGrid.h"
#include "ui/RadioGroup.h"
#include "ui/RecordNavigator.h"
#include "ui/Workspace.h"

#include <QAbstractItemModel>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

using Step = void (*)(CurrentEmployee&);
Q_DECLARE_METATYPE(Step)

namespace {

// A record as a fill shows it: ID 1001, living in Ames or elsewhere.
Dataset::ShownRow record(const QString& city = QStringLiteral("Ames")) {
    // The row holds only the idnumber, lastname and city columns. The tests compare it whole with
    // the model's record, so passing another city gives a record with the same ID but different
    // content.
    return {{QStringLiteral("idnumber"), QStringLiteral("1001")},
            {QStringLiteral("lastname"), QStringLiteral("Lee")},
            {QStringLiteral("city"), city}};
}

// The ways the "Employee" tab shows an employee, each ending on employee 1001.
enum class Fill { TabShown, Navigator, Selection };

// Drives the main window through its own widgets until employee 1001 is shown, by the chosen
// route. Callers then read the shared model to check the result.
void showByFill(MainWindow& main, Fill fill) {
    Workspace& ws = main.workspace();
    EmployeeTab& tab = ws.tab<EmployeeTab>();
    switch (fill) {
    case Fill::TabShown:
        // TabShown writes the ID into box 1, then switches to tab 1 and back to tab 0. Showing the
        // tab again is what is expected to fill the record.
        ws.idBox(1)->setText(QStringLiteral("1001"));
        chooseTab(main.PageControl1, 1);
        chooseTab(main.PageControl1, 0);
        break;
    case Fill::Navigator:
        // Navigator clicks First. The test data is set up so the first record of the navigator's
        // list is employee 1001.
        QTest::mouseClick(tab.DBNavigator2->button(RecordNavigator::First), Qt::LeftButton);
        break;
    case Fill::Selection: {
        // Selection opens the search, picks the second radio option and searches for 1001. It then
        // clicks the grid's first row and the select button.
        QTest::mouseClick(tab.Emp_Record_Search_Btn, Qt::LeftButton);
        child<QRadioButton>(tab.RadioGroup3, tab.RadioGroup3->itemText(1))->click();
        tab.MainSearch->setText(QStringLiteral("1001"));
        QTest::mouseClick(tab.EmployeeFind, Qt::LeftButton);
        // The layout is activated and events processed so the grid has its geometry before
        // visualRect gives the point to click.
        tab.Panel9->layout()->activate();
        QCoreApplication::processEvents();
        const QModelIndex first = tab.DBGrid2->model()->index(0, 0);
        QTest::mouseClick(tab.DBGrid2->viewport(), Qt::LeftButton, {},
                          tab.DBGrid2->visualRect(first).center());
        QTest::mouseClick(tab.DBGrid2Select, Qt::LeftButton);
        break;
    }
    }
}

} // namespace
// Registering Fill lets the enum serve as a QTest data column.
Q_DECLARE_METATYPE(Fill)

class CurrentEmployeeTest : public QObject {
    Q_OBJECT

private slots:
    void changedFiresOncePerChange_data();
    void changedFiresOncePerChange();
    void boxesAndStatusShowTheModel();
    void aBoxWrittenDirectlyWritesItsCopy();
    void theRecordFollowsTheId_data();
    void theRecordFollowsTheId();
    void eachFillShowsTheRecord_data();
    void eachFillShowsTheRecord();
    void thereIsNoSharedScratchQuery();
};

// Each row runs `before` on a fresh model, then counts only the signals from `step`. Most rows
// pair a first change with the same change made again, which must stay silent.
void CurrentEmployeeTest::changedFiresOncePerChange_data() {
    QTest::addColumn<Step>("before");
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("fires");

    const Step nothing = [](CurrentEmployee&) {
    };
    // Writes ID 1001 into copies 1 to 3 only, so other copies still differ.
    const Step idIntoThree = [](CurrentEmployee& e) {
        e.setId(QStringLiteral("1001"), {1, 2, 3});
    };
    // Writes ID 1001 into all seven copies handOver concerns here.
    const Step idIntoAll = [](CurrentEmployee& e) {
        e.setId(QStringLiteral("1001"), {1, 2, 3, 4, 5, 6, 7});
    };
    const Step handOver = [](CurrentEmployee& e) {
        e.handOver();
    };
    const Step active = [](CurrentEmployee& e) {
        e.setDisplayedStatus(QStringLiteral("Active"));
    };
    const Step deceased = [](CurrentEmployee& e) {
        e.setStatusChoice(3);
    };

    QTest::newRow("a new ID into three copies") << nothing << idIntoThree << true;
    QTest::newRow("the ID they hold") << idIntoThree << idIntoThree << false;
    QTest::newRow("hand-over of a new ID") << idIntoThree << handOver << true;
    // After copies 1 to 3 are written, handOver is expected to fire. Once all seven hold the ID,
    // it is expected to stay silent.
    QTest::newRow("hand-over when all hold it") << idIntoAll << handOver << false;
    QTest::newRow("a new displayed status") << nothing << active << true;
    QTest::newRow("the displayed status again") << active << active << false;
    QTest::newRow("a new status choice") << nothing << deceased << true;
    QTest::newRow("the status choice again") << deceased << deceased << false;
}

// Step is a function pointer, so the captureless lambdas above convert to it and travel through
// the data table.
void CurrentEmployeeTest::changedFiresOncePerChange() {
    QFETCH(Step, before);
    QFETCH(Step, step);
    QFETCH(bool, fires);
    CurrentEmployee employee;
    before(employee);
    // The spy is made after `before` runs, so signals from the setup step are not counted.
    QSignalSpy changed(&employee, &CurrentEmployee::changed);
    step(employee);
    QCOMPARE(changed.size(), fires ? 1 : 0);
}

void CurrentEmployeeTest::boxesAndStatusShowTheModel() {
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    MainWindow& main = program.start().mainWindow();
    CurrentEmployee& employee = main.workspace().employee();

    // Only copies 1, 5 and 9 are written. Box 2 is checked next to show that an unlisted copy
    // keeps 1001, the employee shown at start-up.
    employee.setId(QStringLiteral("2002"), {1, 5, 9});
    employee.setDisplayedStatus(QStringLiteral("Retired"));

    for (int box : {1, 5, 9})
        QCOMPARE(child<QLineEdit>(&main, QStringLiteral("Tab%1ID").arg(box))->text(),
                 QStringLiteral("2002"));
    QCOMPARE(child<QLineEdit>(&main, QStringLiteral("Tab2ID"))->text(), QStringLiteral("1001"));
    // Label40 on the Employee tab is expected to show the displayed status set on the model.
    QCOMPARE(main.workspace().tab<EmployeeTab>().Label40->text(), QStringLiteral("Retired"));
}

void CurrentEmployeeTest::aBoxWrittenDirectlyWritesItsCopy() {
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    MainWindow& main = program.start().mainWindow();

    // Typing into box 6 updates copy 6 in the model, but id() stays 1001. So id() is not read from
    // copy 6.
    child<QLineEdit>(&main, QStringLiteral("Tab6ID"))->setText(QStringLiteral("2002"));

    QCOMPARE(main.workspace().employee().idOn(6), QStringLiteral("2002"));
    QCOMPARE(main.workspace().employee().id(), QStringLiteral("1001"));
}

// fires is whether any change signal came; kept is whether the shown record survives the step.
void CurrentEmployeeTest::theRecordFollowsTheId_data() {
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("fires");
    QTest::addColumn<bool>("kept");

    // Another ID written into copy 1 empties the record. The same ID written into every other copy
    // keeps it.
    QTest::newRow("another employee into copy 1")
        << Step([](CurrentEmployee& e) { e.setId(QStringLiteral("2002"), {1}); }) << true << false;
    QTest::newRow("another employee into the other copies") << Step([](CurrentEmployee& e) {
        e.setId(QStringLiteral("2002"), {2, 3, 4, 5, 6, 7, 9});
    }) << true << true;
    QTest::newRow("the shown employee into copy 1 again")
        << Step([](CurrentEmployee& e) { e.setId(QStringLiteral("1001"), {1}); }) << false << true;
    QTest::newRow("the same record shown again") << Step([](CurrentEmployee& e) {
        e.show(record(), {1, 2, 3});
    }) << false << true;
    // Same ID but city Boone and no copies written: the content differs, so a signal fires and the
    // record is kept.
    QTest::newRow("the record shown as stored now")
        << Step([](CurrentEmployee& e) { e.show(record(QStringLiteral("Boone")), {}); }) << true
        << true;
}

void CurrentEmployeeTest::theRecordFollowsTheId() {
    QFETCH(Step, step);
    QFETCH(bool, fires);
    QFETCH(bool, kept);
    CurrentEmployee employee;
    // A fresh model holds an empty record until show is called.
    QCOMPARE(employee.record(), Dataset::ShownRow());
    {
        QSignalSpy shown(&employee, &CurrentEmployee::changed);
        employee.show(record(), {1, 2, 3});
        QCOMPARE(shown.size(), 1);
    }
    QCOMPARE(employee.record(), record());
    for (int copy : {1, 2, 3})
        QCOMPARE(employee.idOn(copy), QStringLiteral("1001"));
    // show wrote only copies 1 to 3, so copy 4 still holds the text "Tab4ID" expected of an
    // unwritten copy.
    QCOMPARE(employee.idOn(4), QStringLiteral("Tab4ID"));

    QSignalSpy changed(&employee, &CurrentEmployee::changed);
    step(employee);
    // Only whether any signal came is compared, not how many.
    QCOMPARE(changed.size() > 0, fires);
    QCOMPARE(employee.record().isEmpty(), !kept);
    if (kept)
        QCOMPARE(employee.record().value(QStringLiteral("idnumber")).toString(),
                 QStringLiteral("1001"));
}

void CurrentEmployeeTest::eachFillShowsTheRecord_data() {
    QTest::addColumn<Fill>("fill");
    QTest::newRow("the tab shown") << Fill::TabShown;
    QTest::newRow("the navigator") << Fill::Navigator;
    QTest::newRow("the selection") << Fill::Selection;
}

void CurrentEmployeeTest::eachFillShowsTheRecord() {
    QFETCH(Fill, fill);
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                        QStringLiteral("06/01/1980"), QStringLiteral("03/15/2010"));
    program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bob"), QStringLiteral("Roe"),
                        QStringLiteral("06/01/1981"), QStringLiteral("03/15/2011"));
    MainWindow& main = program.start().mainWindow();
    main.show();
    CurrentEmployee& employee = main.workspace().employee();
    // Reads one named column of the model's current record as text.
    const auto shownField = [&employee](const char* column) {
        return employee.record().value(QString::fromLatin1(column)).toString();
    };

    // Start-up shows the most recently entered employee.
    QCOMPARE(shownField("idnumber"), QStringLiteral("1002"));
    QCOMPARE(shownField("lastname"), QStringLiteral("Roe"));
    // Record number 2 belongs to employee 1002, the second employee added.
    QCOMPARE(shownField("recordnum"), QStringLiteral("2"));

    // Another employee made current without a fill: nothing is shown of that one yet.
    if (fill == Fill::TabShown) {
        main.workspace().idBox(1)->setText(QStringLiteral("1001"));
        // Typing 1001 into box 1 makes another employee current, so the model drops the record
        // shown for 1002 until a fill runs.
        QVERIFY(employee.record().isEmpty());
    }

    showByFill(main, fill);
    // None of the three routes may report an error through the program's messages.
    QVERIFY(program.messages.errors().isEmpty());
    QCOMPARE(employee.id(), QStringLiteral("1001"));
    QCOMPARE(shownField("idnumber"), QStringLiteral("1001"));
    QCOMPARE(shownField("firstname"), QStringLiteral("Ann"));
    QCOMPARE(shownField("birthdate"), QStringLiteral("06/01/1980"));
    // Label28 on the Employee tab is expected to show the ID of the record the model holds.
    QCOMPARE(main.workspace().tab<EmployeeTab>().Label28->text(), shownField("idnumber"));
}

// The test checks the edges of the accepted numbers. Numbers 0, 1 and 23 throw std::out_of_range,
// while 2 and 22 give queries named after their number.
void CurrentEmployeeTest::thereIsNoSharedScratchQuery() {
    TestProgram program;
    program.createDatabase();
    Workspace& ws = program.start().mainWindow().workspace();
    for (int number : {0, 1, 23})
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, ws.query(number));
    QCOMPARE(ws.query(2).objectName(), QStringLiteral("SQLQuery2"));
    QCOMPARE(ws.query(22).objectName(), QStringLiteral("SQLQuery22"));
}

// QTEST_MAIN creates the application and runs each private slot, feeding rows from its _data
// function.
QTEST_MAIN(CurrentEmployeeTest)
#include "tst_currentemployee.moc"
