// Creates a new Vardeen database with the initial administrator account: empty, filled with
// generated sample data (--demo), or with the employees of a CSV file (--import).
#include "demo/DemoData.h"
#include "store/Connection.h"
#include "store/FileLocations.h"
#include "store/Import.h"
#include "store/PrivateFiles.h"
#include "store/Schema.h"
#include "store/Settings.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <exception>

namespace {

const char* const kUsage = "usage: vardeen-createdb PATH\n"
                           "       vardeen-createdb --demo PATH [--employees N]\n"
                           "       vardeen-createdb --import FILE.csv PATH\n"
                           "       vardeen-createdb --server CONNINFO [--settings INI]\n"
                           "       vardeen-createdb --server CONNINFO --import PATH\n";

// On the terminal only, never into a log: the one time the key is shown.
void printRecoveryKey(QTextStream& out, const QString& recoveryKey) {
    out << "\nRECOVERY KEY: " << recoveryKey << "\n"
        << "It opens the SS numbers should every password be lost, and it is shown only now:\n"
        << "print it or write it down, and store it away from this computer.\n";
}

// The tables on a server: the first administrator, or every row of an existing file. The first
// administrator comes from the file --settings names, else the defaults: on the server machine
// no program's own vardeen.ini is the office's.
int createOnServer(const QStringList& args) {
    QTextStream err(stderr);
    QTextStream out(stdout);
    const bool import = args.size() == 5 && args.at(3) == QLatin1String("--import");
    const bool named = args.size() == 5 && args.at(3) == QLatin1String("--settings");
    if (args.size() != 3 && !import && !named) {
        err << kUsage;
        return 2;
    }
    // A mistyped name would quietly give the default account.
    if (named && !QFileInfo(args.at(4)).isFile()) {
        err << "vardeen-createdb: there is no file " << args.at(4) << "\n";
        return 2;
    }
    const Settings settings = named ? Settings::load(args.at(4)) : Settings();
    ServerSettings server;
    server.connectionString = args.at(2);
    try {
        if (import) {
            const qint64 rows = Schema::importFile(server, args.at(4));
            out << "imported " << rows << " rows from " << args.at(4) << "\n";
        } else {
            const KeyRing::Fresh ring = Schema::createServerTables(
                server, settings.initialAdminUser, settings.initialAdminPassword);
            out << "created the tables and the first administrator\n";
            printRecoveryKey(out, ring.recoveryKey);
        }
    } catch (const std::exception& e) {
        err << "vardeen-createdb: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

// The employees of a CSV file into the database at path, made first when there is none. Every
// row is checked before anything is written; a failing row writes nothing (and a database made
// for the import is removed again).
int importEmployees(const QString& csv, const QString& path, const Settings& settings) {
    QTextStream err(stderr);
    const bool made = !QFileInfo::exists(path);
    const auto removeMade = [&] {
        if (made)
            for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                QFile::remove(path + QLatin1String(suffix));
    };
    try {
        Import::File file(csv, QDateTime::currentDateTime());
        Import::Options options;
        options.kind = Import::Kind::Employees;
        options.mapping = Import::mapColumns(options.kind, file.titles());
        if (made) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            Schema::createDatabase(path, settings.initialAdminUser, settings.initialAdminPassword);
        }
        Connection connection(Connection::Mode::Implicit);
        connection.setDatabasePath(path);
        connection.open();
        const Import::Preview preview = file.check(connection, options, {});
        if (preview.failing > 0) {
            for (const Import::Problem& problem : preview.problems)
                err << "vardeen-createdb: " << csv << ", line " << problem.line << ", "
                    << problem.column << ": " << problem.reason << "\n";
            err << "vardeen-createdb: " << preview.failing << " of " << preview.rows
                << " rows do not pass their checks; nothing was written\n";
            connection.close();
            removeMade();
            return 1;
        }
        const Import::Result result = file.write(connection, options, {});
        connection.close();
        QTextStream(stdout) << Import::summary(options.kind, result) << "\n";
    } catch (const std::exception& e) {
        removeMade();
        err << "vardeen-createdb: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    PrivateFiles::restrictNewFiles();
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() >= 2 && args.at(1) == QLatin1String("--server"))
        return createOnServer(args);
    if (args.size() >= 2 && args.at(1) == QLatin1String("--import")) {
        if (args.size() != 4) {
            err << kUsage;
            return 2;
        }
        return importEmployees(
            args.at(2), args.at(3),
            Settings::load(
                FileLocations::forProgram(QCoreApplication::applicationDirPath()).settingsPath()));
    }
    const bool demo = args.size() >= 3 && args.at(1) == QLatin1String("--demo");
    DemoSize size;
    bool valid = args.size() == 2 && !args.at(1).startsWith(QLatin1String("--"));
    if (demo) {
        valid =
            args.size() == 3 || (args.size() == 5 && args.at(3) == QLatin1String("--employees"));
        if (args.size() == 5) {
            bool number = false;
            size.employees = args.at(4).toInt(&number);
            valid = valid && number && size.employees >= 1;
        }
    }
    if (!valid) {
        err << kUsage;
        return 2;
    }
    const QString path = args.at(demo ? 2 : 1);
    // The same settings file the program reads.
    const Settings settings = Settings::load(
        FileLocations::forProgram(QCoreApplication::applicationDirPath()).settingsPath());
    // The folder is made, so the first database can go straight into a data folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    KeyRing::Fresh ring;
    try {
        if (demo)
            ring = createDemoDatabase(path, size, QDate::currentDate(), settings.initialAdminUser,
                                      settings.initialAdminPassword);
        else
            ring = Schema::createDatabase(path, settings.initialAdminUser,
                                          settings.initialAdminPassword);
    } catch (const std::exception& e) {
        err << "vardeen-createdb: " << e.what() << "\n";
        return 1;
    }
    QTextStream out(stdout);
    out << "created " << path;
    if (demo)
        out << " with " << size.employees << " sample employees";
    out << "\n";
    printRecoveryKey(out, ring.recoveryKey);
    return 0;
}
