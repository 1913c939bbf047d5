/*
 * Qt Test cases for three line-edit widgets: MaskedEdit's fixed digit patterns, ReadOnlyBox's
 * refusal of edits, and DateEdit's typed text, calendar popup and focus signals. Each slot ending
 * in _data declares columns and adds rows, and the slot of the same name reads one row at a time
 * with QFETCH. Host puts the widget under test in an active window beside a second box, so a test
 * can move the focus away and trigger the focus-out behaviour, validationError or focusLeft. The
 * helpers build QTestEventList key sequences that a test replays onto a widget with simulate().
 */
#include "support/TestSupport.h"
#include "ui/DateEdit.h"
#include "ui/MaskedEdit.h"
#include "ui/ReadOnlyBox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTestEventList>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The rows below show that MaskedEdit's text() keeps a space in each unfilled digit position while
// displayText() shows an underscore there.
const QString phoneMask = QStringLiteral("(000) 000-0000;1;_");
const QString ssMask = QStringLiteral("000-00-0000;1;_");
// What text() returns when no digit is filled: the literals stay and every digit position is a
// space. These are the expected values after clearing or blanking.
const QString blankPhone = QStringLiteral("(   )    -    ");
const QString blankSs = QStringLiteral("   -  -    ");

// A shown, active window holding the widget under test and a plain box to move the focus to.
class Host : public QWidget {
public:
    // Adding subject to the layout reparents it to the Host, which then deletes it. That is why
    // the tests create their boxes with new and keep the Host on the stack.
    explicit Host(QWidget* subject)
        : other(new QLineEdit(this)) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(subject);
        layout->addWidget(other);
        other->setObjectName(QStringLiteral("other"));
    }
    // Returns whether the window really became active. Tests check this before moving focus,
    // because focus changes in an inactive window do not behave as they do on a desktop.
    bool activate() {
        show();
        activateWindow();
        return QTest::qWaitForWindowActive(this);
    }
    // Owned by the Host. Moving the focus here is how a test makes the subject lose it.
    QLineEdit* other;
};

// One key click for each character, used for rows that type text.
QTestEventList typing(const QString& keys) {
    QTestEventList events;
    events.addKeyClicks(keys);
    return events;
}

// One unmodified click per key, in the order given.
QTestEventList keys(std::initializer_list<Qt::Key> list) {
    QTestEventList events;
    for (Qt::Key key : list)
        events.addKeyClick(key);
    return events;
}

// Appending the pointers themselves would leave two lists owning the same events, so each one
// would be deleted twice once both lists go out of scope.
QTestEventList selectAllThen(const QTestEventList& more) {
    QTestEventList events;
    events.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    for (const QTestEvent* event : more)
        events.append(event->clone()); // the list owns its events
    return events;
}

} // namespace

// QTEST_MAIN runs every private slot as a test function, and a slot X_data supplies the rows for
// slot X.
class TestWidgets : public QObject {
    Q_OBJECT

private slots:
    void maskedTyping_data();
    void maskedTyping();
    void maskedEditingKeys_data();
    void maskedEditingKeys();
    void maskedSetText_data();
    void maskedSetText();
    void maskedValidation_data();
    void maskedValidation();
    void maskedValidationIgnoresOtherWindows();
    void readOnlyBoxesRefuseTypingAndReportClicks();
    void dateBoxKeepsTypedText_data();
    void dateBoxKeepsTypedText();
    void dateBoxNamesAndHint();
    void calendarPickWritesDisplayForm_data();
    void calendarPickWritesDisplayForm();
    void calendarLimitsBoundOnlyTheCalendar();
    void dateBoxFocusLeft();
};

void TestWidgets::maskedTyping_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // Digits fill the positions left to right and skip the literals. "555" fills the parentheses
    // and "12" starts the next group, so one digit of that group and all of the last four stay
    // blank.
    QTest::newRow("blank phone") << phoneMask << "" << blankPhone << "(___) ___-____";
    QTest::newRow("phone 55512") << phoneMask << "55512"
                                 << "(555) 12 -    "
                                 << "(555) 12_-____";
    QTest::newRow("phone typed with its literals") << phoneMask << "(555) 123-4567"
                                                   << "(555) 123-4567"
                                                   << "(555) 123-4567";
    // The pattern has ten digit positions, so the eleventh typed digit has nowhere to go.
    QTest::newRow("phone, digit beyond the pattern dropped") << phoneMask << "55512345678"
                                                             << "(555) 123-4567"
                                                             << "(555) 123-4567";
    QTest::newRow("blank ss") << ssMask << "" << blankSs << "___-__-____";
    QTest::newRow("full ss") << ssMask << "123456789"
                             << "123-45-6789"
                             << "123-45-6789";
    // From "1a2b3 c4" only the digits 1, 2, 3 and 4 are taken, which gives "123-4 -    ".
    QTest::newRow("ss, letters ignored") << ssMask << "1a2b3 c4"
                                         << "123-4 -    "
                                         << "123-4_-____";
}

// keyClicks delivers the events straight to the box, so no active window or focus is needed.
// isModified is expected only when at least one key was typed.
void TestWidgets::maskedTyping() {
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, shown);

    MaskedEdit box(mask);
    box.show();
    QTest::keyClicks(&box, typed);
    QCOMPARE(box.text(), text);
    QCOMPARE(box.displayText(), shown);
    QCOMPARE(box.isModified(), !typed.isEmpty());
}

void TestWidgets::maskedEditingKeys_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<QString>("text");

    const QString phone = QStringLiteral("(555) 123-4567");
    const QString ss = QStringLiteral("123-45-6789");
    // Cursor 6 sits after "(555) ". Backspace passes over the literals ") " and blanks index 3.
    QTest::newRow("backspace clears the digit before the literals")
        << phoneMask << phone << 6 << keys({Qt::Key_Backspace}) << "(55 ) 123-4567";
    // The 9 lands at index 3, which shows the cursor was left on the blanked position.
    QTest::newRow("backspace then digit refills that position")
        << phoneMask << phone << 6 << keys({Qt::Key_Backspace, Qt::Key_9}) << "(559) 123-4567";
    QTest::newRow("backspace at the start changes nothing")
        << ssMask << ss << 0 << keys({Qt::Key_Backspace}) << ss;
    // Cursor 9 is before the '-'. Delete passes over it and blanks the '4' at index 10.
    QTest::newRow("delete clears the next digit, not the literal")
        << phoneMask << phone << 9 << keys({Qt::Key_Delete}) << "(555) 123- 567";
    // From cursor 4 the three deletes blank indices 4 and 5, pass over the '-' at index 6, and
    // blank index 7.
    QTest::newRow("delete twice walks on over the literal")
        << ssMask << ss << 4 << keys({Qt::Key_Delete, Qt::Key_Delete, Qt::Key_Delete})
        << "123-  - 789";
    // Cursor 3 is on the first '-', so the 7 replaces the '4' at index 4.
    QTest::newRow("digit on a literal goes to the next position")
        << ssMask << ss << 3 << typing(QStringLiteral("7")) << "123-75-6789";
    // Typing overwrites in place rather than inserting: indices 0 and 1 become 9 and 8.
    QTest::newRow("digits overwrite in place")
        << ssMask << ss << 0 << typing("98") << "983-45-6789";
    QTest::newRow("select all, backspace blanks the pattern")
        << phoneMask << phone << 0 << selectAllThen(keys({Qt::Key_Backspace})) << blankPhone;
    // The selection is blanked and the 5 goes into the first position.
    QTest::newRow("select all, digit starts again")
        << ssMask << ss << 0 << selectAllThen(typing("5")) << "5  -  -    ";
    // The box starts empty; maskedEditingKeys puts the pasted text on the clipboard.
    QTestEventList paste;
    paste.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("paste fills from the cursor")
        << ssMask << QString() << 0 << paste << "987-65-4321";
    // Two Shift+Right presses select indices 0 and 1, and the cut blanks them while the literals
    // stay.
    QTestEventList cut;
    cut.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    cut.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    cut.addKeyClick(Qt::Key_X, Qt::ControlModifier);
    QTest::newRow("cut blanks the digits it takes") << ssMask << ss << 0 << cut << "  3-45-6789";
}

void TestWidgets::maskedEditingKeys() {
    QFETCH(QString, mask);
    QFETCH(QString, initial);
    QFETCH(int, cursor);
    QFETCH(QTestEventList, events);
    QFETCH(QString, text);

    // Set for every row, because the cut row overwrites the clipboard and the paste row needs
    // known content.
    QGuiApplication::clipboard()->setText(QStringLiteral("987-65-4321"));
    MaskedEdit box(mask);
    box.show();
    // The text is set before the cursor, so the cursor position each row asks for is the one in
    // effect when the events run.
    box.setText(initial);
    box.setCursorPosition(cursor);
    events.simulate(&box);
    QCOMPARE(box.text(), text);
}

void TestWidgets::maskedSetText_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("full phone") << phoneMask << "(555) 123-4567"
                                << "(555) 123-4567"
                                << "(555) 123-4567";
    QTest::newRow("partial phone") << phoneMask << "(555) 12 -    "
                                   << "(555) 12 -    "
                                   << "(555) 12_-____";
    QTest::newRow("empty phone") << phoneMask << "" << blankPhone << "(___) ___-____";
    QTest::newRow("full ss") << ssMask << "123-45-6789"
                             << "123-45-6789"
                             << "123-45-6789";
    QTest::newRow("empty ss") << ssMask << "" << blankSs << "___-__-____";
    // The 'x' and the '_' stand in digit positions, so both read back as blanks.
    QTest::newRow("non-digits in digit positions") << ssMask << "12x-45-67_9"
                                                   << "12 -45-67 9"
                                                   << "12_-45-67_9";
    // A short value fills from the start and leaves the rest of the pattern blank.
    QTest::newRow("short value") << ssMask << "123"
                                 << "123-  -    "
                                 << "123-__-____";
    // The underscores of the display form read back as blanks, so the round trip gives the text()
    // form again.
    QTest::newRow("screen form read back") << phoneMask << "(555) 12_-____"
                                           << "(555) 12 -    "
                                           << "(555) 12_-____";
}

void TestWidgets::maskedSetText() {
    QFETCH(QString, mask);
    QFETCH(QString, stored);
    QFETCH(QString, text);
    QFETCH(QString, shown);

    MaskedEdit box(mask);
    // Without this earlier value, a row could pass even if setText kept old digits in positions
    // the new value leaves blank.
    box.setText(QStringLiteral("999-99-9999")); // something to overwrite
    box.setText(stored);
    QCOMPARE(box.text(), text);
    QCOMPARE(box.displayText(), shown);
    // The "text" property read through the meta-object must give the text() form as well.
    QCOMPARE(box.property("text").toString(), text);

    // Code holding a plain QLineEdit pointer still gets the pattern.
    QLineEdit& plain = box;
    // Called through the base class the pattern is still applied. plain.text() then returns the
    // display form with underscores, while box.text() returns spaces.
    plain.setText(stored);
    QCOMPARE(box.text(), text);
    QCOMPARE(plain.text(), shown);
    plain.clear();
    // Clearing leaves the blank pattern for the mask, not an empty string.
    QCOMPARE(box.text(), mask == phoneMask ? blankPhone : blankSs);
}

void TestWidgets::maskedValidation_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("text");

    // An error is expected when the value on leaving differs from the value found on entry and is
    // not complete. A blank or incomplete value that was left as it was, or retyped to the same
    // text, reports nothing.
    QTest::newRow("phone 55512 left incomplete")
        << phoneMask << QString() << typing("55512") << true << "(555) 12 -    ";
    QTest::newRow("blank ss entered and left")
        << ssMask << QString() << QTestEventList() << false << blankSs;
    QTest::newRow("full ss typed")
        << ssMask << QString() << typing("123456789") << false << "123-45-6789";
    QTest::newRow("complete phone erased to blank")
        << phoneMask << "(555) 123-4567" << selectAllThen(keys({Qt::Key_Backspace})) << true
        << blankPhone;
    QTest::newRow("stored incomplete value left untouched")
        << phoneMask << "(555) 12 -    " << QTestEventList() << false << "(555) 12 -    ";
    QTest::newRow("incomplete value retyped to itself")
        << phoneMask << "(555) 12 -    " << selectAllThen(typing("55512")) << false
        << "(555) 12 -    ";
    QTest::newRow("one digit erased from a full ss")
        << ssMask << "123-45-6789" << keys({Qt::Key_End, Qt::Key_Backspace}) << true
        << "123-45-678 ";
}

void TestWidgets::maskedValidation() {
    QFETCH(QString, mask);
    QFETCH(QString, initial);
    QFETCH(QTestEventList, events);
    QFETCH(bool, error);
    QFETCH(QString, text);

    // Allocated with new because the Host takes ownership.
    auto* box = new MaskedEdit(mask);
    Host host(box);
    QVERIFY(host.activate());
    box->setText(initial);
    // The spy is created after the starting value is set, so it counts only emissions caused by
    // the focus moves below.
    QSignalSpy errors(box, &MaskedEdit::validationError);

    box->setFocus(Qt::TabFocusReason);
    QVERIFY(box->hasFocus());
    events.simulate(box);
    host.other->setFocus(Qt::TabFocusReason);
    QVERIFY(host.other->hasFocus());
    // Lets any queued emission arrive before the count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(errors.count(), error ? 1 : 0);
    QCOMPARE(box->text(), text);

    // Entering again and leaving without a change compares with the value found on entry.
    box->setFocus(Qt::MouseFocusReason);
    host.other->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QCOMPARE(errors.count(), error ? 1 : 0);
}

// Losing focus because another window became active does not count as leaving. When the Host is
// active again, the value on entry is still the blank one from before the typing.
void TestWidgets::maskedValidationIgnoresOtherWindows() {
    auto* box = new MaskedEdit(phoneMask);
    Host host(box);
    QVERIFY(host.activate());
    QSignalSpy errors(box, &MaskedEdit::validationError);

    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, QStringLiteral("555"));
    // A separate top-level window, so activating it takes activation away from the Host.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    QVERIFY(!box->hasFocus());
    QVERIFY(host.activate());
    // QTRY because the focus returns only after the activation events are processed.
    QTRY_VERIFY(box->hasFocus());
    QCoreApplication::processEvents();
    QCOMPARE(errors.count(), 0);

    // The value on entry is still the blank one, so leaving now reports.
    host.other->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(errors.count(), 1);
}

// Both boxes must emit clicked() on a mouse click, and keyboard typing, erasing, paste and cut
// must leave their text unchanged.
void TestWidgets::readOnlyBoxesRefuseTypingAndReportClicks() {
    auto* masked = new MaskedEdit(ssMask);
    auto* plain = new ReadOnlyBox;
    Host host(masked);
    host.layout()->addWidget(plain);
    QVERIFY(host.activate());
    // The value is set programmatically after setReadOnly; only user edits are refused.
    masked->setReadOnly(true);
    masked->setText(QStringLiteral("123-45-6789"));
    plain->setText(QStringLiteral("42"));
    QVERIFY(plain->isReadOnly());
    QGuiApplication::clipboard()->setText(QStringLiteral("987-65-4321"));
    QSignalSpy errors(masked, &MaskedEdit::validationError);

    const QList<QLineEdit*> boxes{masked, plain};
    for (QLineEdit* box : boxes) {
        const QString before = box->text();
        // A signal string is used because the loop holds the boxes as QLineEdit*, which declares
        // no clicked(). The string connects to the signal of the runtime class.
        QSignalSpy clicks(box, SIGNAL(clicked()));
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_COMPARE(clicks.count(), 1);
        QTest::keyClicks(box, QStringLiteral("7x"));
        selectAllThen(keys({Qt::Key_Backspace, Qt::Key_Delete})).simulate(box);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(box->text(), before);
        // Moving the focus away gives the masked box a focus-out. It must not report, because its
        // value never changed.
        host.other->setFocus(Qt::TabFocusReason);
    }
    QCoreApplication::processEvents();
    QCOMPARE(masked->text(), QStringLiteral("123-45-6789"));
    QCOMPARE(errors.count(), 0);
}

// Whatever is typed is kept on leaving, even text that is no date, a date in the other order, or
// one before the 2020 minimum. Only the length limit trims it.
void TestWidgets::dateBoxKeepsTypedText_data() {
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");

    const int us = int(DateEdit::Form::Us);
    const int iso = int(DateEdit::Form::Iso);
    QTest::newRow("short US date") << us << 10 << "5/9/1955"
                                   << "5/9/1955";
    // 32767 is QLineEdit's default maximum length.
    QTest::newRow("ISO text that is no date") << iso << 32767 << "2023-02-29x"
                                              << "2023-02-29x";
    QTest::newRow("ISO date in US order") << iso << 32767 << "05/09/1955"
                                          << "05/09/1955";
    // Eleven characters are typed, so the tenth-character limit drops the last one.
    QTest::newRow("length limit") << us << 10 << "05/09/19551"
                                  << "05/09/1955";
}

void TestWidgets::dateBoxKeepsTypedText() {
    QFETCH(int, form);
    QFETCH(int, maxLength);
    QFETCH(QString, typed);
    QFETCH(QString, text);

    auto* date = new DateEdit;
    Host host(date);
    date->setDisplayForm(DateEdit::Form(form));
    date->setMaxLength(maxLength);
    date->setMinimumDate(QDate(2020, 1, 1));
    QVERIFY(host.activate());

    date->setFocus(Qt::TabFocusReason);
    // Giving the focus to the DateEdit must pass it to its inner line edit.
    QVERIFY(date->lineEdit()->hasFocus());
    QTest::keyClicks(date->lineEdit(), typed);
    host.other->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QCOMPARE(date->text(), text);
    QCOMPARE(date->maxLength(), maxLength);
}

void TestWidgets::dateBoxNamesAndHint() {
    DateEdit date;
    date.setObjectName(QStringLiteral("PromoDate"));
    date.setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    date.setToolTip(QStringLiteral("For Instance"));

    // The child names are the box's object name with the suffixes _text, _button and _calendar.
    QCOMPARE(child<QLineEdit>(&date, QStringLiteral("PromoDate_text")), date.lineEdit());
    QCOMPARE(child<QToolButton>(&date, QStringLiteral("PromoDate_button")), date.calendarButton());
    QCalendarWidget* calendar = date.calendarWidget(); // made on first use, named then
    QCOMPARE(child<QCalendarWidget>(&date, QStringLiteral("PromoDate_calendar")), calendar);
    QCOMPARE(date.lineEdit()->placeholderText(), QStringLiteral("YYYY-MM-DD"));
    QCOMPARE(date.text(), QString());

    // A filled box cleared again shows the hint: the text is empty, not spaces.
    QSignalSpy changes(&date, &DateEdit::textChanged);
    date.setText(QStringLiteral("2022-05-03"));
    date.setText(QString());
    QCOMPARE(date.lineEdit()->text(), QString());
    // One change for setting the text and one for clearing it.
    QCOMPARE(changes.count(), 2);
}

void TestWidgets::calendarPickWritesDisplayForm_data() {
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QDate>("opensOn");
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<QString>("text");

    const int us = int(DateEdit::Form::Us);
    const int iso = int(DateEdit::Form::Iso);
    // opensOn is the date the calendar selects when it opens, read from the text even in short
    // forms such as "5/9/1955" or "2022-5-3". The pick is written back in the full display form.
    QTest::newRow("US, Enter on the date")
        << us << "05/03/2022" << QDate(2022, 5, 3) << keys({Qt::Key_Return}) << "05/03/2022";
    QTest::newRow("US short form opens on its date, next day picked")
        << us << "5/9/1955" << QDate(1955, 5, 9) << keys({Qt::Key_Right, Qt::Key_Return})
        << "05/10/1955";
    // Right from 31 December moves to 1 January of the next year.
    QTest::newRow("ISO across a year end") << iso << "2021-12-31" << QDate(2021, 12, 31)
                                           << keys({Qt::Key_Right, Qt::Key_Return}) << "2022-01-01";
    // Down moves one week on, so 3 May becomes 10 May.
    QTest::newRow("ISO a week on") << iso << "2022-5-3" << QDate(2022, 5, 3)
                                   << keys({Qt::Key_Down, Qt::Key_Return}) << "2022-05-10";
}

void TestWidgets::calendarPickWritesDisplayForm() {
    QFETCH(int, form);
    QFETCH(QString, start);
    QFETCH(QDate, opensOn);
    QFETCH(QTestEventList, events);
    QFETCH(QString, text);

    auto* date = new DateEdit;
    Host host(date);
    date->setDisplayForm(DateEdit::Form(form));
    date->setText(start);
    QVERIFY(host.activate());

    QTest::mouseClick(date->calendarButton(), Qt::LeftButton);
    QTRY_VERIFY(date->isCalendarShown());
    QCalendarWidget* calendar = date->calendarWidget();
    QCOMPARE(calendar->selectedDate(), opensOn);
    QCOMPARE(date->text(), start); // opening writes nothing
    // The keys go to the calendar's internal QTableView, which handles the arrow and Return keys.
    // QCalendarWidget does not expose that view, so findChild finds it.
    auto* view = calendar->findChild<QTableView*>();
    QVERIFY(view);
    events.simulate(view);

    QCOMPARE(date->text(), text);
    QVERIFY(!date->isCalendarShown());
    // QTRY because the focus returns to the line edit only after the popup has closed.
    QTRY_VERIFY(date->lineEdit()->hasFocus());
}

// The minimum and maximum limit only what the calendar offers. A typed date outside them stays in
// the text, and the calendar opens on the minimum instead.
void TestWidgets::calendarLimitsBoundOnlyTheCalendar() {
    auto* date = new DateEdit;
    Host host(date);
    date->setDisplayForm(DateEdit::Form::Iso);
    date->setMinimumDate(QDate(2020, 1, 1));
    date->setMaximumDate(QDate(2300, 1, 1));
    date->setText(QStringLiteral("1900-01-01"));
    QVERIFY(host.activate());

    date->showCalendar();
    QTRY_VERIFY(date->isCalendarShown());
    QCalendarWidget* calendar = date->calendarWidget();
    QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
    QCOMPARE(calendar->maximumDate(), QDate(2300, 1, 1));
    QCOMPARE(calendar->selectedDate(), QDate(2020, 1, 1));
    // Escape closes the popup without writing anything.
    QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Escape);
    QTRY_VERIFY(!date->isCalendarShown());
    QCOMPARE(date->text(), QStringLiteral("1900-01-01"));

    // Removed bounds give the calendar its full range again.
    date->setMinimumDate(QDate());
    date->setMaximumDate(QDate());
    date->showCalendar();
    QTRY_VERIFY(date->isCalendarShown());
    QVERIFY(calendar->minimumDate() < QDate(1900, 1, 1));
    QVERIFY(calendar->maximumDate() > QDate(2300, 1, 1));
    // Reopening uses the same calendar object, which now opens on the text's own date because it
    // lies inside the range.
    QCOMPARE(calendar->selectedDate(), QDate(1900, 1, 1));
}

// focusLeft must fire when the focus leaves the whole date box, and not when it goes into the
// box's own calendar popup and comes back.
void TestWidgets::dateBoxFocusLeft() {
    auto* date = new DateEdit;
    Host host(date);
    QVERIFY(host.activate());
    QSignalSpy left(date, &DateEdit::focusLeft);

    date->setFocus(Qt::TabFocusReason);
    QVERIFY(date->lineEdit()->hasFocus());
    QTest::mouseClick(date->calendarButton(), Qt::LeftButton);
    QTRY_VERIFY(date->isCalendarShown());
    // Return picks the date and closes the popup.
    QTest::keyClick(date->calendarWidget()->findChild<QTableView*>(), Qt::Key_Return);
    // The offscreen platform leaves the closed popup as the active window, where a desktop
    // hands activation back to the window below.
    QVERIFY(host.activate());
    QTRY_VERIFY(date->lineEdit()->hasFocus());
    QCoreApplication::processEvents();
    // The popup round trip must not count as leaving.
    QCOMPARE(left.count(), 0);

    // Tab from the line edit moves the focus to the Host's other box, and that is a real leave.
    QTest::keyClick(date->lineEdit(), Qt::Key_Tab);
    QVERIFY(host.other->hasFocus());
    QTRY_COMPARE(left.count(), 1);

    // Clicking the calendar button from elsewhere takes the focus into the box, so leaving
    // after the pick reports again.
    QTest::mouseClick(date->calendarButton(), Qt::LeftButton);
    QTRY_VERIFY(date->isCalendarShown());
    QTest::keyClick(date->calendarWidget()->findChild<QTableView*>(), Qt::Key_Return);
    QVERIFY(host.activate());
    QTRY_VERIFY(date->lineEdit()->hasFocus());
    // A mouse focus change also counts as leaving.
    host.other->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(left.count(), 2);
}

// Creates the application object and runs every private slot. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
