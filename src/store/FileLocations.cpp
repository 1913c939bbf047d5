/*
 * Decides whether the program runs as a portable copy or as an installed one, and derives every
 * data path from the chosen data folder. forProgram starts from a portable layout in the program
 * folder and switches to the user data folder when the delivered templates folder exists or the
 * program folder is not writable; the path getters only join names onto m_dataFolder.
 */
#include "store/FileLocations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

FileLocations FileLocations::portable(const QString& folder) {
    FileLocations locations;
    locations.m_programFolder = folder;
    locations.m_dataFolder = folder;
    return locations;
}

FileLocations FileLocations::forProgram(const QString& programFolder,
                                        const QString& userDataFolder) {
    FileLocations locations = portable(programFolder);
    // cleanPath folds the "..", so the installed-layout check and the stored folder use one
    // spelling.
    const QString delivered =
        QDir::cleanPath(QDir(programFolder).filePath(installedReportsRelative()));
    const bool installedLayout = QFileInfo(delivered).isDir();
    // Root may write anywhere, so an installed layout counts as installed whatever the rights.
    if (!installedLayout && QFileInfo(programFolder).isWritable())
        return locations;
    // m_installedReports stays empty when only the missing write rights made the program
    // installed.
    locations.m_portable = false;
    locations.m_dataFolder = userDataFolder;
    if (installedLayout)
        locations.m_installedReports = delivered;
    return locations;
}

FileLocations FileLocations::forProgram(const QString& programFolder) {
    return forProgram(programFolder, userDataFolder());
}

QString FileLocations::userDataFolder() {
    // Named here rather than taken from the application name, which is the window title.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("vardeen"));
}

QString FileLocations::databasePath() const {
    return QDir(m_dataFolder).filePath(databaseFileName());
}

QString FileLocations::settingsPath() const {
    return QDir(m_dataFolder).filePath(settingsFileName());
}

QString FileLocations::reportsFolder() const {
    return QDir(m_dataFolder).filePath(QStringLiteral("reports"));
}

QString FileLocations::backupsFolder() const {
    return QDir(m_dataFolder).filePath(QStringLiteral("backups"));
}

QString FileLocations::backupsFolderBeside(const QString& databasePath) {
    return QFileInfo(databasePath).absoluteDir().filePath(QStringLiteral("backups"));
}

QString FileLocations::identity(const QString& path) {
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    // canonicalFilePath is empty for a file that does not exist, which falls back to the cleaned
    // absolute path; an empty path gives empty text, so two empty paths compare equal.
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
}

QString FileLocations::templatePath(const QString& fileName) const {
    const QString own = QDir(reportsFolder()).filePath(fileName);
    // The clerk's copy wins; a copy without delivered templates always gets the path in its own
    // folder.
    if (QFileInfo::exists(own) || m_installedReports.isEmpty())
        return own;
    const QString delivered = QDir(m_installedReports).filePath(fileName);
    return QFileInfo::exists(delivered) ? delivered : own;
}
