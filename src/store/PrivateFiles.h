#pragma once

#include <QString>
#include <QStringList>

// Every file the program writes holds personal data, so it is its owner's alone: files 0600,
// folders 0700.
namespace PrivateFiles {

// From now on every file and folder this process creates is private, whatever the umask it
// was started with.
void restrictNewFiles();

// Creates the folder (and its parents) when missing and makes it private; throws DbError when
// it cannot be created.
void makeFolder(const QString& path);

enum class Tightening { AlreadyPrivate, Tightened, Failed, Missing };

// Takes group and other access away from an existing file or folder.
Tightening tighten(const QString& path);

// Tightens each path; the names of those others could reach before, and of those that could
// not be tightened.
struct Outcome {
    QStringList tightened;
    QStringList failed;
};
Outcome tightenAll(const QStringList& paths);

} // namespace PrivateFiles
