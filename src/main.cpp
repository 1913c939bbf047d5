/*
 * Program entry. It stops with exit status 1 when no display is configured, starts Qt with no
 * command-line arguments, and builds the Environment of message, clock, file-chooser and
 * report-preview services that Vardeen receives. Closing the last window does not quit; only
 * environment.endProgram ends the event loop.
 */
#include "app/Vardeen.h"
#include "reporting/ReportPreview.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

namespace {

bool hasDisplay() {
    // QT_QPA_PLATFORM only has to be set, even empty, while DISPLAY and WAYLAND_DISPLAY must be
    // non-empty.
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int, char** argv) {
    if (!hasDisplay()) {
        std::fputs("Vardeen is a desktop program and needs a desktop session (no DISPLAY is set).\n"
                   "Start it from a desktop, or on a virtual display with:\n"
                   "  xvfb-run -a ./vardeen\n",
                   stderr);
        return 1;
    }
    // The program reads nothing from its command line, Qt's own options included.
    int argumentCount = 1;
    QApplication app(argumentCount, argv);
    // Without this, closing the last window would end the loop. Here the program ends only through
    // endProgram.
    QApplication::setQuitOnLastWindowClosed(false);

    ModalMessages messages;
    SystemClock clock;
    DialogFileChooser files;
    // previews takes messages and files, so those are declared first. Locals are destroyed in
    // reverse order, so both outlive it.
    PreviewWindows previews(messages, files);
    Environment environment;
    environment.programFolder = QCoreApplication::applicationDirPath();
    environment.reportsFolder = QDir::current().filePath(QStringLiteral("reports"));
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
