// Creates a new Vardeen database with the initial administrator account: empty, or filled with
// generated sample data (--demo).
#include "demo/DemoData.h"
#include "store/FileLocations.h"
#include "store/Schema.h"
#include "store/Settings.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <exception>

namespace {

const char* const kUsage = "usage: vardeen-createdb PATH\n"
                           "       vardeen-createdb --demo PATH [--employees N]\n";

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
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
    try {
        if (demo)
            createDemoDatabase(path, size, QDate::currentDate(), settings.initialAdminUser,
                               settings.initialAdminPassword);
        else
            Schema::createDatabase(path, settings.initialAdminUser, settings.initialAdminPassword);
    } catch (const std::exception& e) {
        err << "vardeen-createdb: " << e.what() << "\n";
        return 1;
    }
    QTextStream out(stdout);
    out << "created " << path;
    if (demo)
        out << " with " << size.employees << " sample employees";
    out << "\n";
    return 0;
}
