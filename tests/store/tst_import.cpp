// CSV import without a window: the reader (encodings, separators, quoting), the column mapping,
// the value checks, and the check and write passes on the file and on the server.
#include "store/Connection.h"
#include "store/CsvReader.h"
#include "store/Dataset.h"
#include "store/Import.h"
#include "support/TestProgram.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimeZone>

namespace {

// A fixed clock for file checks and the change log, so values worked out from dates do not depend
// on when the tests run, e.g. a contact born 06/01/2000 is 24 on this day.
const QDateTime kNow(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc());

using Records = QList<QStringList>;

// Bytes are written exactly as given, with no conversion; qFatal ends the whole run on failure,
// because a QVERIFY cannot return a path from this helper.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes,
                  const QString& name = QStringLiteral("in.csv")) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Every record with the line it starts on in front.
Records readAll(const QString& path) {
    // A fresh reader on each call, so records are read from the file's start.
    CsvReader reader(path);
    Records records;
    QStringList fields;
    while (reader.next(fields))
        records.append(QStringList{QString::number(reader.line())} + fields);
    return records;
}

// Only the kind and the column mapping are set; every other option keeps its default.
Import::Options employees(const Import::File& file) {
    Import::Options options;
    options.kind = Import::Kind::Employees;
    options.mapping = Import::mapColumns(options.kind, file.titles());
    return options;
}

// A header plus count rows with IDs from, from+1, …; the SS number's last four digits are i modulo
// 10000 padded with zeros, so row 7 gets 123-45-0007. Every line ends in CRLF.
QByteArray employeeRows(int count, int from = 1001) {
    QByteArray out("ID Number,SS Number,First Name,Last Name,Birthdate,Hire Date\r\n");
    for (int i = 0; i < count; ++i)
        out += QStringLiteral("%1,123-45-%2,First%1,Last%1,05/09/1955,07/04/2019\r\n")
                   .arg(from + i)
                   .arg(i % 10000, 4, 10, QLatin1Char('0'))
                   .toUtf8();
    return out;
}

} // namespace

class ImportTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void reader_data();
    void reader();
    void readerCarriesFieldsAcrossBlocks();
    void readerRefusesUnendedQuote();
    void mapping_data();
    void mapping();
    void checks_data();
    void checks();

    void fileImportsWithItsValues_data();
    void fileImportsWithItsValues();
    void badDateNamesItsLineAndWritesNothing();
    void existingEmployeeIsUpdatedAndItsChangesShown();
    void emptyMeansEmptyClearsStoredValues();
    void existingEeoRecordIsUpdatedNotAdded();
    void onlyPassingRowsLeavesOutTheRest();
    void rowsNeedAnEmployee_data();
    void rowsNeedAnEmployee();
    void importIsLoggedAsTheAccount();
    void toolRefusesAFileWithAFailingRow();
    void killedImportLeavesTheDatabaseAsBefore();

private:
    // A fresh database for each test, made in init and dropped in cleanup.
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<Connection> m_connection;
    // Lives for the whole test object, so files written under the same name by earlier tests are
    // overwritten, not added to.
    QTemporaryDir m_dir;
};

void ImportTest::init() {
    m_program = std::make_unique<TestProgram>();
    // The database must exist before the connection is pointed at it and opened.
    m_program->createDatabase();
    m_connection = std::make_unique<Connection>(Connection::Mode::Implicit);
    m_program->useDatabase(*m_connection);
    m_connection->open();
}

void ImportTest::cleanup() {
    // The connection closes before the program that owns the database is dropped.
    m_connection.reset();
    m_program.reset();
}

void ImportTest::reader_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<Records>("records");
    // A doubled quote inside a quoted field reads as one quote; the quoted comma stays in the
    // field.
    QTest::newRow("quoted comma, doubled quote")
        << QByteArray("a,b\r\n\"Lee, Ann\",\"say \"\"hi\"\"\"\r\n") << "UTF-8"
        << "," << Records{{"1", "a", "b"}, {"2", "Lee, Ann", "say \"hi\""}};
    QTest::newRow("quoted line break counts its line")
        << QByteArray("a,b\n\"one\ntwo\",x\nlast,y\n") << "UTF-8"
        << "," << Records{{"1", "a", "b"}, {"2", "one\ntwo", "x"}, {"4", "last", "y"}};
    // The mark is not part of the first title, and the last record is read even without a final
    // line end.
    QTest::newRow("byte-order mark, no line end at the end")
        << QByteArray("\xEF\xBB\xBFName;City\r\nZo\xC3\xAB;Paris") << "UTF-8 with byte-order mark"
        << ";" << Records{{"1", "Name", "City"}, {"2", QString::fromUtf8("Zoë"), "Paris"}};
    // Bytes that are not valid UTF-8 switch the reader to Windows-1252.
    QTest::newRow("Windows-1252 accents and euro")
        << QByteArray("Name;Note\r\nRen\xE9;\x80 5\r\n") << "Windows-1252"
        << ";"
        << Records{{"1", "Name", "Note"},
                   {"2", QString::fromUtf8("René"), QString::fromUtf8("€ 5")}};
    // Tabs are chosen as the separator, so the semicolon stays inside its field.
    QTest::newRow("tabs, a semicolon inside a field")
        << QByteArray("a\tb\tc\nx;y\t2\t3\n") << "UTF-8"
        << "\t" << Records{{"1", "a", "b", "c"}, {"2", "x;y", "2", "3"}};
    QTest::newRow("empty lines are no records, empty fields are")
        << QByteArray("a,b\n\n,\r\n\r\nz,\n") << "UTF-8"
        << "," << Records{{"1", "a", "b"}, {"3", "", ""}, {"5", "z", ""}};
    // Only the mark at the file's start is dropped; the same character inside a quoted field is
    // content.
    QTest::newRow("a quoted U+FEFF at a field's start is kept")
        << QByteArray("\xEF\xBB\xBF"
                      "a\r\n\"\xEF\xBB\xBFx\"\r\n")
        << "UTF-8 with byte-order mark"
        << "," << Records{{"1", "a"}, {"2", QString(QChar(0xFEFF)) + "x"}};
}

void ImportTest::reader() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, separator);
    QFETCH(Records, records);
    const QString path = writeFile(m_dir, bytes);
    CsvReader reader(path);
    // Encoding and separator are detected when the reader is built, before any record is read.
    QCOMPARE(encodingName(reader.encoding()), encoding);
    QCOMPARE(QString(reader.separator()), separator);
    QCOMPARE(readAll(path), records);
}

// A field longer than the reader's block, its two-byte characters cut at the block's edges, and
// a Windows-1252 byte only far past the first block.
void ImportTest::readerCarriesFieldsAcrossBlocks() {
    // 300000 characters of two UTF-8 bytes each make a single quoted field of 600000 bytes.
    const QString longText = QString(300000, QChar(0xE9));
    const QString utf8 =
        writeFile(m_dir, "a,b\n\"" + longText.toUtf8() + "\",end\n", QStringLiteral("long.csv"));
    QCOMPARE(readAll(utf8), (Records{{"1", "a", "b"}, {"2", longText, "end"}}));
    const QString latin =
        writeFile(m_dir, "a,b\n" + QByteArray(600000, 'x') + ",\xE9\n", QStringLiteral("late.csv"));
    QCOMPARE(CsvReader(latin).encoding(), CsvReader::Encoding::Windows1252);
    // Index 0 is the line number, so value(2) is the second field of record 2.
    QCOMPARE(readAll(latin).value(1).value(2), QString(QChar(0xE9)));
}

void ImportTest::readerRefusesUnendedQuote() {
    const QString path = writeFile(m_dir, "a,b\nx,\"open\nstill open\n");
    CsvReader reader(path);
    QStringList fields;
    QVERIFY(reader.next(fields));
    try {
        reader.next(fields);
        QFAIL("an unended quote was read");
    } catch (const CsvError& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("The file ends inside the quoted field that begins on line 2."));
    }
}

void ImportTest::mapping_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("columns"); // the field's column, "-" for none
    QTest::newRow("program's titles and common spellings")
        << int(Import::Kind::Employees)
        << QStringList{"Last Name", "SSN", "Date of Birth", "id_number", "ZIP", "Shoe Size"}
        << QStringList{"LastName", "SSNum", "Birthdate", "IDNumber", "ZipCode", "-"};
    QTest::newRow("column names as a grid titles them")
        << int(Import::Kind::Employees)
        << QStringList{"RecordNum", "IDNumber", "SSNum", "LASTNAME", "ISOBirthdate", "Birthdate"}
        << QStringList{"-", "IDNumber", "SSNum", "LastName", "-", "Birthdate"};
    QTest::newRow("a field takes the first column that names it")
        << int(Import::Kind::Employees) << QStringList{"Phone", "Phone 1", "Last", "LastName"}
        << QStringList{"-", "Phone1", "-", "LastName"};
    // First Name maps to nothing because ContactFName, an earlier title, already took that field.
    QTest::newRow("contacts: the emergency grid title")
        << int(Import::Kind::Dependents)
        << QStringList{"IDQuery", "Emergency Contact", "ContactFName", "First Name"}
        << QStringList{"IDQuery", "IsEmergencyContact", "ContactFName", "-"};
}

void ImportTest::mapping() {
    QFETCH(int, kind);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, columns);
    const auto k = static_cast<Import::Kind>(kind);
    // One entry per title: an index into fieldsOf(k), or a negative number for a title that maps
    // to nothing.
    const QList<int> mapping = Import::mapColumns(k, titles);
    QStringList mapped;
    for (const int target : mapping)
        mapped.append(target < 0 ? QStringLiteral("-") : Import::fieldsOf(k).at(target).column);
    QCOMPARE(mapped, columns);
}

void ImportTest::checks_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason"); // empty: passes
    QTest::addColumn<QString>("stored");
    // Spaces around the ID are dropped before storing.
    QTest::newRow("ID digits") << "IDNumber"
                               << " 1001 "
                               << ""
                               << "1001";
    QTest::newRow("ID letters") << "IDNumber"
                                << "A12"
                                << "\"A12\" is not an ID number: digits only."
                                << "";
    QTest::newRow("SS number") << "SSNum"
                               << "123-45-6789"
                               << ""
                               << "123-45-6789";
    // Nine digits without dashes are refused.
    QTest::newRow("SS number, never repeated") << "SSNum"
                                               << "123456789"
                                               << "The SS number is not in the form 333-33-3333."
                                               << "";
    // One-digit month and day pass and are stored as written, not padded.
    QTest::newRow("US date, lenient as the box") << "Birthdate"
                                                 << "5/9/1955"
                                                 << ""
                                                 << "5/9/1955";
    // February 30 is no date, so it fails although its form is right.
    QTest::newRow("US date, none") << "Birthdate"
                                   << "02/30/2001"
                                   << "\"02/30/2001\" is not a date in the form mm/dd/yyyy."
                                   << "";
    QTest::newRow("ISO date in a US field")
        << "HireDate"
        << "2019-07-04"
        << "\"2019-07-04\" is not a date in the form mm/dd/yyyy."
        << "";
    QTest::newRow("phone") << "Phone1"
                           << "(217) 555-0100"
                           << ""
                           << "(217) 555-0100";
    QTest::newRow("phone, part of it")
        << "Phone1"
        << "(217) 555-01"
        << "\"(217) 555-01\" is not a phone number in the form (123) 123-1234."
        << "";
    QTest::newRow("ZIP+4") << "ZipCode"
                           << "62701-1234"
                           << ""
                           << "62701-1234";
    QTest::newRow("ZIP, four digits") << "ZipCode"
                                      << "6270"
                                      << "\"6270\" is not a ZIP code: 12345 or 12345-6789."
                                      << "";
    // Case and spaces are ignored, and the program's own spelling is stored.
    QTest::newRow("status in other letters") << "Status"
                                             << "part time"
                                             << ""
                                             << "PartTime";
    QTest::newRow("status unknown")
        << "Status"
        << "Gone"
        << "\"Gone\" is not one of Active, InActive, Retired, Deceased, PartTime."
        << "";
    QTest::newRow("payroll") << "Payroll"
                             << "SALARIED"
                             << ""
                             << "Salaried";
    QTest::newRow("security level") << "SecurityLevel"
                                    << "2a"
                                    << "\"2a\" is not a number: digits only."
                                    << "";
    // Text fields are stored untrimmed.
    QTest::newRow("text as written") << "LastName"
                                     << " Lee "
                                     << ""
                                     << " Lee ";
}

void ImportTest::checks() {
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    QFETCH(QString, stored);
    // The field is looked up by its column name among the employee fields; a name matching none
    // fails the row.
    for (const Import::Field& field : Import::fieldsOf(Import::Kind::Employees))
        if (field.column == column) {
            QString result;
            // check returns the reason, empty when the value passes, and writes the value to store
            // through the pointer.
            QCOMPARE(Import::check(field, value, kNow.date(), &result), reason);
            if (reason.isEmpty())
                QCOMPARE(result, stored);
            return;
        }
    QFAIL("no such field");
}

void ImportTest::fileImportsWithItsValues_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected"); // LastName|City|Address1 of 1001, then of 1002
    // A byte-order mark, semicolons, a quoted semicolon, a quoted comma and a quoted CRLF kept
    // inside the address.
    QTest::newRow("quoted comma and line break, BOM, semicolons")
        << QByteArray(
               "\xEF\xBB\xBFID Number;SSN;Last Name;Date of Birth;Hire Date;City;Address\r\n"
               "1001;123-45-6789;\"Lee; Jr\";05/09/1955;07/04/2019;\"Paris, TX\";\"1 Main\r\n"
               "Apt 2\"\r\n"
               "1002;123-45-6780;Zo\xC3\xAB;01/02/1960;07/04/2019;Ely;\r\n")
        << QString::fromUtf8("Lee; Jr|Paris, TX|1 Main\r\nApt 2;Zoë|Ely|");
    QTest::newRow("Windows-1252 with commas")
        << QByteArray("IDNumber,SSNum,LastName,Birthdate,HireDate,City,Address1\n"
                      "1001,123-45-6789,Ren\xE9,05/09/1955,07/04/2019,Orl\xE9"
                      "ans,\"a, b\"\n"
                      "1002,123-45-6780,M\xFCller,01/02/1960,07/04/2019,K\xF6ln,\n")
        << QString::fromUtf8("René|Orléans|a, b;Müller|Köln|");
}

void ImportTest::fileImportsWithItsValues() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    // check is a pass that writes nothing and reports what write would do; write then stores the
    // rows.
    const Import::File file(writeFile(m_dir, bytes), kNow);
    const Import::Options options = employees(file);
    const Import::Preview preview = file.check(*m_connection, options, {});
    QCOMPARE(preview.failing, 0);
    QCOMPARE(preview.added, 2);
    const Import::Result result = file.write(*m_connection, options, {});
    QCOMPARE(result.added, 2);
    QCOMPARE(m_program->joined(QStringLiteral("SELECT LastName || '|' || City || '|' || "
                                              "COALESCE(Address1, '') FROM Employee ORDER BY "
                                              "IDNumber"),
                               QStringLiteral(";")),
             expected);
    // Numbered as the program numbers new employees, with the derived columns it writes.
    QCOMPARE(m_program->joined(QStringLiteral("SELECT RecordNum || ' ' || ISOBirthdate || ' ' || "
                                              "ISOHireDate FROM Employee ORDER BY RecordNum"),
                               QStringLiteral(";")),
             QStringLiteral("1 1955-05-09 2019-07-04;2 1960-01-02 2019-07-04"));
}

void ImportTest::badDateNamesItsLineAndWritesNothing() {
    // One existing employee, so an unchanged count of 1 afterwards shows that nothing was added.
    m_program->addEmployee(1, QStringLiteral("9999"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    // Line 1 is the header, so the employee on line 4711 is row 4710.
    QByteArray bytes = employeeRows(4709);
    // Month 13 makes the hire date invalid; every other value passes.
    bytes += "6000,123-45-0000,Bad,Date,05/09/1955,13/45/2019\r\n";
    const QByteArray more = employeeRows(10, 7000);
    // Drops the second block's header line so that only its ten rows are added.
    bytes += more.mid(more.indexOf('\n') + 1);
    const Import::File file(writeFile(m_dir, bytes), kNow);
    const Import::Options options = employees(file);
    const Import::Preview preview = file.check(*m_connection, options, {});
    QCOMPARE(preview.failing, 1);
    QCOMPARE(preview.problems.size(), 1);
    QCOMPARE(preview.problems[0].line, 4711);
    // The problem names the file's own title, not the column it maps to.
    QCOMPARE(preview.problems[0].column, QStringLiteral("Hire Date"));
    QCOMPARE(preview.problems[0].reason,
             QStringLiteral("\"13/45/2019\" is not a date in the form mm/dd/yyyy."));
    // With a failing row and onlyPassing off, write throws Stopped and the count stays 1: not one
    // of the 4719 passing rows was written.
    QVERIFY_THROWS_EXCEPTION(Import::Stopped, file.write(*m_connection, options, {}));
    QCOMPARE(m_program->scalar(QStringLiteral("SELECT count(*) FROM Employee")).toInt(), 1);
}

void ImportTest::existingEmployeeIsUpdatedAndItsChangesShown() {
    m_program->addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                           QStringLiteral("05/09/1955"), QStringLiteral("07/04/2019"),
                           QStringLiteral("Active"));
    m_program->exec(QStringLiteral("UPDATE Employee SET City = 'Ely', SSNum = '111-11-1111'"));
    // The empty City keeps Ely, so City is missing from the changes, while emptyMeansEmpty stays
    // off.
    const Import::File file(writeFile(m_dir, "ID,Last Name,City,Hire Date,SSN,Status\n"
                                             "1001,Lee-Smith,,08/01/2020,222-22-2222,Retired\n"),
                            kNow);
    const Import::Options options = employees(file);
    const Import::Preview preview = file.check(*m_connection, options, {});
    QCOMPARE(preview.added, 0);
    QCOMPARE(preview.updated, 1);
    QStringList changes;
    for (const Import::Change& c : preview.changes)
        changes.append(QStringList{c.id, c.field, c.before, c.after}.join(QLatin1Char('|')));
    // SS numbers show as (hidden) on both sides of the change.
    QCOMPARE(changes,
             (QStringList{"1001|SSNum|(hidden)|(hidden)", "1001|LastName|Lee|Lee-Smith",
                          "1001|HireDate|07/04/2019|08/01/2020", "1001|Status|Active|Retired"}));
    const Import::Result result = file.write(*m_connection, options, {});
    QCOMPARE(result.updated, 1);
    // Retired status fills the Retired column and leaves Active NULL, shown as '-'; the ISO hire
    // date follows the new US one.
    QCOMPARE(m_program->joined(QStringLiteral(
                 "SELECT RecordNum || '|' || LastName || '|' || City || '|' || ISOHireDate || '|' "
                 "|| Retired || '|' || COALESCE(Active, '-') FROM Employee")),
             QStringLiteral("1|Lee-Smith|Ely|2020-08-01|Retired|-"));
}

void ImportTest::emptyMeansEmptyClearsStoredValues() {
    m_program->addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    m_program->exec(QStringLiteral("UPDATE Employee SET City = 'Ely'"));
    const Import::File file(writeFile(m_dir, "ID,City,Last Name\n1001,,Lee\n"), kNow);
    Import::Options options = employees(file);
    // An empty cell now clears the stored value: City goes from Ely to empty and is stored as
    // NULL, while the unchanged last name gives no change, so exactly one change is listed.
    options.emptyMeansEmpty = true;
    const Import::Preview preview = file.check(*m_connection, options, {});
    QCOMPARE(preview.changes.size(), 1);
    QCOMPARE(preview.changes[0].before, QStringLiteral("Ely"));
    QCOMPARE(preview.changes[0].after, QString());
    file.write(*m_connection, options, {});
    QVERIFY(m_program->scalar(QStringLiteral("SELECT City FROM Employee")).isNull());
}

void ImportTest::existingEeoRecordIsUpdatedNotAdded() {
    m_program->addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    // An existing EEO row for 1001, so the import must update it and not add a second.
    m_program->exec(QStringLiteral("INSERT INTO EEOC (IDNumber, QueryID, Counter, Sex) VALUES "
                                   "('1001', '1001', 1001, 'Female')"));
    const Import::File file(writeFile(m_dir, "ID Number,Sex\n1001,Male\n"), kNow);
    Import::Options options;
    options.kind = Import::Kind::Eeo;
    options.mapping = Import::mapColumns(options.kind, file.titles());
    const Import::Preview preview = file.check(*m_connection, options, {});
    QCOMPARE(preview.added, 0);
    QCOMPARE(preview.updated, 1);
    QCOMPARE(preview.changes.size(), 1);
    QCOMPARE(preview.changes[0].before + QLatin1Char('>') + preview.changes[0].after,
             QStringLiteral("Female>Male"));
    QCOMPARE(Import::summary(options.kind, file.write(*m_connection, options, {})),
             QStringLiteral("0 EEO records added, 1 updated, 0 rows left out"));
    QCOMPARE(m_program->joined(QStringLiteral("SELECT IDNumber || '|' || Counter || '|' || Sex "
                                              "FROM EEOC")),
             QStringLiteral("1001|1001|Male"));
}

void ImportTest::onlyPassingRowsLeavesOutTheRest() {
    const Import::File file(writeFile(m_dir, employeeRows(3) + "12x,123-45-6789,A,B,05/09/1955,"
                                                               "07/04/2019\n"
                                                               "1001,123-45-6789,Again,B,"
                                                               "05/09/1955,07/04/2019\n"),
                            kNow);
    Import::Options options = employees(file);
    const Import::Preview preview = file.check(*m_connection, options, {});
    QCOMPARE(preview.failing, 2);
    QCOMPARE(preview.problems[1].reason,
             QStringLiteral("The ID number 1001 is on line 2 already."));
    // With onlyPassing, the two failing rows are left out and the three good ones are written.
    options.onlyPassing = true;
    const Import::Result result = file.write(*m_connection, options, {});
    QCOMPARE(Import::summary(options.kind, result),
             QStringLiteral("3 employees added, 0 updated, 2 rows left out"));
    QCOMPARE(m_program->joined(QStringLiteral("SELECT IDNumber FROM Employee ORDER BY RecordNum")),
             QStringLiteral("1001,1002,1003"));
}

void ImportTest::rowsNeedAnEmployee_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("stored"); // the rows written, when every row passes
    QTest::newRow("contacts")
        << int(Import::Kind::Dependents)
        << QByteArray("ID Number,First Name,Last Name,Birthdate,Emergency Contact\n"
                      "1001,Sam,Lee,06/01/2000,yes\n"
                      "2002,Kim,Lee,01/01/1990,NO\n")
        << "SELECT IDQuery || '|' || FullName || '|' || ContactAge || '|' || ISOContactBirthday "
           "|| '|' || IsEmergencyContact || '|' || Married FROM Dependent"
        << "1001|Sam Lee|24|2000-06-01|YES|NO DATA";
    QTest::newRow("absences")
        << int(Import::Kind::Absences)
        << QByteArray("EmployeeID,StartDate,EndDate,Reason\n1001,2024-03-04,2024-03-05,Sick\n"
                      "2002,2024-03-04,,Sick\n")
        << "SELECT EmployeeID || '|' || StartDate || '|' || Reason || '|' || QueryID FROM "
           "Attendance"
        << "1001|2024-03-04|Sick|1";
    QTest::newRow("history")
        << int(Import::Kind::History)
        << QByteArray("ID,Date,Type,Detail\n1001,2024-01-15,PROMOTION,Lead\n"
                      "2002,2024-01-15,PROMOTION,Lead\n")
        << "SELECT EmployeeID || '|' || Date || '|' || Type || '|' || QueryID FROM Promotions"
        << "1001|2024-01-15|PROMOTION|1";
    QTest::newRow("EEO")
        << int(Import::Kind::Eeo)
        << QByteArray("IDNumber,Active,Sex\n1001,Active,Female\n2002,Active,Male\n")
        << "SELECT IDNumber || '|' || QueryID || '|' || Counter || '|' || Sex FROM EEOC"
        << "1001|1001|1001|Female";
}

void ImportTest::rowsNeedAnEmployee() {
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, table);
    QFETCH(QString, stored);
    m_program->addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    const Import::File file(writeFile(m_dir, bytes), kNow);
    Import::Options options;
    options.kind = static_cast<Import::Kind>(kind);
    options.mapping = Import::mapColumns(options.kind, file.titles());
    const Import::Preview preview = file.check(*m_connection, options, {});
    QCOMPARE(preview.problems.size(), 1);
    QCOMPARE(preview.problems[0].line, 3);
    QCOMPARE(preview.problems[0].reason, QStringLiteral("No employee has the ID number 2002."));
    // Without onlyPassing the one failing row stops the write and the table stays empty.
    QVERIFY_THROWS_EXCEPTION(Import::Stopped, file.write(*m_connection, options, {}));
    QCOMPARE(m_program->joined(table), QString());
    options.onlyPassing = true;
    // Only the 1001 row is written.
    QCOMPARE(file.write(*m_connection, options, {}).added, 1);
    QCOMPARE(m_program->joined(table), stored);
}

void ImportTest::importIsLoggedAsTheAccount() {
    m_program->addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    // Changes written through this connection are logged with this account name and the fixed
    // clock.
    m_connection->setRecorder(ChangeLog::Recorder{QStringLiteral("jsmith"), [] {
                                                      return kNow;
                                                  }});
    // Empty SS number and dates leave the stored ones, so the 1001 row logs only its last name
    // change; the new 1002 row logs one added entry with no field.
    const Import::File file(writeFile(m_dir, "ID,SSN,Last Name,Birthdate,Hire Date\n1001,,Lea,,\n"
                                             "1002,123-45-6789,Kim,01/02/1960,07/04/2019\n"),
                            kNow);
    file.write(*m_connection, employees(file), {});
    QCOMPARE(m_program->joined(QStringLiteral("SELECT UserName || '|' || Action || '|' || "
                                              "IDNumber || '|' || COALESCE(Field, '') || '|' || "
                                              "COALESCE(After, '') FROM ChangeLog ORDER BY Seq"),
                               QStringLiteral(";")),
             QStringLiteral("jsmith|changed|1001|LastName|Lea;jsmith|added|1002||"));
}

// The creation tool checks as the dialog does: a failing row writes nothing, not even a new
// database, and the clerk learns its line; a file that passes makes the office.
void ImportTest::toolRefusesAFileWithAFailingRow() {
    // The tool writes only to a database file.
    if (TestProgram::onServer())
        QSKIP("the creation tool imports into a file");
    const QString database = m_dir.filePath(QStringLiteral("office/VARDEEN.DB"));
    QByteArray bytes = employeeRows(3);
    bytes += "1004,123-45-6789,A,B,05/09/1955,7/4/19x\r\n";
    QProcess tool;
    tool.start(QStringLiteral(VARDEEN_CREATEDB),
               {QStringLiteral("--import"), writeFile(m_dir, bytes), database});
    QVERIFY(tool.waitForFinished());
    // Exit code 1, the line and reason on standard error, and no database file created.
    QCOMPARE(tool.exitCode(), 1);
    const QString said = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(said.contains(QLatin1String(", line 5, Hire Date: \"7/4/19x\" is not a date")),
             qPrintable(said));
    QVERIFY(!QFile::exists(database));

    // The same tool with a file that passes writes the three rows and prints the summary.
    tool.start(QStringLiteral(VARDEEN_CREATEDB),
               {QStringLiteral("--import"), writeFile(m_dir, employeeRows(3)), database});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()),
             QStringLiteral("3 employees added, 0 updated, 0 rows left out\n"));
    // A separate connection reads back what the tool wrote, in RecordNum order.
    Connection office(Connection::Mode::Implicit);
    office.setDatabasePath(database);
    office.open();
    Dataset ids(office, QStringLiteral("ids"));
    ids.setSql(QStringLiteral("SELECT IDNumber FROM Employee ORDER BY RecordNum"));
    ids.open();
    QStringList stored;
    for (; !ids.eof(); ids.next())
        stored.append(ids.field(QStringLiteral("IDNumber")));
    QCOMPARE(stored, (QStringList{"1001", "1002", "1003"}));
}

// A real kill of a process halfway through its write leaves the records as they were.
void ImportTest::killedImportLeavesTheDatabaseAsBefore() {
    if (TestProgram::onServer())
        QSKIP("the creation tool imports into a file");
    // The one record that must survive the kill.
    m_program->addEmployee(1, QStringLiteral("999999"), QStringLiteral("Ann"),
                           QStringLiteral("Lee"));
    // This test's connection closes before the tool writes to the same file.
    m_connection.reset();
    // 100000 rows with IDs 100000 to 199999; the SS number's last four digits repeat every 10000
    // rows.
    const QString csv = writeFile(m_dir, employeeRows(100000, 100000));
    const QString database = m_program->databasePath();
    QProcess tool;
    tool.start(QStringLiteral(VARDEEN_CREATEDB), {QStringLiteral("--import"), csv, database});
    QVERIFY(tool.waitForStarted());
    // The write has begun once the write-ahead log grows past its first pages.
    QFile log(database + QStringLiteral("-wal"));
    QElapsedTimer waited;
    waited.start();
    // Waits until the write-ahead log reaches 4 MiB, the tool exits, or 120 seconds pass; qWait
    // keeps events running meanwhile.
    while (log.size() < 4 * 1024 * 1024 && tool.state() == QProcess::Running &&
           waited.elapsed() < 120000)
        QTest::qWait(5);
    // The tool must still be running, or the kill below would not interrupt a write.
    QCOMPARE(tool.state(), QProcess::Running);
    tool.kill();
    QVERIFY(tool.waitForFinished());
    // After the kill the file passes SQLite's integrity check and holds only the employee that was
    // there before.
    QCOMPARE(m_program->scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
             QStringLiteral("ok"));
    QCOMPARE(m_program->joined(QStringLiteral("SELECT IDNumber FROM Employee")),
             QStringLiteral("999999"));
}

QTEST_GUILESS_MAIN(ImportTest)
#include "tst_import.moc"
