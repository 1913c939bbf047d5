/*
 * Implements the file chooser with Qt's non-native static file dialogs, each parented to the
 * active window.
 */
#include "ui/FileChooser.h"

#include <QApplication>
#include <QFileDialog>

QString DialogFileChooser::saveFile(const QString& caption, const QString& suggested,
                                    const QString& filter) {
    // An empty string comes back when the user cancels.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggested, filter,
                                        nullptr, QFileDialog::DontUseNativeDialog);
}

QString DialogFileChooser::openFile(const QString& caption, const QString& folder,
                                    const QString& filter) {
    // folder is the directory the dialog opens in.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter,
                                        nullptr, QFileDialog::DontUseNativeDialog);
}
