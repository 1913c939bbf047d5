#include "ui/ReadOnlyBox.h"

#include <QMouseEvent>

ReadOnlyBox::ReadOnlyBox(QWidget* parent)
    : QLineEdit(parent) {
    setReadOnly(true);
}

void ReadOnlyBox::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        QMetaObject::invokeMethod(this, &ReadOnlyBox::clicked, Qt::QueuedConnection);
}
