// "Import…" of the "Database" menu, driven as the clerk drives it: the mapping, the problems
// and the changes shown, the import itself, a cancelled one, the templates, and a grid's export
// imported back row for row.
#include "app/ImportDialog.h"
#include "app/MainWindow.h"
#include "store/Connection.h"
#include "store/Dataset.h"
#include "support/Clerk.h"
#include "support/TestProgram.h"
#include "ui/DataGrid.h"
#include "ui/GridExport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// Writes the bytes into the program's folder and returns the full path. qFatal ends the whole run
// if the file cannot be opened or fewer bytes are written than given, so no test goes on against a
// partial file.
QString writeFile(TestProgram& program, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(program.folder()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Turns a grid into one text per row, its cells joined by '|', so a whole grid is compared with
// one QStringList. A cell with no item counts as empty text, so a row "3", "Hire Date", "…" reads
// "3|Hire Date|…" and a blank cell leaves two bars side by side.
QStringList rowsOf(QTableWidget* grid) {
    QStringList rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column)
            cells.append(grid->item(row, column) ? grid->item(row, column)->text() : QString());
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

// Every column of every employee, in record order, as text.
QString employees(TestProgram& program) {
    // Each column becomes COALESCE(CAST(column AS TEXT), '-'), so a NULL reads as '-' and stays
    // apart from an empty string. The columns are joined with ' || '|' || ' into one text per
    // employee, and program.joined puts one employee on each line.
    QStringList columns;
    for (const char* column :
         {"RecordNum",   "IDNumber",   "SSNum",         "FirstName", "MiddleName",    "LastName",
          "Suffix",      "Title",      "JobTitle",      "Birthdate", "ISOBirthdate",  "HireDate",
          "ISOHireDate", "ReHireDate", "ISORehireDate", "TermDate",  "ISOTermDate",   "TermReason",
          "Address1",    "Address2",   "City",          "State",     "ZipCode",       "Email",
          "Phone1",      "Phone2",     "Status",        "Active",    "InActive",      "Retired",
          "Deceased",    "DeathDate",  "ISODeathDate",  "Payroll",   "SecurityLevel", "Datetest"})
        columns.append(QStringLiteral("COALESCE(CAST(%1 AS TEXT), '-')").arg(column));
    return program.joined(QStringLiteral("SELECT %1 FROM Employee ORDER BY RecordNum")
                              .arg(columns.join(QStringLiteral(" || '|' || "))),
                          QStringLiteral("\n"));
}

// A Clerk that settles pending events after each of its steps, so a check after a click sees what
// the click set off.
class Importing : public Clerk {
public:
    explicit Importing(TestProgram& fixture)
        : Clerk(fixture) {
        afterEach = Settle::Events;
    }

    // "Import…" with the file chosen; the dialog it opens.
    ImportDialog* open(const QString& path) {
        // The file chooser's answer is queued before the action fires, so the chooser that
        // "Import…" opens gets this path.
        program.files.answers = {path};
        main->findChild<QAction*>(QStringLiteral("actionImport"))->trigger();
        // Lets the triggered action open and show its dialog before the search for it.
        QApplication::processEvents();
        const QList<ImportDialog*> shown = main->findChildren<ImportDialog*>();
        // Gives nullptr when no dialog was opened, so each caller checks it with QVERIFY before
        // use.
        return shown.isEmpty() ? nullptr : shown.last();
    }

    // A click on the check box's indicator, the part that takes one.
    void tick(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        // Lets the dialog react to the new check state, for example by enabling btnImport, before
        // the caller checks it.
        QApplication::processEvents();
    }
};

} // namespace

class ImportDialogTest : public QObject {
    Q_OBJECT

private slots:
    void showsMappingProblemsAndChangesThenImports();
    void clerkChangesTheMapping();
    void cancelledImportWritesNothing();
    void templateOfEachKindPassesItsOwnChecks_data();
    void templateOfEachKindPassesItsOwnChecks();
    void gridExportImportsBackRowForRow();
};

// The file is separated by semicolons and holds three rows. The first, 1001, matches the stored
// employee and becomes an update. The second, 1002, fails on its ISO hire date. The third, 1003,
// passes and is added.
void ImportDialogTest::showsMappingProblemsAndChangesThenImports() {
    TestProgram program;
    program.createDatabase();
    // Employee 1001 already exists, so the file's 1001 row is an update, not an addition.
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                        QStringLiteral("05/09/1955"), QStringLiteral("07/04/2019"));
    Importing clerk(program);
    clerk.startLoggedIn();
    // Cleared so that only the import's summary is left to compare below.
    program.messages.clear();
    ImportDialog* dialog =
        clerk.open(writeFile(program, QStringLiteral("staff.csv"),
                             "ID;Last Name;Shoe Size;SSN;Date of Birth;Hire Date\n"
                             "1001;Lee-Smith;9;;;\n"
                             "1002;Kim;8;123-45-6789;01/02/1960;2019-07-04\n"
                             "1003;Park;7;123-45-6780;01/02/1961;07/04/2019\n"));
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal());
    // The label must end by naming the encoding and the separator it found, here semicolons.
    QVERIFY2(dialog->lblImportFile->text().endsWith(
                 QLatin1String("read as UTF-8, fields separated by semicolons.")),
             qPrintable(dialog->lblImportFile->text()));
    QCOMPARE(dialog->cmbImportKind->currentText(), QStringLiteral("Employees"));
    QStringList mapping;
    for (int row = 0; row < dialog->gridImportMapping->rowCount(); ++row)
        mapping.append(
            dialog->gridImportMapping->item(row, 0)->text() + QLatin1Char('>') +
            qobject_cast<QComboBox*>(dialog->gridImportMapping->cellWidget(row, 1))->currentText());
    // Each header is matched to a field by its name. "Shoe Size" matches none and stays "(left
    // out)".
    QCOMPARE(mapping, (QStringList{"ID>ID Number (IDNumber)", "Last Name>Last Name (LastName)",
                                   "Shoe Size>(left out)", "SSN>SS Number (SSNum)",
                                   "Date of Birth>Birthdate (Birthdate)",
                                   "Hire Date>Hire Date (HireDate)"}));
    QCOMPARE(dialog->lblImportUnplaced->text(),
             QStringLiteral("No field for: Shoe Size. These columns are left out."));
    QCOMPARE(rowsOf(dialog->gridImportProblems),
             QStringList{"3|Hire Date|\"2019-07-04\" is not a date in the form mm/dd/yyyy."});
    // Only fields that differ for an existing employee are listed. The empty cells of the 1001 row
    // are not shown as changes, so only Lee to Lee-Smith appears.
    QCOMPARE(rowsOf(dialog->gridImportChanges), QStringList{"1001|LastName|Lee|Lee-Smith"});
    // Import stays off while any row fails, until the clerk agrees to import only the passing
    // rows.
    QVERIFY(!dialog->btnImport->isEnabled());

    clerk.tick(dialog->chkOnlyPassing);
    QVERIFY(dialog->btnImport->isEnabled());
    clerk.click(dialog->btnImport);

    // The summary counts 1003 as added, 1001 as updated and the failing 1002 as left out.
    QCOMPARE(program.messages.texts(),
             QStringList{"1 employees added, 1 updated, 1 rows left out"});
    // After the import the dialog is either gone or hidden.
    QVERIFY(!clerk.main->findChild<ImportDialog*>() ||
            !clerk.main->findChild<ImportDialog*>()->isVisible());
    // 1002 was never written, so 1003 takes the next record number, 2.
    QCOMPARE(program.joined(QStringLiteral("SELECT RecordNum || ' ' || IDNumber || ' ' || LastName "
                                           "FROM Employee ORDER BY RecordNum")),
             QStringLiteral("1 1001 Lee-Smith,2 1003 Park"));
    // The change log keeps both writes in Seq order, under the logged-in user's name.
    QCOMPARE(program.joined(QStringLiteral("SELECT UserName || ' ' || Action || ' ' || IDNumber "
                                           "FROM ChangeLog WHERE TableName = 'Employee' ORDER BY "
                                           "Seq")),
             QStringLiteral("admin changed 1001,admin added 1003"));
}

// A column the clerk leaves out is not checked; one given a field is.
void ImportDialogTest::clerkChangesTheMapping() {
    TestProgram program;
    program.createDatabase();
    Importing clerk(program);
    clerk.startLoggedIn();
    ImportDialog* dialog = clerk.open(
        writeFile(program, QStringLiteral("staff.csv"),
                  "ID,SSN,Birthdate,Hire Date,Extra\n1002,123-45-6789,01/02/1960,07/04/2019,x\n"));
    QVERIFY(dialog);
    QCOMPARE(rowsOf(dialog->gridImportProblems), QStringList());
    auto* extra = qobject_cast<QComboBox*>(dialog->gridImportMapping->cellWidget(4, 1));
    extra->setCurrentIndex(extra->findText(QStringLiteral("Zip Code (ZipCode)")));
    QCOMPARE(rowsOf(dialog->gridImportProblems),
             QStringList{"2|Extra|\"x\" is not a ZIP code: 12345 or 12345-6789."});
    // The hire date's field goes to another column: the column that had it is left out.
    extra->setCurrentIndex(extra->findText(QStringLiteral("Hire Date (HireDate)")));
    // A field is placed on one column only. Taking HireDate for "Extra" moves row 3, the "Hire
    // Date" column, to "(left out)", so its valid 07/04/2019 is no longer checked, and "x" is now
    // checked as a date.
    auto* hire = qobject_cast<QComboBox*>(dialog->gridImportMapping->cellWidget(3, 1));
    QCOMPARE(hire->currentText(), QStringLiteral("(left out)"));
    QCOMPARE(rowsOf(dialog->gridImportProblems),
             QStringList{"2|Extra|\"x\" is not a date in the form mm/dd/yyyy."});
    // The one failing row keeps Import off.
    QVERIFY(!dialog->btnImport->isEnabled());
}

void ImportDialogTest::cancelledImportWritesNothing() {
    TestProgram program;
    program.createDatabase();
    Importing clerk(program);
    clerk.startLoggedIn();
    QByteArray bytes("ID,SSN,Birthdate,Hire Date\n");
    // 12000 rows with distinct IDs 10000 to 21999 keep the import running long enough for its
    // progress dialog to show.
    for (int i = 0; i < 12000; ++i)
        bytes += QStringLiteral("%1,123-45-6789,01/02/1960,07/04/2019\n").arg(10000 + i).toUtf8();
    ImportDialog* dialog = clerk.open(writeFile(program, QStringLiteral("long.csv"), bytes));
    QVERIFY(dialog);
    QVERIFY(dialog->btnImport->isEnabled());
    program.messages.clear();
    QString label;
    // A zero-delay timer can fire only once the running import lets events through. It reads the
    // progress label while the dialog is up, then cancels.
    QTimer::singleShot(0, dialog, [&] {
        auto* progress = dialog->findChild<QProgressDialog*>(QStringLiteral("ImportProgress"));
        QVERIFY(progress);
        label = progress->labelText();
        progress->cancel();
    });
    // The click is emitted directly, so the import runs inside this call and returns only after
    // the timer has cancelled it.
    emit dialog->btnImport->clicked(false);
    QVERIFY2(label.startsWith(QLatin1String("Rows imported: ")), qPrintable(label));
    QCOMPARE(program.messages.texts(), QStringList{"The import was stopped: nothing was written."});
    // Cancelling leaves nothing behind: no employees and no change-log rows.
    QCOMPARE(program.scalar(QStringLiteral("SELECT count(*) FROM Employee")).toInt(), 0);
    QCOMPARE(program
                 .scalar(QStringLiteral("SELECT count(*) FROM ChangeLog WHERE TableName = "
                                        "'Employee'"))
                 .toInt(),
             0);
    // The dialog stays open after the cancel, so the clerk can start the import again.
    QVERIFY(dialog->isVisible());
}

void ImportDialogTest::templateOfEachKindPassesItsOwnChecks_data() {
    QTest::addColumn<int>("kind");
    // One data row for each kind, named by kindName. The kind is passed as an int to QFETCH.
    for (const Import::Kind kind : Import::kinds())
        QTest::newRow(qPrintable(Import::kindName(kind))) << int(kind);
}

// The template's header places every column and its example row passes, so a clerk can start
// from it.
void ImportDialogTest::templateOfEachKindPassesItsOwnChecks() {
    QFETCH(int, kind);
    TestProgram program;
    program.createDatabase();
    // This employee exists for every kind. The first file below only serves to get a dialog open.
    program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    Importing clerk(program);
    clerk.startLoggedIn();
    ImportDialog* dialog =
        clerk.open(writeFile(program, QStringLiteral("any.csv"), "ID Number\n1001\n"));
    QVERIFY(dialog);
    dialog->cmbImportKind->setCurrentIndex(dialog->cmbImportKind->findData(kind));
    // The path has no extension. Saving adds ".csv", as the check that follows expects.
    const QString path = QDir(program.folder()).filePath(QStringLiteral("template"));
    program.files.answers = {path};
    clerk.click(dialog->btnSaveTemplate);
    QVERIFY(QFile::exists(path + QStringLiteral(".csv")));
    // Cancel hides the dialog before the saved template is opened in a new one.
    clerk.click(dialog->btnImportCancel);
    QVERIFY(!dialog->isVisible());

    ImportDialog* again = clerk.open(path + QStringLiteral(".csv"));
    QVERIFY(again && again->isVisible());
    // The kind is chosen again, so the template is checked against the kind it was written for.
    again->cmbImportKind->setCurrentIndex(again->cmbImportKind->findData(kind));
    QCOMPARE(again->lblImportUnplaced->text(),
             QStringLiteral("Every column of the file has a field."));
    QCOMPARE(rowsOf(again->gridImportProblems), QStringList());
    // The template's header has one column per field of the kind, so the mapping has as many rows
    // as the kind has fields.
    QCOMPARE(again->gridImportMapping->rowCount(),
             Import::fieldsOf(static_cast<Import::Kind>(kind)).size());
    QVERIFY(again->btnImport->isEnabled());
}

void ImportDialogTest::gridExportImportsBackRowForRow() {
    TestProgram source;
    source.createDatabase();
    // Source values that a CSV must quote or keep: a comma in "Lee, Jr", quote marks in "\"Q\"",
    // and non-ASCII letters in "Zoë".
    source.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee, Jr"),
                       QStringLiteral("05/09/1955"), QStringLiteral("07/04/2019"),
                       QStringLiteral("Active"));
    source.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Zoë"), QStringLiteral("\"Q\""),
                       QStringLiteral("01/02/1960"), QStringLiteral("03/15/2010"));
    // Each SSN ends with its record number, giving 123-45-6781 and 123-45-6782. Address1 holds a
    // line break, City holds an accent, and Phone2 is an empty phone mask.
    source.exec(QStringLiteral("UPDATE Employee SET SSNum = '123-45-678' || RecordNum, Address1 "
                               "= ?, City = ?, ZipCode = '62701', Phone1 = '(217) 555-0100', "
                               "Phone2 = '(   )    -    ', Payroll = 'Hourly', SecurityLevel = "
                               "'2'"),
                {QStringLiteral("1 Elm\nApt 2"), QStringLiteral("Orléans")});
    // Record 2 also gets a retired status and a term date, so those columns carry values through
    // the round trip.
    source.exec(QStringLiteral("UPDATE Employee SET Status = 'Retired', Retired = 'Retired', "
                               "TermDate = '01/31/2024', ISOTermDate = '2024-01-31' WHERE "
                               "RecordNum = 2"));
    const QString path = QDir(source.folder()).filePath(QStringLiteral("list.csv"));
    {
        // The source's connection, dataset and grid live in this block only and are gone before
        // the target database is used.
        Connection connection(Connection::Mode::Implicit);
        source.useDatabase(connection);
        connection.open();
        Dataset rows(connection, QStringLiteral("rows"));
        DataGrid grid(source.messages);
        grid.setDataset(&rows);
        auto* exporter = new GridExport(&grid, source.files, source.messages);
        rows.setSql(QStringLiteral("SELECT * FROM Employee"));
        rows.open();
        // The save chooser's answer is queued before the export fires.
        source.files.answers = {path};
        exporter->actionExportCsv->trigger();
        // No message means the export ended without an error.
        QCOMPARE(source.messages.texts(), QStringList());
    }

    TestProgram target;
    target.createDatabase();
    Importing clerk(target);
    clerk.startLoggedIn();
    target.messages.clear();
    ImportDialog* dialog = clerk.open(path);
    QVERIFY(dialog);
    QCOMPARE(rowsOf(dialog->gridImportProblems), QStringList());
    clerk.click(dialog->btnImport);
    // Both exported rows go in as new employees, with none updated or left out.
    QCOMPARE(target.messages.texts(), QStringList{"2 employees added, 0 updated, 0 rows left out"});
    // Every column of every employee, as text, must match between the two databases, row for row.
    QCOMPARE(target.openedSsns(employees(target)), employees(source));
}

QTEST_MAIN(ImportDialogTest)
#include "tst_importdialog.moc"
