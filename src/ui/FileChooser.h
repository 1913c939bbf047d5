#pragma once

#include <QString>

// Every choice of a file to write or read goes through this interface, so tests answer it.
// An empty answer means the user cancelled.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // A file to write; suggested is the folder and name offered first.
    virtual QString saveFile(const QString& caption, const QString& suggested,
                             const QString& filter) = 0;
    // An existing file to read.
    virtual QString openFile(const QString& caption, const QString& folder,
                             const QString& filter) = 0;
};

// Qt's own file dialogs, not the platform's: they are our windows, so the inactivity lock
// covers them and input in them counts as activity.
class DialogFileChooser : public FileChooser {
public:
    QString saveFile(const QString& caption, const QString& suggested,
                     const QString& filter) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
};
