// SS numbers across the program: entered, stored sealed and found nowhere in plain form, shown
// in full or masked by the account's sight, their showing and export logged, and an older
// database's plain numbers (and its backups') sealed once an Administrator holds the key.
#include "app/MainWindow.h"
#include "employee/EditTab.h"
#include "employee/EmployeeTab.h"
#include "employee/NewEmployeePanel.h"
#include "reporting/ReportDocument.h"
#include "reporting/ReportOutput.h"
#include "reporting/ReportTemplate.h"
#include "reporting/ReportsTab.h"
#include "store/Backup.h"
#include "store/Connection.h"
#include "store/PasswordHash.h"
#include "store/SealedSsn.h"
#include "support/Clerk.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/MaskedEdit.h"
#include "ui/RadioGroup.h"
#include "ui/Workspace.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// The one SS number every test here uses, in its hyphenated form; formsIn looks for its pieces in
// raw bytes.
const QString kNumber = QStringLiteral("123-45-6789");
// What an account that does not see numbers in full gets for kNumber: only the last four digits
// are kept.
const QString kMasked = QStringLiteral("***-**-6789");

// Employee 1 (ID 1001) with the number sealed, as the program stores it.
void addSealedEmployee(TestProgram& program) {
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                        QStringLiteral("05/09/1955"), QStringLiteral("06/01/2024"),
                        QStringLiteral("Active"));
    // The UPDATE has no WHERE, so it writes every row; here that is only the row just added. The
    // number goes in plain so that the sealing below has something to seal.
    program.exec(QStringLiteral("UPDATE Employee SET SSNum = ?"), {kNumber});
    // A connection of the test's own, outside any session, so the sealing needs no log-in; it is
    // opened only after useDatabase has pointed it at the test database.
    Connection connection(Connection::Mode::Implicit);
    program.useDatabase(connection);
    connection.open();
    SealedSsn::sealPlainNumbers(connection, program.dataKey);
}

// The forms of the number a reader of the bytes could find.
QStringList formsIn(const QByteArray& bytes) {
    // A plain hyphenated number matches two forms, because "123-45" also lies inside
    // "123-45-6789": bytes holding "123-45-6789" give {"123-45-6789", "123-45"}. The masked
    // "***-**-6789" matches none of the three, so an empty list means no plain form was found.
    // Found forms come back in the loop's order.
    QStringList found;
    for (const char* form : {"123456789", "123-45-6789", "123-45"})
        if (bytes.contains(form))
            found.append(QString::fromLatin1(form));
    return found;
}

// A file that cannot be opened reads as an empty array rather than failing the caller.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The test's view of one program session: log-in with or without the key, closing, search by SS
// number, CSV export and reading the change log.
class Desk : public Clerk {
public:
    explicit Desk(TestProgram& started)
        : Clerk(started) {
        afterEach = Settle::Wait;
    }
    // Logs in as the user (the admin's password, or "<user>-pw"); without the key, the account's
    // wrap is put aside for the log-in, so the session starts without it and the test gives it
    // when it is due.
    void startAs(const QString& user, bool withKey = true, bool keepMessages = false) {
        QVariantList wrap;
        // Only a program with a data key has a KeyRing row to put aside; otherwise wrap stays
        // empty and nothing is deleted or restored.
        if (!withKey && !program.dataKey.isEmpty()) {
            // The holder is the Setup row's key, read as rowkey on the server and as rowid on the
            // file engine.
            const QVariant holder =
                program.scalar(TestProgram::onServer()
                                   ? QStringLiteral("SELECT rowkey FROM Setup WHERE UserName = ?")
                                   : QStringLiteral("SELECT rowid FROM Setup WHERE UserName = ?"),
                               {user});
            // Each column is read on its own, and the holder is then put in front, so wrap ends up
            // in the INSERT's order: Holder, Salt, Iterations, Sealed.
            for (const char* column : {"Salt", "Iterations", "Sealed"})
                wrap << program.scalar(QStringLiteral("SELECT %1 FROM KeyRing WHERE Holder = ?")
                                           .arg(QLatin1String(column)),
                                       {holder});
            wrap.prepend(holder);
            // Removed before the program starts, so the log-in finds no wrap for the account and
            // the session begins without the key.
            program.exec(QStringLiteral("DELETE FROM KeyRing WHERE Holder = ?"), {holder});
        }
        program.start().show();
        main = &program.program().mainWindow();
        ws = &main->workspace();
        // The admin logs in with "walnut784", every other account with its name plus "-pw", for
        // example "mlee-pw".
        const bool in = user == QLatin1String("admin") ? logIn(user, QStringLiteral("walnut784"))
                                                       : logIn(user, user + QStringLiteral("-pw"));
        program.program().waitForBackgroundWork();
        // qFatal ends the whole test run, not only the current test function.
        if (!in)
            qFatal("%s could not log in", qPrintable(user));
        // The row is put back after the log-in, so the database holds the wrap again while the
        // running session still lacks the key; tests then hand it over with giveDataKey.
        if (!wrap.isEmpty())
            program.exec(QStringLiteral("INSERT INTO KeyRing (Holder, Salt, Iterations, Sealed) "
                                        "VALUES (?, ?, ?, ?)"),
                         wrap);
        // keepMessages keeps what the log-in showed, for example the sealing texts that
        // olderDatabaseIsSealedWithItsBackups checks.
        if (!keepMessages)
            program.messages.clear();
    }
    void closeProgram() {
        click(control<QPushButton>(QStringLiteral("CloseDatabase")));
        program.program().waitForBackgroundWork();
        // stop comes last, so a later Desk on the same TestProgram starts a fresh program.
        program.stop();
    }
    // "Record Search" of the Employee tab by SS number.
    DataGrid* findByNumber(const QString& term) {
        EmployeeTab& tab = ws->tab<EmployeeTab>();
        showTab(QStringLiteral("Employee"));
        // The third radio item (index 2) picks the SS number search; the term goes in as typed, so
        // "%" and hyphens reach the search unchanged. The grid returned is the one the results
        // land in.
        click(tab.Emp_Record_Search_Btn);
        control<QRadioButton>(tab.RadioGroup3, tab.RadioGroup3->itemText(2))->click();
        tab.MainSearch->setText(term);
        click(tab.EmployeeFind);
        return tab.DBGrid2;
    }
    QString exportList(DataGrid* grid, const QString& name) {
        const QString path = QDir(program.folder()).filePath(name);
        // The path is queued as the file dialog's answer before the action fires, so the export
        // writes there without asking; set after the trigger, it would be too late.
        program.files.answers = {path};
        grid->findChild<QAction*>(QStringLiteral("actionExportCsv"))->trigger();
        return path;
    }
    QStringList logged(const QString& action) {
        // Each ChangeLog row of the action becomes "user|ID|After", in Seq order; COALESCE turns a
        // missing ID into an empty field, as in "admin||1". SkipEmptyParts makes no rows give an
        // empty list.
        return program
            .joined(QStringLiteral("SELECT UserName || '|' || COALESCE(IDNumber, '') || '|' || "
                                   "COALESCE(After, '') FROM ChangeLog WHERE Action = '%1' "
                                   "ORDER BY Seq")
                        .arg(action),
                    QStringLiteral(";"))
            .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
};

} // namespace

// Each test function builds its own TestProgram and database, so the tests share no data.
class SsNumbersTest : public QObject {
    Q_OBJECT

private slots:
    void enteredNumberIsFoundNowhereInPlainForm();
    void everyAccountReadsItsForm_data();
    void everyAccountReadsItsForm();
    void searchFindsByPrefix_data();
    void searchFindsByPrefix();
    void revealAndFullExportAreLogged();
    void printedFullNumbersAreLogged_data();
    void printedFullNumbersAreLogged();
    void maskedEditKeepsTheStoredNumber();
    void damagedNumberIsToldNotShown();
    void plainNumbersAreSealedAtAnAdministratorsSession_data();
    void plainNumbersAreSealedAtAnAdministratorsSession();
    void olderDatabaseIsSealedWithItsBackups_data();
    void olderDatabaseIsSealedWithItsBackups();
};

// Enters a number through Add New as the admin and checks that it is stored sealed. A masked clerk
// then searches and exports, and the export, the database (or a pg_dump of the server) and the
// first backup are scanned for plain forms.
void SsNumbersTest::enteredNumberIsFoundNowhereInPlainForm() {
    TestProgram program;
    program.createDatabase();
    // The last argument false gives an account that sees numbers masked, as the rows of
    // everyAccountReadsItsForm_data show for mlee.
    program.addAccount(QStringLiteral("mlee"), QStringLiteral("Clerk"), QString(), false);
    {
        Desk desk(program);
        desk.startAs(QStringLiteral("admin"));
        desk.showTab(QStringLiteral("Add New or Edit"));
        NewEmployeePanel* panel = desk.ws->tab<EditTab>().Panel12;
        desk.click(panel->AddNew);
        panel->NewIDNumber->setText(QStringLiteral("2002"));
        panel->NewSocSecMask->setText(kNumber);
        panel->NewFirstName->setText(QStringLiteral("Rosa"));
        panel->NewLastName->setText(QStringLiteral("Parks"));
        panel->NewBirthEdit->setText(QStringLiteral("05/09/1955"));
        panel->NewHireEdit->setText(QStringLiteral("07/04/2019"));
        desk.click(panel->ContinueBtn);
        // On failure, the texts the session showed are printed with the message.
        QVERIFY2(program.messages.errors().isEmpty(), qPrintable(desk.texts().join('\n')));
        QVERIFY(SealedSsn::isSealed(
            program.scalar(QStringLiteral("SELECT SSNum FROM Employee")).toString()));
        desk.closeProgram();
    }
    QString csv;
    {
        Desk desk(program);
        desk.startAs(QStringLiteral("mlee"));
        // "123" is a prefix of the one stored number, so the grid holds one row, shown masked to
        // this account.
        DataGrid* results = desk.findByNumber(QStringLiteral("123"));
        QCOMPARE(Clerk::gridColumn(results, 0), QStringList{kMasked});
        csv = desk.exportList(results, QStringLiteral("masked.csv"));
        QVERIFY(contentOf(csv).contains(kMasked.toLatin1()));
        desk.closeProgram();
    }
    // Checked after both sessions are closed and their programs stopped.
    QCOMPARE(formsIn(contentOf(csv)), QStringList());
    // On the server, pg_dump with the test server's settings is the reader of the stored bytes.
    // The password goes in the environment, so no prompt can block the process, and -h is passed
    // only when a host is set.
    if (TestProgram::onServer()) {
        const ServerSettings& server = program.server();
        QProcess dump;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!server.password.isEmpty())
            environment.insert(QStringLiteral("PGPASSWORD"), server.password);
        dump.setProcessEnvironment(environment);
        QStringList arguments;
        if (!server.host.isEmpty())
            arguments << QStringLiteral("-h") << server.host;
        arguments << QStringLiteral("-p") << QString::number(server.port) << QStringLiteral("-U")
                  << server.user << server.database;
        dump.start(QStringLiteral("pg_dump"), arguments);
        QVERIFY(dump.waitForFinished(60000));
        QCOMPARE(dump.exitCode(), 0);
        const QByteArray out = dump.readAllStandardOutput();
        // The dump must hold the "ssn1:" text, so a dump without the stored numbers cannot pass
        // the plain-form check that follows.
        QVERIFY(out.contains("ssn1:"));
        QCOMPARE(formsIn(out), QStringList());
        return;
    }
    const QString database = program.databasePath();
    // The -wal file is scanned as well, since written pages can sit there before they reach the
    // main file.
    QCOMPARE(formsIn(contentOf(database)), QStringList());
    QCOMPARE(formsIn(contentOf(database + QStringLiteral("-wal"))), QStringList());
    // At least one backup must exist; the first one must hold "ssn1:" and no plain form.
    const QStringList backups = Backup::Folder(database, program.locations.backupsFolder()).files();
    QVERIFY(!backups.isEmpty());
    QVERIFY(contentOf(backups.first()).contains("ssn1:"));
    QCOMPARE(formsIn(contentOf(backups.first())), QStringList());
}

void SsNumbersTest::everyAccountReadsItsForm_data() {
    // Four sessions: two accounts that see numbers in full, one masked clerk, and an admin whose
    // session starts without the key and so sees every digit hidden.
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<QString>("shown");
    QTest::newRow("administrator") << "admin" << true << kNumber;
    QTest::newRow("clerk who sees numbers") << "jsmith" << true << kNumber;
    QTest::newRow("clerk who does not") << "mlee" << true << kMasked;
    QTest::newRow("no key held") << "admin" << false << "***-**-****";
}

void SsNumbersTest::everyAccountReadsItsForm() {
    QFETCH(QString, user);
    QFETCH(bool, withKey);
    QFETCH(QString, shown);
    TestProgram program;
    program.createDatabase();
    program.addAccount(QStringLiteral("jsmith"), QStringLiteral("Clerk"), QString(), true);
    program.addAccount(QStringLiteral("mlee"), QStringLiteral("Clerk"), QString(), false);
    addSealedEmployee(program);
    Desk desk(program);
    // With withKey false, Desk puts the account's wrap aside for the log-in, so no number can be
    // opened.
    desk.startAs(user, withKey);
    EmployeeTab& employee = desk.ws->tab<EmployeeTab>();
    // Label28 shows the employee's ID, which confirms the record on display before its number form
    // is checked.
    QCOMPARE(employee.Label28->text(), QStringLiteral("1001"));
    QCOMPARE(employee.Label60->text(), shown);
    // The edit area's box holds digits only: a masked number shows its last four.
    desk.chooseTab(QStringLiteral("Add New or Edit"));
    const QString box = desk.ws->tab<EditTab>().SocSecMask1->text();
    // The box keeps only the digits the shown form has: "6789" for the masked form and none for
    // "***-**-****".
    QCOMPARE(SealedSsn::digitsOf(box), SealedSsn::digitsOf(shown));
    if (withKey)
        QCOMPARE(Clerk::gridColumn(desk.findByNumber(QStringLiteral("1")), 0), QStringList{shown});
    // The Reports tab's grid, over a list of every column of Employee.
    desk.showTab(QStringLiteral("Reports"));
    // SELECT * fixes no column order, so the SS number's column in DBGrid8 is found by name
    // through fieldIndex.
    Dataset& report = desk.ws->query(10);
    report.setSql(QStringLiteral("SELECT * FROM Employee"));
    report.open();
    QCOMPARE(Clerk::gridColumn(desk.ws->tab<ReportsTab>().DBGrid8,
                               report.fieldIndex(QStringLiteral("SSNum"))),
             QStringList{shown});
    QVERIFY(desk.program.messages.errors().isEmpty());
}

void SsNumbersTest::searchFindsByPrefix_data() {
    // Stored numbers: 1001 is 123-45-6789, 1002 is 123-40-0000, 1003 is 987-65-4321 and 1004 is
    // plain 123-99-0000. A hyphen in the term is ignored ("123-4" and "1234" agree), and "%" ends
    // the digits, so "12%9" searches for "12" and also finds 1002, whose number ends in 0.
    QTest::addColumn<QString>("term");
    QTest::addColumn<QStringList>("ids");
    // Records 1 to 3 are sealed, record 4 is stored plain (written by another tool).
    QTest::newRow("first digit") << "1" << QStringList{"1001", "1002", "1004"};
    QTest::newRow("with hyphen") << "123-4" << QStringList{"1001", "1002"};
    QTest::newRow("without hyphen") << "1234" << QStringList{"1001", "1002"};
    QTest::newRow("whole number") << "123-45-6789" << QStringList{"1001"};
    QTest::newRow("wildcard ends the digits") << "12%9" << QStringList{"1001", "1002", "1004"};
    QTest::newRow("every number") << "%" << QStringList{"1001", "1002", "1003", "1004"};
    QTest::newRow("none") << "5" << QStringList{};
}

void SsNumbersTest::searchFindsByPrefix() {
    QFETCH(QString, term);
    QFETCH(QStringList, ids);
    TestProgram program;
    program.createDatabase();
    const QStringList numbers{kNumber, QStringLiteral("123-40-0000"),
                              QStringLiteral("987-65-4321")};
    for (int record = 1; record <= 3; ++record) {
        // Record r gets ID 1000 + r and the r-th number, so record 1 is 1001 with kNumber.
        program.addEmployee(record, QString::number(1000 + record), QStringLiteral("A"),
                            QStringLiteral("B"));
        program.exec(QStringLiteral("UPDATE Employee SET SSNum = ? WHERE RecordNum = ?"),
                     {numbers[record - 1], record});
    }
    {
        // In its own scope, so the sealing connection is closed before the program starts.
        Connection connection(Connection::Mode::Implicit);
        program.useDatabase(connection);
        connection.open();
        SealedSsn::sealPlainNumbers(connection, program.dataKey);
    }
    // Added after the sealing, so record 4 alone stays plain.
    program.addEmployee(4, QStringLiteral("1004"), QStringLiteral("A"), QStringLiteral("B"));
    program.exec(QStringLiteral("UPDATE Employee SET SSNum = '123-99-0000' WHERE RecordNum = 4"));
    // A Clerk's session seals nothing, so record 4 stays plain.
    program.addAccount(QStringLiteral("jsmith"), QStringLiteral("Clerk"), QString(), true);
    Desk desk(program);
    desk.startAs(QStringLiteral("jsmith"));
    DataGrid* results = desk.findByNumber(term);
    QVERIFY(program.messages.errors().isEmpty());
    // Column 3 of the results grid holds the employee IDs, compared in the grid's order.
    QCOMPARE(Clerk::gridColumn(results, 3), ids);
}

// The admin, who sees numbers in full, and the masked clerk mlee each show and hide the number
// once, then export a search result. The change log must hold only the admin's showing and both
// exports, each with its own wording.
void SsNumbersTest::revealAndFullExportAreLogged() {
    TestProgram program;
    program.createDatabase();
    program.addAccount(QStringLiteral("mlee"), QStringLiteral("Clerk"), QString(), false);
    addSealedEmployee(program);
    for (const QString& user : {QStringLiteral("admin"), QStringLiteral("mlee")}) {
        Desk desk(program);
        desk.startAs(user);
        EmployeeTab& tab = desk.ws->tab<EmployeeTab>();
        desk.showTab(QStringLiteral("Employee"));
        // The first click shows Label60 and the second hides it again. The log expected below has
        // one row for the admin, so the hiding click adds no row.
        desk.click(tab.Hide_SS);
        QVERIFY(tab.Label60->isVisible());
        desk.click(tab.Hide_SS);
        QVERIFY(!tab.Label60->isVisible());
        desk.exportList(desk.findByNumber(QStringLiteral("123")), user + QStringLiteral(".csv"));
        QVERIFY(program.messages.errors().isEmpty());
        desk.closeProgram();
    }
    // Never logged in: this Desk only reads the change log through the program.
    Desk reader(program);
    // Shown once, by the account that sees numbers in full; the masked account's showing and
    // its export hold no full number.
    QCOMPARE(reader.logged(QStringLiteral("SS number shown")),
             QStringList{QStringLiteral("admin|1001|1 number")});
    QCOMPARE(reader.logged(QStringLiteral("exported")),
             (QStringList{QStringLiteral("admin||1 row, 1 SS number in full"),
                          QStringLiteral("mlee||1 row")}));
}

void SsNumbersTest::printedFullNumbersAreLogged_data() {
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("logged");
    QTest::newRow("full") << true << kNumber << "1 page, 1 row, 1 SS number in full";
    QTest::newRow("masked") << false << kMasked << "1 page, 1 row";
}

// A printed report shows the numbers as the account's lists do, and its change log row says
// how many it printed in full.
void SsNumbersTest::printedFullNumbersAreLogged() {
    // The report is built on a direct connection whose SS sight is set by hand, instead of a
    // logged-in session.
    QFETCH(bool, full);
    QFETCH(QString, shown);
    QFETCH(QString, logged);
    TestProgram program;
    program.createDatabase();
    addSealedEmployee(program);
    Connection connection(Connection::Mode::Implicit);
    program.useDatabase(connection);
    connection.open();
    // The sight pairs the data key with the full flag: true gives kNumber in the report, false
    // gives kMasked.
    connection.setSsnSight({program.dataKey, full});
    // Change-log rows from this connection are credited to "admin" and take their time from the
    // test clock.
    connection.setRecorder(ChangeLog::Recorder{QStringLiteral("admin"), [&program] {
                                                   return program.clock.now();
                                               }});
    Dataset query(connection, QStringLiteral("SQLQuery11"));
    query.setSql(QStringLiteral("SELECT IDNumber, SSNum FROM Employee ORDER BY RecordNum"));
    query.open();
    const ReportTemplate numbers = ReportTemplate::parse(
        R"({"title": "Numbers", "columns": [{"heading": "ID", "field": "IDNumber", "width": 10},
            {"heading": "SS#", "field": "SSNum", "width": 15}]})",
        QStringLiteral("numbers.lrf"));
    // The last argument answers every name it is asked about with std::nullopt.
    ReportDocument report(numbers, query, program.clock.today(),
                          [](const QString&) { return std::nullopt; });
    QVERIFY(report.pageText(0).join('\n').contains(shown));
    // Writing the PDF is what makes the "printed to PDF" row; the ID field stays empty, as in
    // "admin||1 page, 1 row".
    QVERIFY(writeReportPdf(report, QDir(program.folder()).filePath(QStringLiteral("n.pdf"))));
    Desk reader(program);
    QCOMPARE(reader.logged(QStringLiteral("printed to PDF")),
             QStringList{QStringLiteral("admin||") + logged});
}

void SsNumbersTest::maskedEditKeepsTheStoredNumber() {
    TestProgram program;
    program.createDatabase();
    program.addAccount(QStringLiteral("mlee"), QStringLiteral("Clerk"), QString(), false);
    addSealedEmployee(program);
    // The stored sealed text before the edit, kept to compare byte for byte after Post.
    const QString before = program.scalar(QStringLiteral("SELECT SSNum FROM Employee")).toString();
    Desk desk(program);
    desk.startAs(QStringLiteral("mlee"));
    desk.chooseTab(QStringLiteral("Add New or Edit"));
    EditTab& edit = desk.ws->tab<EditTab>();
    QCOMPARE(edit.LastName->text(), QStringLiteral("Lee"));
    edit.LastName->setText(QStringLiteral("Leeds"));
    desk.click(edit.Post);
    QVERIFY2(program.messages.errors().isEmpty(), qPrintable(desk.texts().join('\n')));
    QCOMPARE(program.scalar(QStringLiteral("SELECT LastName FROM Employee")).toString(),
             QStringLiteral("Leeds"));
    // The masked clerk's post changes the last name but leaves the sealed number exactly as it
    // was.
    QCOMPARE(program.scalar(QStringLiteral("SELECT SSNum FROM Employee")).toString(), before);
}

void SsNumbersTest::damagedNumberIsToldNotShown() {
    TestProgram program;
    program.createDatabase();
    addSealedEmployee(program);
    // Changes the 31st character of the sealed text, 'A' to 'B' and anything else to 'A', so it
    // always differs from before while the length stays the same.
    program.exec(QStringLiteral(
        "UPDATE Employee SET SSNum = substr(SSNum, 1, 30) || CASE substr(SSNum, 31, 1) WHEN 'A' "
        "THEN 'B' ELSE 'A' END || substr(SSNum, 32)"));
    Desk desk(program);
    // The session starts without the key, and the key is handed over only after the damaged text
    // is in place; that hand-over yields the one error below.
    desk.startAs(QStringLiteral("admin"), false);
    program.giveDataKey(program.dataKey);
    const QString message = SealedSsn::unreadableMessage(QStringLiteral("1"));
    QCOMPARE(program.messages.errors(), QStringList{message});
    EmployeeTab& tab = desk.ws->tab<EmployeeTab>();
    // The damaged number's last four digits must not appear in Label60.
    QVERIFY(!tab.Label60->text().contains(QLatin1String("6789")));
    program.messages.clear();
    DataGrid* results = desk.findByNumber(QStringLiteral("123"));
    // Lets pending events run before the grid and the messages are checked.
    QTest::qWait(0);
    // The search row's number cell is empty, and the same error message is given again.
    QCOMPARE(Clerk::gridColumn(results, 0), QStringList{QString()});
    QCOMPARE(program.messages.errors(), QStringList{message});
}

void SsNumbersTest::plainNumbersAreSealedAtAnAdministratorsSession_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("sealed");
    QTest::newRow("administrator") << "admin" << true;
    QTest::newRow("clerk") << "jsmith" << false;
}

// Numbers another tool wrote are sealed once an Administrator holding the key works, on either
// engine (the file's rewrite and backups are the next test's).
void SsNumbersTest::plainNumbersAreSealedAtAnAdministratorsSession() {
    QFETCH(QString, user);
    QFETCH(bool, sealed);
    TestProgram program;
    program.createDatabase();
    program.addAccount(QStringLiteral("jsmith"), QStringLiteral("Clerk"), QString(), true);
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    program.exec(QStringLiteral("UPDATE Employee SET SSNum = ?"), {kNumber});
    Desk desk(program);
    // Both rows start without the key and receive it once logged in, so the question is only
    // whether this account's session seals.
    desk.startAs(user, false);
    program.giveDataKey(program.dataKey);
    const QString stored = program.scalar(QStringLiteral("SELECT SSNum FROM Employee")).toString();
    // The admin's session seals the plain number; the clerk's leaves it plain, yet both read
    // kNumber.
    QCOMPARE(SealedSsn::isSealed(stored), sealed);
    QCOMPARE(desk.ws->tab<EmployeeTab>().Label60->text(), kNumber);
    if (!sealed) {
        // The clerk's session shows no texts at all.
        QCOMPARE(desk.texts(), QStringList());
        return;
    }
    // After sealing, the SsnPrefix table holds 9 rows for the one number.
    QCOMPARE(program.scalar(QStringLiteral("SELECT count(*) FROM SsnPrefix")).toInt(), 9);
    // The session goes on: its employee list reads the sealed number.
    QVERIFY(desk.ws->query(4).isOpen());
    // The employee list opened by the session (query 4) reads the now sealed number back as
    // kNumber.
    QCOMPARE(desk.ws->query(4).field(QStringLiteral("SSNum")), kNumber);
    QCOMPARE(desk.logged(QStringLiteral("SS numbers sealed")),
             QStringList{QStringLiteral("admin||1")});
    // The wording differs by engine; on the file engine only the first text is checked.
    if (TestProgram::onServer())
        QCOMPARE(desk.texts(),
                 QStringList{QStringLiteral("The SS numbers stored on the server were encrypted "
                                            "(1).")});
    else
        QCOMPARE(desk.texts().value(0),
                 QStringLiteral("The SS numbers stored in VARDEEN.DB were encrypted (1), and the "
                                "file was rewritten without them."));
}

void SsNumbersTest::olderDatabaseIsSealedWithItsBackups_data() {
    QTest::addColumn<bool>("sealBackups");
    QTest::newRow("backups sealed too") << true;
    QTest::newRow("backups left plain") << false;
}

void SsNumbersTest::olderDatabaseIsSealedWithItsBackups() {
    QFETCH(bool, sealBackups);
    if (TestProgram::onServer())
        QSKIP("the file, its free pages and its backups are the file's own");
    // Only the file engine gets here; the server case is skipped above.
    TestProgram program;
    program.createDatabase();
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    program.exec(QStringLiteral("UPDATE Employee SET SSNum = ?"), {kNumber});
    // Turns the database into the older kind that still holds kNumber in plain form.
    program.makeOlderDatabase();
    const QString database = program.databasePath();
    Backup::Folder folder(database, program.locations.backupsFolder());
    // The backups folder may not exist yet, and backUp needs it.
    QDir().mkpath(folder.path());
    // An hour old: the log-in takes no daily backup of its own.
    const QString backup = folder.backUp(program.clock.now().addSecs(-3600), 5);
    // The backup, taken from the older database, holds the plain number.
    QVERIFY(formsIn(contentOf(backup)).contains(kNumber));

    // The older database's key ring is made at the Administrator's log-in, which seals at once.
    program.messages.answers = {sealBackups};
    Desk desk(program);
    // The queued answer to the question about the backups is sealBackups. keepMessages is true so
    // that the sealing texts of the log-in survive for the check below.
    desk.startAs(QStringLiteral("admin"), true, true);
    // The messages name the folder with native separators, so the expected texts do too.
    const QString where = QDir::toNativeSeparators(folder.path());
    QStringList expected{
        QStringLiteral("The SS numbers stored in VARDEEN.DB were encrypted (1), and the file was "
                       "rewritten without them."),
        QStringLiteral("Backups in %1 taken before the SS numbers were encrypted hold them in "
                       "plain form (1). Encrypt the numbers in these backups too?")
            .arg(where)};
    expected.append(
        sealBackups
            ? QStringLiteral("The SS numbers in the backups in %1 are encrypted now.").arg(where)
            : QStringLiteral("The backups in %1 still hold SS numbers in plain form.").arg(where));
    QStringList sealing;
    // Only the texts that are expected are kept, in the order shown, so other texts may come
    // between them; all three must appear in order.
    for (const QString& text : desk.texts())
        if (expected.contains(text))
            sealing << text;
    QCOMPARE(sealing, expected);
    QCOMPARE(desk.ws->tab<EmployeeTab>().Label60->text(), kNumber);
    QCOMPARE(formsIn(contentOf(database)), QStringList());
    QCOMPARE(formsIn(contentOf(database + QStringLiteral("-wal"))), QStringList());
    // The backup is free of plain forms exactly when the user agreed to seal it.
    QCOMPARE(formsIn(contentOf(backup)).isEmpty(), sealBackups);
    if (sealBackups)
        QCOMPARE(Backup::restoreProblem(backup), QString());
    // One sealing row only, even when the backups were sealed too.
    QCOMPARE(desk.logged(QStringLiteral("SS numbers sealed")),
             QStringList{QStringLiteral("admin||1")});
}

QTEST_MAIN(SsNumbersTest)
#include "tst_ssnumbers.moc"
