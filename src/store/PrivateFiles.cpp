/*
 * Keeps the program's files for their owner only. A umask set once covers what the process creates
 * later. tighten strips group and other permission bits from an existing path and reports through
 * Tightening what it found. makeFolder and tightenAll build on tighten.
 */
#include "store/PrivateFiles.h"

#include "store/DbError.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

// Masking every group and other bit makes a file created 0666 come out 0600 and a folder 0700.
void PrivateFiles::restrictNewFiles() {
    ::umask(S_IRWXG | S_IRWXO);
}

void PrivateFiles::makeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        throw DbError(QStringLiteral("cannot create the folder %1").arg(path));
    if (tighten(path) == Tightening::Failed)
        throw DbError(QStringLiteral("the folder %1 cannot be made private").arg(path));
}

PrivateFiles::Tightening PrivateFiles::tighten(const QString& path) {
    struct stat status {};
    const QByteArray native = QFile::encodeName(path);
    // lstat: a link is not followed to somebody else's file.
    if (::lstat(native.constData(), &status) != 0)
        return Tightening::Missing;
    // A symbolic link is left alone and reported as private, so chmod never reaches its target.
    if (S_ISLNK(status.st_mode))
        return Tightening::AlreadyPrivate;
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return Tightening::AlreadyPrivate;
    // The owner keeps what it had; only the others lose theirs.
    if (::chmod(native.constData(), status.st_mode & S_IRWXU) != 0)
        return Tightening::Failed;
    return Tightening::Tightened;
}

PrivateFiles::Outcome PrivateFiles::tightenAll(const QStringList& paths) {
    Outcome outcome;
    for (const QString& path : paths) {
        switch (tighten(path)) {
        case Tightening::Tightened:
            outcome.tightened << QDir::toNativeSeparators(path);
            break;
        case Tightening::Failed:
            outcome.failed << QDir::toNativeSeparators(path);
            break;
        case Tightening::AlreadyPrivate:
        case Tightening::Missing:
            break;
        }
    }
    return outcome;
}
