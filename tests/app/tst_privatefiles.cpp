// What the program writes holds personal data: its files are its owner's alone (0600) and its
// folders too (0700), whatever umask it was started with; a database others could read is
// tightened at start and the clerk told once.
#include "app/MainWindow.h"
#include "reporting/ReportOutput.h"
#include "reporting/ReportsTab.h"
#include "support/Clerk.h"
#include "ui/DataGrid.h"
#include "ui/Workspace.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

namespace {

// The permission bits, or -1 for a path that is not there.
int modeOf(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

QString octal(int mode) {
    return QString::number(mode, 8);
}

const QString kOpenedUp = QStringLiteral("could be read by other users of this computer");

} // namespace

class PrivateFilesTest : public QObject {
    Q_OBJECT

private slots:
    // As a clerk's desktop session starts programs.
    void init() { m_umask = ::umask(022); }
    void cleanup() { ::umask(m_umask); }
    void whatTheProgramWritesIsPrivate();
    void readableDatabaseIsTightenedAndToldOnce();

private:
    mode_t m_umask = 022;
};

void PrivateFilesTest::whatTheProgramWritesIsPrivate() {
    Clerk clerk;
    TestProgram& program = clerk.program;
    const QString office = QDir(program.folder()).filePath(QStringLiteral("office"));
    program.locations = FileLocations::portable(office);
    // The first start creates the folder and the database private at once, so there is nothing
    // to tighten; the log-in makes the daily backup.
    program.start().show();
    clerk.main = &program.program().mainWindow();
    clerk.ws = &clerk.main->workspace();
    QCOMPARE(program.messages.texts().filter(kOpenedUp), QStringList());
    QVERIFY(clerk.logIn(QStringLiteral("admin"), QStringLiteral("walnut784")));
    program.program().waitForBackgroundWork();
    program.installReports();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                        QString(), QString(), QStringLiteral("Active"));

    const QString csv = QDir(office).filePath(QStringLiteral("employees.csv"));
    QFile earlier(csv);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    // Replaced, not made anew: a file keeps its mode unless the program takes it back.
    QVERIFY(QFile::setPermissions(csv, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                           QFile::ReadOther));
    program.files.answers = {csv};
    clerk.chooseTab(QStringLiteral("Employee"));
    clerk.control<DataGrid>(QStringLiteral("DBGrid2"))
        ->findChild<QAction*>(QStringLiteral("actionExportCsv"))
        ->trigger();

    const QString pdf = QDir(office).filePath(QStringLiteral("active.pdf"));
    program.reports.whileShown = [&pdf](PagedReport& report) {
        writeReportPdf(report, pdf);
    };
    clerk.chooseTab(QStringLiteral("Reports"));
    auto& reports = clerk.ws->tab<ReportsTab>();
    clerk.clickNamed(&reports, QStringLiteral("BitBtn11"));
    clerk.clickNamed(&reports, QStringLiteral("PrintActive"));

    const QString made = QDir(office).filePath(QStringLiteral("made.DB"));
    program.files.answers = {made};
    clerk.main->actionBackUpNow->trigger();
    QCOMPARE(program.messages.errors(), QStringList());

    const QDir backups(program.locations.backupsFolder());
    const QStringList daily = backups.entryList({QStringLiteral("*.DB")}, QDir::Files);
    QVERIFY(!daily.isEmpty());
    QStringList files{program.databasePath(), csv, pdf, made, backups.filePath(daily.first())};
    for (const char* companion : {"-wal", "-shm"})
        if (QFile::exists(program.databasePath() + QLatin1String(companion)))
            files << program.databasePath() + QLatin1String(companion);
    for (const QString& file : files)
        QCOMPARE(octal(modeOf(file)) + u' ' + file, QStringLiteral("600 ") + file);
    for (const QString& folder : {office, backups.path()})
        QCOMPARE(octal(modeOf(folder)) + u' ' + folder, QStringLiteral("700 ") + folder);
}

void PrivateFilesTest::readableDatabaseIsTightenedAndToldOnce() {
    Clerk clerk;
    TestProgram& program = clerk.program;
    program.createDatabase(); // by another program, under the umask of 022
    QCOMPARE(octal(modeOf(program.databasePath())), QStringLiteral("644"));
    program.start();
    const QStringList told = program.messages.texts().filter(kOpenedUp);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains(QLatin1String("VARDEEN.DB")), qPrintable(told.first()));
    QCOMPARE(octal(modeOf(program.databasePath())), QStringLiteral("600"));

    program.stop();
    program.messages.clear();
    program.start();
    QCOMPARE(program.messages.texts().filter(kOpenedUp), QStringList());
}

QTEST_MAIN(PrivateFilesTest)
#include "tst_privatefiles.moc"
