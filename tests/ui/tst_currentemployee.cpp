// The current employee: the one model the tabs share, and the boxes and labels that show it.
#include "app/MainWindow.h"
#include "employee/EmployeeTab.h"
#include "support/TestProgram.h"
#include "ui/CurrentEmployee.h"
#include "ui/Workspace.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using Step = void (*)(CurrentEmployee&);
Q_DECLARE_METATYPE(Step)

class CurrentEmployeeTest : public QObject {
    Q_OBJECT

private slots:
    void changedFiresOncePerChange_data();
    void changedFiresOncePerChange();
    void boxesAndStatusShowTheModel();
    void aBoxWrittenDirectlyWritesItsCopy();
};

void CurrentEmployeeTest::changedFiresOncePerChange_data() {
    QTest::addColumn<Step>("before");
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("fires");

    const Step nothing = [](CurrentEmployee&) {
    };
    const Step idIntoThree = [](CurrentEmployee& e) {
        e.setId(QStringLiteral("1001"), {1, 2, 3});
    };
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
    QTest::newRow("hand-over when all hold it") << idIntoAll << handOver << false;
    QTest::newRow("a new displayed status") << nothing << active << true;
    QTest::newRow("the displayed status again") << active << active << false;
    QTest::newRow("a new status choice") << nothing << deceased << true;
    QTest::newRow("the status choice again") << deceased << deceased << false;
}

void CurrentEmployeeTest::changedFiresOncePerChange() {
    QFETCH(Step, before);
    QFETCH(Step, step);
    QFETCH(bool, fires);
    CurrentEmployee employee;
    before(employee);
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

    employee.setId(QStringLiteral("2002"), {1, 5, 9});
    employee.setDisplayedStatus(QStringLiteral("Retired"));

    for (int box : {1, 5, 9})
        QCOMPARE(child<QLineEdit>(&main, QStringLiteral("Tab%1ID").arg(box))->text(),
                 QStringLiteral("2002"));
    QCOMPARE(child<QLineEdit>(&main, QStringLiteral("Tab2ID"))->text(), QStringLiteral("1001"));
    QCOMPARE(main.workspace().tab<EmployeeTab>().Label40->text(), QStringLiteral("Retired"));
}

void CurrentEmployeeTest::aBoxWrittenDirectlyWritesItsCopy() {
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    MainWindow& main = program.start().mainWindow();

    child<QLineEdit>(&main, QStringLiteral("Tab6ID"))->setText(QStringLiteral("2002"));

    QCOMPARE(main.workspace().employee().idOn(6), QStringLiteral("2002"));
    QCOMPARE(main.workspace().employee().id(), QStringLiteral("1001"));
}

QTEST_MAIN(CurrentEmployeeTest)
#include "tst_currentemployee.moc"
