#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

class QCalendarWidget;
class QFrame;
class QLineEdit;
class QToolButton;

// A date box: a line edit with a calendar button beside it. The program reads and writes it
// only as text; the box never checks, rewrites or rejects what is typed. A date picked in
// the calendar is written in the display form (US "MM/dd/yyyy" or ISO "yyyy-MM-dd").
//
// Inner widgets, named after the box once it has an objectName (and renamed with it):
//   <name>_text      the QLineEdit, also lineEdit()
//   <name>_button    the calendar QToolButton, also calendarButton(); it never takes focus
//   <name>_calendar  the popup's QCalendarWidget, also calendarWidget(); created on first use
// The box's own toolTip() serves the whole box; the inner widgets carry none.
class DateEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)

public:
    enum class Form { Us, Iso };

    explicit DateEdit(QWidget* parent = nullptr);
    // A named box in the given form, with the form's hint ("MM/DD/YYYY" or "YYYY-MM-DD").
    DateEdit(const QString& name, Form form, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    // The grey hint shown while the box is empty.
    QString placeholderText() const;
    void setPlaceholderText(const QString& hint);

    // Longest text that can be typed; QLineEdit's default when never set.
    int maxLength() const;
    void setMaxLength(int length);

    Form displayForm() const { return m_form; }
    void setDisplayForm(Form form) { m_form = form; }
    // The QDate format string of the display form.
    QString displayFormat() const;

    // Bounds of the dates the calendar offers; an invalid date removes the bound. The box
    // itself never compares a date with them.
    QDate minimumDate() const { return m_minimum; }
    void setMinimumDate(const QDate& date) { m_minimum = date; }
    QDate maximumDate() const { return m_maximum; }
    void setMaximumDate(const QDate& date) { m_maximum = date; }

    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* calendarButton() const { return m_button; }
    QCalendarWidget* calendarWidget();
    bool isCalendarShown() const;

public slots:
    // Opens the calendar below the box on the date in the box, when it reads as one.
    void showCalendar();

signals:
    void textChanged(const QString& text);
    // The focus left the text box for somewhere outside this date box. Moving into the
    // calendar, or to another window, does not count. Queued: it arrives once the focus
    // change is over, so a handler may show modal messages and put the focus back.
    void focusLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureCalendar();
    void pick(QDate date);
    void nameChildren();

    QLineEdit* m_edit;
    QToolButton* m_button;
    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QDate m_calendarFloor; // the calendar's own range, for bounds that are removed
    QDate m_calendarCeiling;
    Form m_form = Form::Us;
    QDate m_minimum;
    QDate m_maximum;
};
