// A clerk's first run, end to end, through the real controls only: an empty database, a new
// employee, completing the record, and finding it on the "Employee" tab.
#include "app/MainWindow.h"
#include "support/Clerk.h"
#include "ui/PageControl.h"
#include "ui/RadioGroup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

class FirstRunTest : public QObject {
    Q_OBJECT

private slots:
    void newEmployeeFromEmptyDatabase();
};

void FirstRunTest::newEmployeeFromEmptyDatabase() {
    TestProgram program;
    program.createDatabase();
    Clerk clerk(program);
    // Every clerk action waits to settle afterwards, except the calls below that pass
    // Settle::None.
    clerk.afterEach = Clerk::Settle::Wait;
    MainWindow& main = clerk.startLoggedIn();
    QVERIFY(main.isVisible());
    auto click = [&](const QString& name) {
        clerk.click(clerk.control<QPushButton>(name));
    };
    // A text box, or a date box's text, by name.
    auto type = [&](const QString& name, QWidget* in, const QString& text) {
        // A date box's text field is named with a "_text" suffix, so the plain name is tried first
        // and the suffixed name second.
        QLineEdit* box = in->findChild<QLineEdit*>(name);
        if (!box)
            box = in->findChild<QLineEdit*>(name + QStringLiteral("_text"));
        // On failure this returns from the lambda only and reports the missing name.
        QVERIFY2(box, qPrintable(name));
        clerk.type(box, text, {.focus = Qt::OtherFocusReason}, Clerk::Settle::None);
    };
    auto shown = [&](const QString& name) {
        return clerk.control<QWidget>(name)->isVisible();
    };

    // The empty database starts on "Add New or Edit" with the arrow at "Add New Employee".
    QCOMPARE(main.PageControl1->currentWidget()->objectName(), QStringLiteral("New_Data"));
    QVERIFY(shown(QStringLiteral("FirstArrow")));

    click(QStringLiteral("AddNew"));
    QVERIFY(shown(QStringLiteral("Panel12")));
    // The first employee in an empty database gets the count 1.
    QCOMPARE(child<QLineEdit>(&main, QStringLiteral("RecordNewCount"))->text(),
             QStringLiteral("1"));
    auto* panel = child<QWidget>(&main, QStringLiteral("Panel12"));
    type(QStringLiteral("NewIDNumber"), panel, QStringLiteral("1001"));
    // The nine digits are typed without dashes; SocSecMask1 later shows them as 123-45-6789.
    type(QStringLiteral("NewSocSecMask"), panel, QStringLiteral("123456789"));
    type(QStringLiteral("NewFirstName"), panel, QStringLiteral("Rosa"));
    type(QStringLiteral("NewMI"), panel, QStringLiteral("M"));
    type(QStringLiteral("NewLastName"), panel, QStringLiteral("Parks"));
    // Dates are typed month first; they come back as ISOBirthdate 1955-05-09 and ISOHireDate
    // 2019-07-04.
    type(QStringLiteral("NewBirthEdit"), panel, QStringLiteral("05/09/1955"));
    type(QStringLiteral("NewHireEdit"), panel, QStringLiteral("07/04/2019"));
    program.messages.clear();
    click(QStringLiteral("ContinueBtn"));
    // Both messages must appear, in this order.
    QCOMPARE(
        program.messages.texts(),
        (QStringList{QStringLiteral("NEW ID AND SOCIAL SECURITY NUMBER SUCCESSFULLY INSERTED"),
                     QStringLiteral("SELECT *GET LAST EMPLOYEE RECORD* ABOVE TO COMPLETE THE NEW "
                                    "ENTRY")}));
    QVERIFY(!shown(QStringLiteral("Panel12")));
    QVERIFY(!shown(QStringLiteral("FirstArrow")));
    QVERIFY(shown(QStringLiteral("SecondArrow")));

    click(QStringLiteral("Query"));
    QVERIFY(!shown(QStringLiteral("SecondArrow")));
    // The record just inserted is loaded, showing one record and the typed first name.
    QCOMPARE(child<QLineEdit>(&main, QStringLiteral("edRecords"))->text(), QStringLiteral("1"));
    QCOMPARE(child<QLineEdit>(&main, QStringLiteral("FirstName"))->text(), QStringLiteral("Rosa"));
    QCOMPARE(child<QLineEdit>(&main, QStringLiteral("SocSecMask1"))->text(),
             QStringLiteral("123-45-6789"));

    // A user clicks a choice on its circle or its text, at the left of the button.
    clerk.choose(clerk.control<RadioGroup>(QStringLiteral("RadioGroup2")), QStringLiteral("ACTIVE"),
                 Clerk::Settle::None);
    clerk.choose(clerk.control<RadioGroup>(QStringLiteral("RadioGroup4")), QStringLiteral("HOURLY"),
                 Clerk::Settle::None);
    auto* city = child<QLineEdit>(&main, QStringLiteral("City"));
    // Selecting all first makes the typed "Ames" replace the city already there instead of adding
    // to it.
    city->selectAll();
    type(QStringLiteral("City"), &main, QStringLiteral("Ames"));
    program.messages.clear();
    click(QStringLiteral("Post"));
    QCOMPARE(
        program.messages.texts(),
        (QStringList{
            QStringLiteral("Record Updated and Re-Written"),
            QStringLiteral("Update EEOC Record If Status Has Changed"),
            QStringLiteral("Now would be a good time to go to setup and change your password")}));
    // The CASE turns a sealed number, stored with the prefix 'ssn1:1:', into the word "sealed".
    // COALESCE turns a NULL column into an empty field, so one missing value does not make the
    // whole string NULL.
    QCOMPARE(program
                 .scalar(QStringLiteral(
                     "SELECT COALESCE(IDNumber,'') || '|' || "
                     "CASE WHEN SSNum LIKE 'ssn1:1:%' THEN 'sealed' ELSE SSNum END || '|' "
                     "|| COALESCE(ISOBirthdate,'') || '|' || "
                     "COALESCE(ISOHireDate,'') || '|' || COALESCE(Status,'') || '|' || "
                     "COALESCE(Active,'') || '|' || COALESCE(Payroll,'') "
                     "|| '|' || COALESCE(City,'') FROM Employee WHERE RecordNum = 1"))
                 .toString(),
             // The number is stored sealed; the edit box above read it back.
             QStringLiteral("1001|sealed|1955-05-09|2019-07-04|Active|Active|Hourly|Ames"));

    // The clock stands at 2024-06-01 12:00.
    program.messages.clear();
    clerk.chooseTab(QStringLiteral("Employee"));
    // Switching to the Employee tab must show no message at all.
    QVERIFY(program.messages.entries.isEmpty());
    QCOMPARE(clerk.label(QStringLiteral("Label28")), QStringLiteral("1001"));
    // The trailing space after the last name is part of the expected label text.
    QCOMPARE(clerk.label(QStringLiteral("Label29")), QStringLiteral("Rosa M Parks "));
    // 69 is the number of whole years from 1955-05-09 to 2024-06-01: 2024 − 1955 = 69, because May
    // 9 has already passed by June 1.
    QCOMPARE(clerk.label(QStringLiteral("Label31")), QStringLiteral("69"));
    // 4 is the number of whole years from the 2019-07-04 hire date: 2024 − 2019 = 5, less one
    // because July 4 has not yet come by June 1.
    QCOMPARE(clerk.label(QStringLiteral("Label33")), QStringLiteral("4"));
    QCOMPARE(clerk.label(QStringLiteral("Label56")), QStringLiteral("ACTIVE"));
    QCOMPARE(child<QLineEdit>(&main, QStringLiteral("Tab1ID"))->text(), QStringLiteral("1001"));
}

QTEST_MAIN(FirstRunTest)
#include "tst_firstrun.moc"
