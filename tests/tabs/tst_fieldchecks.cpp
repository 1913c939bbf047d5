// The field boxes of the dependent, discipline, attendance, history and reports tabs: their
// form and the checks wired to them.
#include "app/MainWindow.h"
#include "related/AttendanceTab.h"
#include "related/DependentTab.h"
#include "related/DisciplineTab.h"
#include "related/HistoryTab.h"
#include "reporting/ReportsTab.h"
#include "support/TestProgram.h"
#include "ui/DateEdit.h"
#include "ui/MaskedEdit.h"
#include "ui/PageControl.h"
#include "ui/ReadOnlyBox.h"
#include "ui/Workspace.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

namespace {

// First of the two messages expected, in this order, when a contact phone box is left with too few
// digits; the second contact phone box reports it too, still naming phone 1.
const QString phone1 = QStringLiteral(
    "Phone Number 1 Invalid Input Detected. Please RE-ENTER according to correct format.");
// Follows phone1 as the second message of the pair.
const QString phoneFormat = QStringLiteral("Valid Input Must Be In This Format -> (123)123-1234");
const QString ssFirst =
    QStringLiteral("Soc Sec Number Invalid Input Detected. Please RE-ENTER according to the mask.");
const QString ssFormat = QStringLiteral("Valid Input Must Be In This Format -> 333-33-3333");

// A started program with one employee, its main window shown and active.
struct Shown {
    // Builds the fixture each focus test needs: a database with one employee (record 1, ID 1001),
    // then the program is started and its main window shown and made active, since focus moves,
    // and the checks run on leaving a box, depend on an active window. Messages raised while
    // starting are cleared so a test compares only what its own steps produce. active records
    // whether activation succeeded, and each test verifies it first.
    Shown() {
        program.createDatabase();
        program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"),
                            QStringLiteral("Lee"));
        main = &program.start().mainWindow();
        main->show();
        QApplication::setActiveWindow(main);
        active = QTest::qWaitForWindowActive(main);
        program.messages.clear();
    }
    // Shows the tab holding the widget without running a tab change, and the panels around
    // the widget that start hidden.
    void showTabOf(QWidget* widget) {
        // Walks up from the widget, showing each ancestor, and stops at the first TabPage. That
        // page is not shown here but handed to PageControl1, so the page switch goes through the
        // page control, while any hidden panel between the widget and the page becomes visible and
        // the widget can take focus and clicks.
        QWidget* page = widget;
        while (page && !qobject_cast<TabPage*>(page)) {
            page->show();
            page = page->parentWidget();
        }
        main->PageControl1->showPage(page);
    }
    TestProgram program;
    MainWindow* main = nullptr;
    bool active = false;
};

} // namespace

// Qt Test runs each private slot as a test; a slot with a matching _data slot runs once per row
// added there, reading its columns with QFETCH.
class FieldChecksTest : public QObject {
    Q_OBJECT

private slots:
    void dateBoxForms_data();
    void dateBoxForms();
    void leavingDateBox_data();
    void leavingDateBox();
    void incompleteMaskedBox_data();
    void incompleteMaskedBox();
    void readOnlyNotice_data();
    void readOnlyNotice();
};

// One row per date box, naming its display form, placeholder, tooltip, length limit and earliest
// date. Tooltips are compared exactly, so the trailing space in usTip and the empty tip of the
// start, end and promotion boxes matter. The two boxes in US form are limited to 10 characters,
// the length of MM/DD/YYYY; the rest keep a plain QLineEdit's default limit, read into unlimited
// rather than written as a number. A null QDate means no lower bound; only EndDate and EndDate1
// start at 2020-01-01.
void FieldChecksTest::dateBoxForms_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("iso");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QDate>("earliest");
    const QString usTip = QStringLiteral("For Instance: May 9 1955 may be entered 05/09/1955 ");
    const QString orTip =
        QStringLiteral("For Instance: May 9 1955 may be entered 05/09/1955 or 5/9/1955");
    const int unlimited = QLineEdit().maxLength();
    const QDate none;
    const QDate y2020(2020, 1, 1);
    QTest::newRow("ContactBirthEdit")
        << "ContactBirthEdit" << false << "MM/DD/YYYY" << usTip << 10 << none;
    QTest::newRow("DisiplineDate")
        << "DisiplineDate" << true << "YYYY-MM-DD" << orTip << unlimited << none;
    QTest::newRow("StartDate") << "StartDate" << true << "YYYY-MM-DD"
                               << "" << unlimited << none;
    QTest::newRow("EndDate") << "EndDate" << true << "YYYY-MM-DD"
                             << "" << unlimited << y2020;
    QTest::newRow("AttendanceDate1")
        << "AttendanceDate1" << true << "YYYY-MM-DD" << orTip << unlimited << none;
    QTest::newRow("AttendanceDate2")
        << "AttendanceDate2" << true << "YYYY-MM-DD" << orTip << unlimited << none;
    QTest::newRow("PromoDate") << "PromoDate" << true << "YYYY-MM-DD"
                               << "" << unlimited << none;
    QTest::newRow("StartDate1") << "StartDate1" << true << "YYYY-MM-DD"
                                << "" << unlimited << none;
    QTest::newRow("EndDate1") << "EndDate1" << true << "YYYY-MM-DD"
                              << "" << unlimited << y2020;
    QTest::newRow("DeathEdit1") << "DeathEdit1" << false << "mm/dd/yyyy" << orTip << 10 << none;
}

// Checks the boxes as built: a fresh program without employees and without showing the window is
// enough, since nothing here needs focus. Every box is also expected to have no upper date bound
// and to start empty.
void FieldChecksTest::dateBoxForms() {
    QFETCH(QString, box);
    QFETCH(bool, iso);
    QFETCH(QString, hint);
    QFETCH(QString, tip);
    QFETCH(int, maxLength);
    QFETCH(QDate, earliest);
    TestProgram program;
    program.createDatabase();
    auto* date = child<DateEdit>(&program.start().mainWindow(), box);
    QCOMPARE(date->displayForm() == DateEdit::Form::Iso, iso);
    QCOMPARE(date->placeholderText(), hint);
    QCOMPARE(date->toolTip(), tip);
    QCOMPARE(date->maxLength(), maxLength);
    QCOMPARE(date->minimumDate(), earliest);
    QCOMPARE(date->maximumDate(), QDate());
    QCOMPARE(date->text(), QString());
}

// Each row types into one box, leaves it, and names the one message expected and whether focus is
// sent back. The rows show that the yyyy-mm-dd check reads the calendar, not only the shape:
// 2024-02-29 passes in a leap year, while 2023-02-29 and month 13 fail, and 2022-5-3 with
// one-digit parts passes. An empty box fails, and a passing date still shows a message. The
// attendance boxes word it differently, with "date entered" and "Correct"; the report boxes accept
// even "junk" silently.
void FieldChecksTest::leavingDateBox_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: the box checks nothing
    QTest::addColumn<bool>("focusBack");
    QTest::newRow("history, empty")
        << "PromoDate"
        << ""
        << "The date string \"\" is NOT in the correct yyyy-mm-dd format." << true;
    QTest::newRow("history, passes")
        << "PromoDate"
        << "2022-5-3"
        << "The date string \"2022-5-3\" is in the correct yyyy-mm-dd format." << false;
    QTest::newRow("violation date, fails")
        << "DisiplineDate"
        << "2022/05/03"
        << "The date string \"2022/05/03\" is NOT in the correct yyyy-mm-dd format." << true;
    QTest::newRow("points start, passes")
        << "StartDate"
        << "2024-02-29"
        << "The date string \"2024-02-29\" is in the correct yyyy-mm-dd format." << false;
    QTest::newRow("points end, fails")
        << "EndDate"
        << "2023-02-29"
        << "The date string \"2023-02-29\" is NOT in the correct yyyy-mm-dd format." << true;
    QTest::newRow("attendance 1, passes")
        << "AttendanceDate1"
        << "2022-05-03"
        << "The date entered \"2022-05-03\" is in the Correct yyyy-mm-dd format." << false;
    QTest::newRow("attendance 2, fails")
        << "AttendanceDate2"
        << "2022-13-01"
        << "The date entered \"2022-13-01\" is NOT in the correct yyyy-mm-dd format." << true;
    QTest::newRow("report start, no check") << "StartDate1"
                                            << "junk"
                                            << "" << false;
    QTest::newRow("report end, no check") << "EndDate1"
                                          << ""
                                          << "" << false;
    QTest::newRow("contact birth date, its own check")
        << "ContactBirthEdit"
        << "13/45/1"
        << "Invalid Date Format. Please use mm/dd/yyyy  IE: 04/07/2022" << true;
}

// Types into the date box, then moves focus to a plain box on the same tab to fire the check run
// on leaving. qWait(0) and processEvents let the check and any queued return of focus finish
// before the asserts. Whatever the outcome, the typed text must stay untouched. A failed check
// must leave focus back in the date box; a passed or absent check leaves it in the ID box.
void FieldChecksTest::leavingDateBox() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(bool, focusBack);
    Shown shown;
    QVERIFY(shown.active);
    auto* date = child<DateEdit>(shown.main, box);
    shown.showTabOf(date);
    // The tab's own ID box: a plain box on the same tab to move the focus to.
    QLineEdit* elsewhere =
        shown.main->PageControl1->currentWidget()
            ->findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^Tab\\dID$")))
            .value(0);
    QVERIFY(elsewhere);

    // Focus goes to the inner line edit, not the DateEdit, because that is where the keys are sent
    // and the widget the final focus comparison expects.
    date->lineEdit()->setFocus(Qt::MouseFocusReason);
    QVERIFY(date->lineEdit()->hasFocus());
    QTest::keyClicks(date->lineEdit(), typed);
    elsewhere->setFocus(Qt::TabFocusReason);
    QTest::qWait(0);
    QCoreApplication::processEvents();

    QCOMPARE(shown.program.messages.texts(),
             message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(date->text(), typed);
    QCOMPARE(QApplication::focusWidget(), focusBack ? static_cast<QWidget*>(date->lineEdit())
                                                    : static_cast<QWidget*>(elsewhere));
}

// Five and seven digits are too few for the (123)123-1234 form and give the pair of messages; ten
// digits fill it and give none.
void FieldChecksTest::incompleteMaskedBox_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("contact phone") << "ContactPhoneMask"
                                   << "55512" << QStringList{phone1, phoneFormat};
    QTest::newRow("second contact phone speaks of phone 1")
        << "ContactPhoneMask2"
        << "5551234" << QStringList{phone1, phoneFormat};
    QTest::newRow("full contact phone") << "ContactPhoneMask2"
                                        << "5551234567" << QStringList{};
}

// Types into the masked box and leaves it for the workspace's ID box 3. One qWait(0) lets the
// check run before the whole message list is compared, in order.
void FieldChecksTest::incompleteMaskedBox() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    Shown shown;
    QVERIFY(shown.active);
    auto* masked = child<MaskedEdit>(shown.main, box);
    shown.showTabOf(masked);
    masked->setFocus(Qt::MouseFocusReason);
    QVERIFY(masked->hasFocus());
    QTest::keyClicks(masked, typed);
    shown.main->workspace().idBox(3)->setFocus(Qt::TabFocusReason);
    QTest::qWait(0);
    QCOMPARE(shown.program.messages.texts(), messages);
}

// Each row presets a read-only box with text and names the notice the box must show once a user
// clicks it and types; each box has its own wording.
void FieldChecksTest::readOnlyNotice_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("text");
    QTest::newRow("IDNumber1") << "IDNumber1"
                               << "READ ONLY CANNOT BE EDITED"
                               << "1001";
    QTest::newRow("D_SSNum") << "D_SSNum"
                             << "Disabled for security"
                             << "123-45-6789";
}

// A click and one typed "9" together must raise exactly one notice and leave the preset text as it
// was. When the box is a MaskedEdit, setting and reading go through that type's setText and text.
void FieldChecksTest::readOnlyNotice() {
    QFETCH(QString, box);
    QFETCH(QString, notice);
    QFETCH(QString, text);
    Shown shown;
    QVERIFY(shown.active);
    auto* line = child<QLineEdit>(shown.main, box);
    shown.showTabOf(line);
    if (auto* masked = qobject_cast<MaskedEdit*>(line))
        masked->setText(text);
    else
        line->setText(text);
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClicks(line, QStringLiteral("9"));
    QTest::qWait(0);
    QCOMPARE(shown.program.messages.texts(), QStringList{notice});
    auto* masked = qobject_cast<MaskedEdit*>(line);
    QCOMPARE(masked ? masked->text() : line->text(), text);
}

// QTEST_MAIN supplies main: it creates the QApplication the widgets need and runs every private
// slot of FieldChecksTest.
QTEST_MAIN(FieldChecksTest)
#include "tst_fieldchecks.moc"
