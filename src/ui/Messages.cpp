/*
 * Shows the program's message boxes through the static QMessageBox helpers, each parented to the
 * active window; information and error boxes carry the application name as their title.
 */
#include "ui/Messages.h"

#include <QApplication>
#include <QMessageBox>

void ModalMessages::inform(const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(), text);
}

// No is the default button, so pressing Enter answers false; only an explicit Yes returns true.
bool ModalMessages::confirm(const QString& caption, const QString& question) {
    return QMessageBox::question(QApplication::activeWindow(), caption, question,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void ModalMessages::error(const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), text);
}
