#pragma once

#include <QLineEdit>
#include <QList>
#include <QString>

// A line edit that holds a fixed pattern such as "(000) 000-0000;1;_".
//
// Mask language: in the part before the first ';', "0" is a position that takes one digit and
// every other character is a literal the box places itself ("\" makes the next character a
// literal). The section after the first ';' is "1" when the literals belong to the text
// (the default) or "0" when text() carries the digit positions only. The section after the
// second ';' is the character shown in an unfilled position ("_" by default).
//
// Reading and writing:
//   text()        the value: literals in place and a SPACE in every unfilled digit position,
//                 e.g. a blank phone box reads "(   )    -    ".
//   setText()     takes such a value (or an empty text, read as a blank box); a character
//                 that is not a digit in a digit position leaves that position unfilled.
//   displayText() what the screen shows: the blank character in unfilled positions.
// text(), setText() and the "text" property hide QLineEdit's. Through a QLineEdit pointer,
// text() and the textChanged()/textEdited() signals carry the displayed form; QLineEdit::
// setText() and clear() still work and are brought back to the pattern.
//
// Validation runs when the focus leaves the box and the value differs from the value it had
// when the box got the focus; an incomplete value (any unfilled digit position, so a blank
// box too) raises validationError(). The focus change is never refused and the text stays.
// Focus lost to a popup or to another window does not count as leaving.
class MaskedEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText USER true)

public:
    explicit MaskedEdit(QWidget* parent = nullptr);
    explicit MaskedEdit(const QString& mask, QWidget* parent = nullptr);

    // Replaces the pattern; the box becomes blank.
    void setEditMask(const QString& mask);
    QString editMask() const { return m_mask; }

    QString text() const;
    void setText(const QString& value);

    // Every digit position holds a digit.
    bool isComplete() const;

signals:
    // Queued: it arrives once the focus change is over, so a handler may show modal messages
    // or move the focus.
    void validationError();
    // Left mouse button pressed on the box, read-only or not.
    void clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString displayFor(const QString& value) const;
    QString valueFor(const QString& display) const;
    bool isWellFormed(const QString& display) const;
    int digitCount() const;
    int nextDigitPosition(int from) const;
    int previousDigitPosition(int before) const;
    void showDisplay(const QString& display, int cursor);
    void commitUserEdit(const QString& display, int cursor);
    void typeText(const QString& typed);
    void clearRange(int from, int to);
    void eraseBackward();
    void eraseForward();
    void pasteDigits();
    void cutSelection();
    void restorePattern();

    QString m_mask;
    QString m_literals;    // one character per position; unused at digit positions
    QList<bool> m_isDigit; // one flag per position
    bool m_keepLiterals = true;
    QChar m_blank = QLatin1Char('_');

    bool m_inside = false; // the focus is in the box as far as validation is concerned
    QString m_valueOnEntry;
    bool m_restoring = false;
};
