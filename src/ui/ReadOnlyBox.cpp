/*
 * Keeps the normal line-edit press handling, then posts clicked for a left press only, so it
 * arrives after the press is over.
 */
#include "ui/ReadOnlyBox.h"

#include "ui/QueuedReports.h"

#include <QMouseEvent>

ReadOnlyBox::ReadOnlyBox(QWidget* parent)
    : QLineEdit(parent) {
    setReadOnly(true);
}

void ReadOnlyBox::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        postReport(this, [this] { emit clicked(); });
}
