// Creates a new, empty Vardeen database with the initial administrator account.
#include "store/Schema.h"
#include "store/Settings.h"

#include <QCoreApplication>
#include <QTextStream>
#include <exception>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: vardeen-createdb PATH\n";
        return 2;
    }
    // The same settings file the program reads, beside the program.
    const Settings settings = Settings::load(QCoreApplication::applicationDirPath());
    try {
        Schema::createDatabase(args.at(1), settings.initialAdminUser,
                               settings.initialAdminPassword);
    } catch (const std::exception& e) {
        err << "vardeen-createdb: " << e.what() << "\n";
        return 1;
    }
    QTextStream(stdout) << "created " << args.at(1) << "\n";
    return 0;
}
