#include "ui/MaskedEdit.h"

#include "ui/QueuedReports.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

namespace {

// Stored values are plain ASCII; QChar::isDigit would also let other scripts' digits in.
bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Focus moving to a popup (a menu, a calendar) or to another window is not the user leaving
// the box; the focus comes straight back to it.
bool isPassingLoss(Qt::FocusReason reason) {
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}

// Control and Meta make a key a shortcut (select all, copy, ...); Control with Alt is AltGr on
// some keyboards and still types.
bool isTyping(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool altGr = (mods & Qt::ControlModifier) && (mods & Qt::AltModifier);
    return altGr || !(mods & (Qt::ControlModifier | Qt::MetaModifier));
}

} // namespace

MaskedEdit::MaskedEdit(QWidget* parent)
    : MaskedEdit(QString(), parent) {
}

MaskedEdit::MaskedEdit(const QString& mask, QWidget* parent)
    : QLineEdit(parent) {
    // A drop would insert text past the pattern; digits come in by typing or pasting only.
    setAcceptDrops(false);
    connect(this, &QLineEdit::textChanged, this, &MaskedEdit::restorePattern);
    setEditMask(mask);
}

void MaskedEdit::setEditMask(const QString& mask) {
    m_mask = mask;
    m_literals.clear();
    m_isDigit.clear();
    m_keepLiterals = true;
    m_blank = QLatin1Char('_');

    int i = 0;
    for (; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char(';'))
            break;
        if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
            m_literals.append(mask.at(++i));
            m_isDigit.append(false);
        } else {
            m_literals.append(c == QLatin1Char('0') ? QLatin1Char(' ') : c);
            m_isDigit.append(c == QLatin1Char('0'));
        }
    }
    const QStringList options = mask.mid(i + 1).split(QLatin1Char(';'));
    if (i < mask.size() && !options.isEmpty() && !options.at(0).isEmpty())
        m_keepLiterals = options.at(0) != QLatin1String("0");
    if (options.size() > 1 && !options.at(1).isEmpty())
        m_blank = options.at(1).at(0);

    showDisplay(displayFor(QString()), 0);
    m_valueOnEntry = text();
}

QString MaskedEdit::text() const {
    return valueFor(QLineEdit::text());
}

void MaskedEdit::setText(const QString& value) {
    showDisplay(displayFor(value), 0);
}

bool MaskedEdit::isComplete() const {
    const QString display = QLineEdit::text();
    for (int i = 0; i < m_isDigit.size(); ++i)
        if (m_isDigit.at(i) && !isAsciiDigit(display.at(i)))
            return false;
    return true;
}

QString MaskedEdit::displayFor(const QString& value) const {
    // A literal-free value fills the digit positions in order; anything else is read
    // position by position against the pattern.
    const bool bySlot = !m_keepLiterals && value.size() == digitCount();
    QString display = m_literals;
    int slot = 0;
    for (int i = 0; i < m_isDigit.size(); ++i) {
        if (!m_isDigit.at(i))
            continue;
        const int from = bySlot ? slot++ : i;
        const bool filled = from < value.size() && isAsciiDigit(value.at(from));
        display[i] = filled ? value.at(from) : m_blank;
    }
    return display;
}

QString MaskedEdit::valueFor(const QString& display) const {
    QString value;
    for (int i = 0; i < m_isDigit.size(); ++i) {
        const QChar c = i < display.size() ? display.at(i) : m_blank;
        if (m_isDigit.at(i))
            value.append(isAsciiDigit(c) ? c : QLatin1Char(' '));
        else if (m_keepLiterals)
            value.append(m_literals.at(i));
    }
    return value;
}

bool MaskedEdit::isWellFormed(const QString& display) const {
    if (display.size() != m_isDigit.size())
        return false;
    for (int i = 0; i < display.size(); ++i) {
        const QChar c = display.at(i);
        if (m_isDigit.at(i) ? !(isAsciiDigit(c) || c == m_blank) : c != m_literals.at(i))
            return false;
    }
    return true;
}

int MaskedEdit::digitCount() const {
    return static_cast<int>(m_isDigit.count(true));
}

int MaskedEdit::nextDigitPosition(int from) const {
    for (int i = qMax(from, 0); i < m_isDigit.size(); ++i)
        if (m_isDigit.at(i))
            return i;
    return -1;
}

int MaskedEdit::previousDigitPosition(int before) const {
    for (int i = qMin(before, static_cast<int>(m_isDigit.size())) - 1; i >= 0; --i)
        if (m_isDigit.at(i))
            return i;
    return -1;
}

void MaskedEdit::showDisplay(const QString& display, int cursor) {
    m_restoring = true;
    QLineEdit::setText(display);
    setCursorPosition(cursor);
    m_restoring = false;
}

// Every user edit ends here: the box counts as modified and textEdited() carries the display.
void MaskedEdit::commitUserEdit(const QString& display, int cursor) {
    if (display == QLineEdit::text()) {
        setCursorPosition(cursor);
        return;
    }
    showDisplay(display, cursor);
    setModified(true);
    emit textEdited(display);
}

void MaskedEdit::typeText(const QString& typed) {
    if (isReadOnly() || !std::any_of(typed.begin(), typed.end(), isAsciiDigit))
        return;
    QString display = QLineEdit::text();
    int pos = cursorPosition();
    if (hasSelectedText()) {
        pos = selectionStart();
        for (int i = pos; i < selectionEnd(); ++i)
            if (m_isDigit.at(i))
                display[i] = m_blank;
    }
    for (const QChar c : typed) {
        if (!isAsciiDigit(c))
            continue;
        const int at = nextDigitPosition(pos);
        if (at < 0)
            break;
        display[at] = c;
        pos = at + 1;
    }
    // Step over the literals that follow, so the cursor waits where the next digit goes.
    while (pos < m_isDigit.size() && !m_isDigit.at(pos))
        ++pos;
    commitUserEdit(display, pos);
}

void MaskedEdit::clearRange(int from, int to) {
    QString display = QLineEdit::text();
    for (int i = qMax(from, 0); i < qMin(to, static_cast<int>(display.size())); ++i)
        if (m_isDigit.at(i))
            display[i] = m_blank;
    commitUserEdit(display, from);
}

void MaskedEdit::eraseBackward() {
    if (hasSelectedText()) {
        clearRange(selectionStart(), selectionEnd());
        return;
    }
    const int at = previousDigitPosition(cursorPosition());
    if (at < 0)
        return;
    QString display = QLineEdit::text();
    display[at] = m_blank;
    commitUserEdit(display, at);
}

void MaskedEdit::eraseForward() {
    if (hasSelectedText()) {
        clearRange(selectionStart(), selectionEnd());
        return;
    }
    const int at = nextDigitPosition(cursorPosition());
    if (at < 0)
        return;
    QString display = QLineEdit::text();
    display[at] = m_blank;
    commitUserEdit(display, at + 1);
}

void MaskedEdit::pasteDigits() {
    typeText(QGuiApplication::clipboard()->text());
}

void MaskedEdit::cutSelection() {
    if (!hasSelectedText())
        return;
    copy();
    clearRange(selectionStart(), selectionEnd());
}

// QLineEdit's own paths (clear(), setText() through a base pointer, its input handling) may
// leave text outside the pattern; it is read back into the pattern at once.
void MaskedEdit::restorePattern() {
    const QString display = QLineEdit::text();
    if (m_restoring || isWellFormed(display))
        return;
    showDisplay(displayFor(display), qMin(cursorPosition(), static_cast<int>(m_isDigit.size())));
}

void MaskedEdit::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event); // navigation and copying only
        return;
    }
    event->accept();
    if (event->matches(QKeySequence::Paste)) {
        pasteDigits();
    } else if (event->matches(QKeySequence::Cut)) {
        cutSelection();
    } else if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        // Every edit rewrites the whole pattern, so there is no history to step through.
    } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
        clearRange(hasSelectedText() ? selectionStart() : cursorPosition(), m_isDigit.size());
    } else if (event->matches(QKeySequence::DeleteCompleteLine)) {
        clearRange(0, m_isDigit.size());
    } else if (event->key() == Qt::Key_Backspace) {
        eraseBackward();
    } else if (event->key() == Qt::Key_Delete) {
        eraseForward();
    } else if (isTyping(event)) {
        typeText(event->text());
    } else {
        QLineEdit::keyPressEvent(event);
    }
}

void MaskedEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!isReadOnly())
        typeText(event->commitString());
    event->accept();
}

void MaskedEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!m_inside || !isPassingLoss(event->reason()))
        m_valueOnEntry = text();
    m_inside = true;
}

void MaskedEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (isPassingLoss(event->reason()))
        return;
    m_inside = false;
    if (text() != m_valueOnEntry && !isComplete())
        postReport(this, [this] { emit validationError(); });
}

void MaskedEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // A click past the filled part of the box lands on the first open position, so that
    // typing goes somewhere.
    if (!hasSelectedText()) {
        const QString display = QLineEdit::text();
        int open = 0;
        for (int i = 0; i < m_isDigit.size(); ++i)
            if (m_isDigit.at(i) && isAsciiDigit(display.at(i)))
                open = i + 1;
        const int next = nextDigitPosition(open);
        open = next < 0 ? static_cast<int>(m_isDigit.size()) : next;
        if (cursorPosition() > open)
            setCursorPosition(open);
    }
    postReport(this, [this] { emit clicked(); });
}

// QLineEdit's menu would edit the text directly; this one routes through the pattern.
void MaskedEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const bool editable = !isReadOnly();
    QAction* cut = menu.addAction(tr("Cu&t"), this, &MaskedEdit::cutSelection);
    cut->setEnabled(editable && hasSelectedText());
    QAction* copyAction = menu.addAction(tr("&Copy"), this, &QLineEdit::copy);
    copyAction->setEnabled(hasSelectedText());
    QAction* paste = menu.addAction(tr("&Paste"), this, &MaskedEdit::pasteDigits);
    paste->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, &QLineEdit::selectAll);
    menu.exec(event->globalPos());
    event->accept();
}
