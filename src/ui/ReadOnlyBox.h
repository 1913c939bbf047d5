#pragma once

#include <QLineEdit>

// A read-only line edit that reports a left mouse press, so the owner can tell the user why
// the box cannot be typed into. It shows no message itself.
class ReadOnlyBox : public QLineEdit {
    Q_OBJECT

public:
    explicit ReadOnlyBox(QWidget* parent = nullptr);

signals:
    // Queued: it arrives after the press has been handled, so a handler may show a modal box.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
