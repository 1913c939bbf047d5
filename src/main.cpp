#include "app/Vardeen.h"
#include "reporting/ReportPreview.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool hasDisplay() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

void printHelp(const FileLocations& files) {
    const QString templates = files.installedReportsFolder().isEmpty()
                                  ? native(files.reportsFolder())
                                  : native(files.reportsFolder()) +
                                        QStringLiteral(" (a clerk's edited copies), else ") +
                                        native(files.installedReportsFolder());
    const QString text =
        QStringLiteral(
            "Usage: vardeen [--help | --version]\n"
            "\n"
            "Vardeen is a desktop personnel database: employees and their dependents and\n"
            "contacts, discipline points, absences, job history and EEO-1 classification, with\n"
            "lists and printed reports. Any other command-line argument is ignored.\n"
            "\n"
            "%1\n"
            "  database   %2 (created on first start when missing)\n"
            "  settings   %3\n"
            "  templates  %4\n"
            "  backups    %5\n"
            "\n"
            "vardeen-createdb PATH creates an empty database; vardeen-createdb --demo PATH\n"
            "[--employees N] creates one filled with generated sample data.\n")
            .arg(files.isPortable()
                     ? QStringLiteral("A portable copy: its files live beside the program.")
                     : QStringLiteral("Installed: its files live in your data folder."),
                 native(files.databasePath()), native(files.settingsPath()), templates,
                 native(files.backupsFolder()));
    std::fputs(text.toLocal8Bit().constData(), stdout);
}

} // namespace

int main(int argc, char** argv) {
    // Only these two are read; every other argument is ignored, Qt's own options included.
    const bool help = argc > 1 && std::strcmp(argv[1], "--help") == 0;
    const bool version = argc > 1 && std::strcmp(argv[1], "--version") == 0;
    int argumentCount = 1;
    if (help || version) {
        QCoreApplication app(argumentCount, argv);
        if (version)
            std::printf("vardeen %s\n", VARDEEN_VERSION);
        else
            printHelp(FileLocations::forProgram(QCoreApplication::applicationDirPath()));
        return 0;
    }
    if (!hasDisplay()) {
        std::fputs("Vardeen is a desktop program and needs a desktop session (no DISPLAY is set).\n"
                   "Start it from a desktop, or on a virtual display with:\n"
                   "  xvfb-run -a vardeen\n",
                   stderr);
        return 1;
    }
    QApplication app(argumentCount, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The installed icon (share/icons/hicolor); none for a copy run from its build folder.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vardeen")));

    ModalMessages messages;
    SystemClock clock;
    DialogFileChooser files;
    PreviewWindows previews(messages, files);
    Environment environment;
    environment.locations = FileLocations::forProgram(QCoreApplication::applicationDirPath());
    environment.messages = &messages;
    environment.clock = &clock;
    environment.reports = &previews;
    environment.files = &files;
    environment.endProgram = [] {
        QCoreApplication::exit(0);
    };

    Vardeen program(environment);
    program.show();
    return app.exec();
}
