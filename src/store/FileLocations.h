#pragma once

#include <QString>

// Where the program's files live. A program folder the user can write to is a portable copy:
// the database, vardeen.ini, reports/ and backups/ sit beside the program. An installed
// program (its folder is not writable, or it sits in an installed layout with the delivered
// templates in ../share/vardeen/reports) keeps them in the per-user data folder instead, and
// reads a template from there first, else from the delivered read-only templates.
// Nothing here depends on the current working folder.
class FileLocations {
public:
    FileLocations() = default;

    // Everything in folder (tests, the benchmark, a portable copy).
    static FileLocations portable(const QString& folder);
    // The locations of the program in programFolder, with userDataFolder as the per-user data
    // folder should the program turn out to be installed.
    static FileLocations forProgram(const QString& programFolder, const QString& userDataFolder);
    // The same with this user's data folder (the application data location of "vardeen":
    // $XDG_DATA_HOME/vardeen, by default ~/.local/share/vardeen).
    static FileLocations forProgram(const QString& programFolder);
    static QString userDataFolder();

    bool isPortable() const { return m_portable; }
    QString programFolder() const { return m_programFolder; }
    // Holds the database, the settings, the clerk's templates and the backups.
    QString dataFolder() const { return m_dataFolder; }
    QString databasePath() const;
    QString settingsPath() const;
    // The clerk's templates: edited copies win over the delivered ones.
    QString reportsFolder() const;
    // The delivered, read-only templates of an installed program; empty for a portable copy
    // without them.
    QString installedReportsFolder() const { return m_installedReports; }
    QString backupsFolder() const;
    // The backups of any other database file: `backups/` beside it, as the program's own are.
    static QString backupsFolderBeside(const QString& databasePath);
    // One text for one file however its path is spelled (a link, "..", a relative path): the
    // canonical path of a file that exists, else the clean absolute path.
    static QString identity(const QString& path);
    static bool isSameFile(const QString& one, const QString& other) {
        return identity(one) == identity(other);
    }
    // The template file to read: the clerk's copy when there is one, else the delivered one.
    // A template found in neither place names the clerk's folder, where it would be looked
    // for first.
    QString templatePath(const QString& fileName) const;

    static QString databaseFileName() { return QStringLiteral("VARDEEN.DB"); }
    static QString settingsFileName() { return QStringLiteral("vardeen.ini"); }
    // The delivered templates relative to the folder holding the installed program.
    static QString installedReportsRelative() { return QStringLiteral("../share/vardeen/reports"); }

private:
    QString m_programFolder;
    QString m_dataFolder;
    QString m_installedReports;
    bool m_portable = true;
};
