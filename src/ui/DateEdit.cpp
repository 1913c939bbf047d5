/*
 * Builds a date box from a line edit and a tool button, with a calendar popup created only on
 * first use. The text is the only value. A date picked in the popup is written in the display
 * form, and the focus goes back to the line edit. An event filter on the line edit turns a real
 * loss of focus into a queued focusLeft. The inner widgets' names follow the box's objectName
 * through nameChildren, which ensureCalendar also calls, so a late calendar is named too.
 */
#include "ui/DateEdit.h"

#include "ui/QueuedReports.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

// Delegating first creates the children and connects objectNameChanged, so setObjectName below
// names them.
DateEdit::DateEdit(const QString& name, Form form, QWidget* parent)
    : DateEdit(parent) {
    setObjectName(name);
    setDisplayForm(form);
    setPlaceholderText(form == Form::Us ? QStringLiteral("MM/DD/YYYY")
                                        : QStringLiteral("YYYY-MM-DD"));
}

DateEdit::DateEdit(QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_button(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);

    m_button->setArrowType(Qt::DownArrow);
    // The button belongs to the box: tabbing goes past it and clicking it keeps the focus
    // where it is.
    m_button->setFocusPolicy(Qt::NoFocus);

    // Focus given to the box passes to the line edit, and the box copies its focus and size
    // policies, so it sits in layouts and tab order like a line edit.
    setFocusProxy(m_edit);
    setFocusPolicy(m_edit->focusPolicy());
    setSizePolicy(m_edit->sizePolicy());
    m_edit->installEventFilter(this);

    connect(m_edit, &QLineEdit::textChanged, this, &DateEdit::textChanged);
    connect(m_button, &QToolButton::clicked, this, &DateEdit::showCalendar);
    connect(this, &QObject::objectNameChanged, this, &DateEdit::nameChildren);
}

QString DateEdit::text() const {
    return m_edit->text();
}

void DateEdit::setText(const QString& text) {
    m_edit->setText(text);
}

QString DateEdit::placeholderText() const {
    return m_edit->placeholderText();
}

void DateEdit::setPlaceholderText(const QString& hint) {
    m_edit->setPlaceholderText(hint);
}

int DateEdit::maxLength() const {
    return m_edit->maxLength();
}

void DateEdit::setMaxLength(int length) {
    m_edit->setMaxLength(length);
}

QString DateEdit::displayFormat() const {
    // Any form other than Iso gets the US format.
    return m_form == Form::Iso ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("MM/dd/yyyy");
}

QCalendarWidget* DateEdit::calendarWidget() {
    ensureCalendar();
    return m_calendar;
}

bool DateEdit::isCalendarShown() const {
    return m_popup && m_popup->isVisible();
}

void DateEdit::ensureCalendar() {
    if (m_calendar)
        return;
    // Qt::Popup closes the frame on a click outside it; as a child of the box it is destroyed with
    // it.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    m_calendar = new QCalendarWidget(m_popup);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_calendar);
    // The calendar's default range is saved before any bound is applied, so a removed bound falls
    // back to it.
    m_calendarFloor = m_calendar->minimumDate();
    m_calendarCeiling = m_calendar->maximumDate();
    // A single click picks, as does Enter or a double click.
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateEdit::pick);
    connect(m_calendar, &QCalendarWidget::activated, this, &DateEdit::pick);
    nameChildren();
}

void DateEdit::showCalendar() {
    ensureCalendar();
    // Bounds are applied on each opening, so changes made while the popup was closed take effect
    // here.
    m_calendar->setDateRange(m_minimum.isValid() ? m_minimum : m_calendarFloor,
                             m_maximum.isValid() ? m_maximum : m_calendarCeiling);
    // Short forms such as 5/9/1955 open the calendar on their date as well.
    const QString lenient =
        m_form == Form::Iso ? QStringLiteral("yyyy-M-d") : QStringLiteral("M/d/yyyy");
    // Text that does not read as a date leaves the calendar on its previous selection.
    const QDate shown = QDate::fromString(m_edit->text().trimmed(), lenient);
    if (shown.isValid())
        m_calendar->setSelectedDate(shown);

    m_popup->adjustSize();
    QRect area(mapToGlobal(QPoint(0, height())), m_popup->sizeHint());
    if (const QScreen* where = screen()) {
        const QRect available = where->availableGeometry();
        // A popup that would pass the screen's bottom flips above the box: a box at global y 900,
        // height 24, with a 250-pixel popup on a 1000-pixel screen ends at 899 instead.
        if (area.bottom() > available.bottom())
            area.moveBottom(mapToGlobal(QPoint(0, 0)).y() - 1);
        // The right edge is checked first, then the left, so a popup wider than the screen keeps
        // its left edge visible.
        if (area.right() > available.right())
            area.moveRight(available.right());
        if (area.left() < available.left())
            area.moveLeft(available.left());
    }
    m_popup->move(area.topLeft());
    // The focus-out this causes in the line edit is not counted as leaving (see eventFilter).
    m_calendar->setFocus();
    m_popup->show();
}

void DateEdit::pick(QDate date) {
    // Always writes the strict, zero-padded display form, whatever short form was typed.
    m_edit->setText(date.toString(displayFormat()));
    m_popup->hide();
    m_edit->setFocus(Qt::OtherFocusReason);
}

void DateEdit::nameChildren() {
    const QString name = objectName();
    // Without a name, the children keep the names they already have.
    if (name.isEmpty())
        return;
    m_edit->setObjectName(name + QStringLiteral("_text"));
    m_button->setObjectName(name + QStringLiteral("_button"));
    if (m_calendar)
        m_calendar->setObjectName(name + QStringLiteral("_calendar"));
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const QWidget* now = QApplication::focusWidget();
        // The focus counts as staying when it moves to a popup, to another window, or to any
        // widget in the box or in the calendar popup.
        const bool stillHere =
            reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason ||
            (now && (isAncestorOf(now) || (m_popup && m_popup->isAncestorOf(now))));
        if (!stillHere)
            postReport(this, [this] { emit focusLeft(); });
    }
    // The event is never consumed, so the line edit still handles its own focus-out.
    return QWidget::eventFilter(watched, event);
}
