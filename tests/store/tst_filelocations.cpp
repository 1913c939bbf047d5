// Where the program keeps its files: beside a portable copy, in the user's data folder for an
// installed one; the first start creates the program's own database and never one anywhere
// else; a clerk's edited template wins over the delivered one. No real home folder is touched:
// every test points XDG_DATA_HOME at a temporary folder.
#include "app/MainWindow.h"
#include "support/TestProgram.h"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// Page index handed to chooseTab on MainWindow's PageControl1 before the print buttons are
// clicked.
constexpr int kReportsTab = 7;

// Private, as the program keeps its own files: one that others could read is tightened at start
// with a box of its own, which these tests are not about.
void writeFile(const QString& path, const QByteArray& content) {
    // Missing parent folders are made first, so a file deep under the temporary user-data folder
    // can be written without the caller creating its folders.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed QVERIFY here records the failure and returns from this helper only; the calling
    // test carries on, so later checks in it may fail as well.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
}

// Gathers every file, hidden ones too, at any depth below folder as paths relative to it, and
// sorts them so two listings compare equal whatever order the iterator walks in; a folder with no
// files gives an empty list.
QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// An installed program's layout under a prefix: bin/ for the program, the delivered templates
// in share/vardeen/reports.
struct InstalledLayout {
    // The folders are stored before the constructor body runs, because the body uses them to
    // create the folders and copy the templates.
    explicit InstalledLayout(const QString& prefix)
        : bin(prefix + QStringLiteral("/bin"))
        , reports(prefix + QStringLiteral("/share/vardeen/reports")) {
        QDir().mkpath(bin);
        const QDir source(QStringLiteral(VARDEEN_REPORTS_DIR));
        QDir().mkpath(reports);
        // Copies each *.lrf file from the build's report folder; the result of each copy is not
        // checked.
        for (const QString& name : source.entryList({QStringLiteral("*.lrf")}, QDir::Files))
            QFile::copy(source.filePath(name), QDir(reports).filePath(name));
    }
    // Handed to FileLocations::forProgram as the program folder.
    QString bin;
    // The folder installedReportsFolder is expected to return.
    QString reports;
};

} // namespace

class FileLocationsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void whereFilesLive_data();
    void whereFilesLive();
    void editedTemplateWinsOverTheDeliveredOne();
    void installedFirstStartCreatesThePerUserDatabase();
    void portableFirstStartCreatesTheDatabaseBesideTheProgram();
    void installedProgramPrintsFromItsTemplates();

private:
    // Replaced before each test function by init and deleted after it by cleanup, so no test sees
    // files left by another.
    std::unique_ptr<QTemporaryDir> m_home;
    // The per-user data folder for an installed program: the XDG_DATA_HOME that init sets, plus
    // the program's own subfolder.
    QString userData() const { return m_home->path() + QStringLiteral("/data/vardeen"); }
};

void FileLocationsTest::init() {
    m_home = std::make_unique<QTemporaryDir>();
    // XDG_DATA_HOME and HOME both point into the temporary folder, so neither the data folder nor
    // anything worked out from the home folder reaches the real one.
    qputenv("XDG_DATA_HOME", (m_home->path() + QStringLiteral("/data")).toUtf8());
    qputenv("HOME", m_home->path().toUtf8());
}

void FileLocationsTest::cleanup() {
    // Removes the temporary home and everything the test wrote; the environment variables keep
    // pointing at the removed path until the next init.
    m_home.reset();
}

// Only a writable folder that is not an installed layout counts as portable; the installed layout
// and a read-only folder both keep data in the per-user folder.
void FileLocationsTest::whereFilesLive_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("portable");
    QTest::newRow("writable program folder") << "writable" << true;
    QTest::newRow("installed layout") << "installed" << false;
    QTest::newRow("read-only program folder") << "read-only" << false;
}

void FileLocationsTest::whereFilesLive() {
    QFETCH(QString, kind);
    QFETCH(bool, portable);
    QTemporaryDir prefix;
    QString programFolder = prefix.path();
    QString delivered;
    if (kind == QLatin1String("installed")) {
        const InstalledLayout layout(prefix.path());
        programFolder = layout.bin;
        delivered = layout.reports;
    } else if (kind == QLatin1String("read-only")) {
        // Permission bits do not stop root, so the folder would stay writable and the non-portable
        // expectation would not hold.
        if (geteuid() == 0)
            QSKIP("root writes to any folder");
        // The owner may read and enter the folder but not write to it, which is what makes this
        // row non-portable.
        QVERIFY(QFile::setPermissions(programFolder, QFile::ReadOwner | QFile::ExeOwner));
    }
    const FileLocations files = FileLocations::forProgram(programFolder);
    // Nothing depends on the folder the program was started from.
    const QString before = QDir::currentPath();
    // The second lookup runs from another working folder; its reports folder must equal the first
    // one's.
    QVERIFY(QDir::setCurrent(m_home->path()));
    const FileLocations elsewhere = FileLocations::forProgram(programFolder);
    QDir::setCurrent(before);
    // Write permission comes back before the comparisons, any of which returns from the test on
    // failure, so the folder is writable again whatever the outcome.
    QFile::setPermissions(programFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(files.isPortable(), portable);
    // Portable: every file sits directly in the program folder; otherwise in the per-user folder.
    const QString data = portable ? programFolder : userData();
    QCOMPARE(files.dataFolder(), data);
    QCOMPARE(files.databasePath(), data + QStringLiteral("/VARDEEN.DB"));
    QCOMPARE(files.settingsPath(), data + QStringLiteral("/vardeen.ini"));
    QCOMPARE(files.reportsFolder(), data + QStringLiteral("/reports"));
    QCOMPARE(files.backupsFolder(), data + QStringLiteral("/backups"));
    // Empty for the two rows that are not an installed layout.
    QCOMPARE(files.installedReportsFolder(), delivered);

    QCOMPARE(elsewhere.reportsFolder(), files.reportsFolder());
    QVERIFY(QDir::isAbsolutePath(files.reportsFolder()));
}

void FileLocationsTest::editedTemplateWinsOverTheDeliveredOne() {
    QTemporaryDir prefix;
    const InstalledLayout layout(prefix.path());
    const FileLocations files = FileLocations::forProgram(layout.bin);
    const QString name = QStringLiteral("E_Union.lrf");
    // With no copy in the per-user reports folder, the lookup falls through to the delivered
    // template.
    QCOMPARE(files.templatePath(name), layout.reports + QLatin1Char('/') + name);

    const QString edited = userData() + QStringLiteral("/reports/") + name;
    // writeFile creates the per-user reports folder on the way; from then on the edited copy is
    // found first.
    writeFile(edited, "{}");
    QCOMPARE(files.templatePath(name), edited);
    // A template found nowhere is looked for, and reported missing, in the clerk's folder.
    QCOMPARE(files.templatePath(QStringLiteral("None.lrf")),
             userData() + QStringLiteral("/reports/None.lrf"));
}

void FileLocationsTest::installedFirstStartCreatesThePerUserDatabase() {
    QTemporaryDir prefix;
    const InstalledLayout layout(prefix.path());
    // Snapshot taken before any start, so the start can be shown to add nothing under the prefix.
    const QStringList installed = filesUnder(prefix.path());
    // The per-user settings supply the first account.
    writeFile(userData() + QStringLiteral("/vardeen.ini"),
              "InitialAdminUser=chief\nInitialAdminPassword=long-secret\n");

    TestProgram program;
    program.locations = FileLocations::forProgram(layout.bin);
    program.start();
    const QString database = userData() + QStringLiteral("/VARDEEN.DB");
    const QStringList texts = program.messages.texts();
    // On failure the messages are printed, one per line.
    QVERIFY2(texts.size() > 3, qPrintable(texts.join(QLatin1Char('\n'))));
    // The same box presents the recovery key, once.
    QCOMPARE(texts.at(0).section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("A new database was created at ") + database);
    QCOMPARE(texts.at(1), QStringLiteral("Found 1 avalible registered Password/Usernames"));
    QVERIFY(texts.contains(QStringLiteral("WRITE THIS DOWN!! The USERNAME is lower case \"chief\" "
                                          "and PASSWORD is \"long-secret\" - without quotes")));
    QCOMPARE(program.messages.errors(), QStringList());
    QVERIFY(QFileInfo::exists(database));
    // Nothing was written into the installed tree.
    QCOMPARE(filesUnder(prefix.path()), installed);
    // Nor into the test program's own folder.
    QCOMPARE(filesUnder(program.folder()), QStringList());

    // The next start finds it.
    program.stop();
    program.messages.clear();
    program.start();
    for (const QString& text : program.messages.texts())
        QVERIFY(!text.startsWith(QStringLiteral("A new database was created at ")));
    QCOMPARE(program.messages.errors(), QStringList());
}

void FileLocationsTest::portableFirstStartCreatesTheDatabaseBesideTheProgram() {
    TestProgram program;
    program.locations = FileLocations::forProgram(program.folder());
    QVERIFY(program.locations.isPortable());
    MainWindow& main = program.startLoggedIn();
    QVERIFY(main.isVisible());
    // value(0) yields an empty string when no message was shown, so the comparison fails instead
    // of reading past the end.
    QCOMPARE(program.messages.texts().value(0).section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("A new database was created at ") + program.databasePath());
    QCOMPARE(program.messages.errors(), QStringList());
    const QStringList files = filesUnder(program.folder());
    QVERIFY(files.contains(QStringLiteral("VARDEEN.DB")));
    // The database, what SQLite keeps beside it, and the first automatic backup.
    for (const QString& file : files)
        QVERIFY2(file.startsWith(QStringLiteral("VARDEEN.DB")) ||
                     file.startsWith(QStringLiteral("backups/")),
                 qPrintable(file));
    // A portable start never creates the per-user data folder.
    QVERIFY(!QFileInfo::exists(userData()));
}

void FileLocationsTest::installedProgramPrintsFromItsTemplates() {
    QTemporaryDir prefix;
    const InstalledLayout layout(prefix.path());
    TestProgram program;
    program.locations = FileLocations::forProgram(layout.bin);
    // The installed program's database lies in this folder, and no start has created it yet.
    QDir().mkpath(userData());
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                        QString(), QStringLiteral("03/15/2010"), QStringLiteral("Active"));
    // Puts the employee on the Union payroll.
    program.exec(QStringLiteral("UPDATE Employee SET Payroll = 'Union'"));
    MainWindow& main = program.startLoggedIn();
    chooseTab(main.PageControl1, kReportsTab);
    // Each print clears the earlier messages and shown reports, so its checks see only its own; a
    // failed QCOMPARE inside returns from the lambda, not from the test.
    const auto print = [&] {
        program.messages.clear();
        program.reports.shown.clear();
        // The two buttons are clicked in this order, and exactly one report must be shown.
        QTest::mouseClick(child<QAbstractButton>(&main, QStringLiteral("BitBtn11")),
                          Qt::LeftButton);
        QTest::mouseClick(child<QAbstractButton>(&main, QStringLiteral("SpeedButton6")),
                          Qt::LeftButton);
        QCOMPARE(program.messages.errors(), QStringList());
        QCOMPARE(program.reports.shown.size(), 1);
    };
    print();
    QCOMPARE(program.reports.shown.first().title, QStringLiteral("Union Employees"));

    // The clerk's edited copy is the one printed from now on.
    QFile delivered(layout.reports + QStringLiteral("/E_Union.lrf"));
    QVERIFY(delivered.open(QIODevice::ReadOnly));
    writeFile(userData() + QStringLiteral("/reports/E_Union.lrf"),
              delivered.readAll().replace("\"Union Employees\"", "\"Our Union Members\""));
    print();
    QCOMPARE(program.reports.shown.first().title, QStringLiteral("Our Union Members"));
}

QTEST_MAIN(FileLocationsTest)
#include "tst_filelocations.moc"
