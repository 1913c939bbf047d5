/*
 * Builds the benchmark's list of actions. Each action pairs a scripted user step on a Session with
 * the SQL that SQLite alone runs for the same step, so the two can be timed side by side.
 * makeActions appends the actions in the order a clerk works through the tabs, and the helpers
 * each append one tab's actions. Later actions rely on the record an earlier one left current, so
 * their expected IDs are derived from the employee count and the fixed search term. benchActions
 * then marks which actions are also shown for the sealed database, and median reduces a list of
 * run times to one number.
 */
#include "Actions.h"

#include "Session.h"

#include "eeo/EeoClasses.h"
#include "reporting/ReportQueries.h"
#include "store/Backup.h"
#include "ui/ChangeLogWindow.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <sqlite3.h>
#include <stdexcept>

namespace {

using Button = RecordNavigator::Button;

// The actions step this statement to different depths. A single-record view steps 1 row, navigator
// Last and the CSV export step to the end, and a navigator refresh steps employees - 1 rows.
const QString kAll = QStringLiteral("SELECT * FROM Employee");
// The employee the searches find: 11 rows, Last7777 and Last77770 to Last77779.
const QString kSearchTerm = QStringLiteral("Last7777");
// Employee 7777's IDNumber, 100000 + 7777. The searches sort by last name, and Last7777 sorts
// before Last77770 because it is a prefix of it, so grid row 0 is this employee.
const QString kFoundId = QStringLiteral("107777");

// Opening an employee list reads its first row.
RawQuery firstRowOfAll() {
    return {kAll, {}, 1};
}

RawQuery selectById(const QString& id) {
    // The id is bound as a LIKE pattern with backslash as its escape. The ids passed here hold
    // only digits, so the pattern matches exactly that IDNumber.
    return {QStringLiteral("SELECT * FROM Employee WHERE IDNumber LIKE ? ESCAPE '\\'"), {id}};
}

// A grid's first fetch: the rows it reads when a list opens.
constexpr int kGridBatch = 64;

RawQuery gridList(const QString& sql, const QVariantList& params = {}) {
    // Caps the stepped rows at kGridBatch, so a grid's SQL is timed for its first screen and not
    // for every matching row.
    return {sql, params, kGridBatch};
}

// :soonFrom, :soonTo, :soonFrom2, :soonTo2 as the program binds them today.
QVariantList birthdayWindow() {
    // The window is computed when the action list is built, not when the action runs.
    const QDate today = QDate::currentDate();
    const QString from = today.toString(QStringLiteral("MM-dd"));
    const QString to = today.addDays(30).toString(QStringLiteral("MM-dd"));
    // Zero-padded MM-dd text sorts in date order. On Mar 1 the window is 03-01 to 03-31 and both
    // pairs repeat it. On Dec 15 the end, 01-14, sorts before 12-15, so the window splits into
    // 12-15..12-31 and 01-01..01-14.
    if (to < from)
        return {from, QStringLiteral("12-31"), QStringLiteral("01-01"), to};
    return {from, to, from, to};
}

RawQuery employeeCount() {
    return {QStringLiteral("SELECT COUNT(*) FROM Employee"), {}};
}

// The navigator buttons of one tab, in an order that ends with Prior from Last and a refresh
// near the end of the list.
void addNavigator(QList<Action>& actions, const QString& tab, const QString& navigator,
                  int employees) {
    // Returns one run function per button. The navigator name and the button are captured by
    // value, and the run index is ignored.
    const auto press = [navigator](Button which) {
        return [navigator, which](Session& s, int) {
            s.navigate(navigator, which);
        };
    };
    actions.append({tab + QStringLiteral(": navigator First"), press(Button::First), {}});
    actions.append({tab + QStringLiteral(": navigator Next"), press(Button::Next), {}});
    // Last has no row limit, so the raw side steps the whole employee list.
    actions.append({tab + QStringLiteral(": navigator Last"), press(Button::Last), {{kAll, {}}}});
    actions.append({tab + QStringLiteral(": navigator Prior"), press(Button::Prior), {}});
    // Refresh re-reads the list up to the row that Prior left current; with 100000 employees it
    // steps 99999 rows. This count has to change if the order of the buttons above changes.
    actions.append({tab + QStringLiteral(": navigator Refresh"),
                    press(Button::Refresh),
                    {{kAll, {}, employees - 1}}});
}

// The tabs of one employee's rows. The "Employee" tab's loading step left the last employee
// current; "Attendance" finds kFoundId, which then stays current.
void addRelatedTabs(QList<Action>& a, int employees) {
    // The last employee's IDNumber, for example 200000 for 100000 employees. Several loading steps
    // below read this record again through selectById before their tab's own rows.
    const QString lastId = QString::number(100000 + employees);
    // The same id fills the LIKE pattern and both BETWEEN bounds, so only that employee's
    // dependent rows are listed.
    a.append({QStringLiteral("Dependent and Contact: loading step"),
              [](Session& s, int) { s.chooseTab(QStringLiteral("Dependent and Contact")); },
              {selectById(lastId),
               {QStringLiteral("SELECT * FROM Dependent WHERE IDQuery LIKE ? ESCAPE '\\' AND "
                               "IDQuery BETWEEN ? AND ? ORDER BY rowid"),
                {lastId, lastId, lastId}}}});

    // Besides the employee's record, this step reads the first row of the employee list twice,
    // sums the employee's points and then lists the rows.
    a.append({QStringLiteral("Disipline: loading step"),
              [](Session& s, int) { s.chooseTab(QStringLiteral("Disipline")); },
              {selectById(lastId),
               firstRowOfAll(),
               firstRowOfAll(),
               {QStringLiteral("SELECT SUM(Points) FROM Disipline WHERE IDNumber LIKE ? ESCAPE "
                               "'\\' AND IDNumber BETWEEN ? AND ?"),
                {lastId, lastId, lastId}},
               {QStringLiteral("SELECT * FROM Disipline WHERE IDNumber LIKE ? ESCAPE '\\' AND "
                               "IDNumber BETWEEN ? AND ? ORDER BY rowid"),
                {lastId, lastId, lastId}}}});
    const QString start = QStringLiteral("2015-01-01");
    const QString end = QStringLiteral("2020-12-31");
    // The raw side binds the same date strings that are typed into the two fields, then re-reads
    // the employee's Disipline list.
    a.append({QStringLiteral("Disipline: Calculate points between dates"),
              [start, end](Session& s, int) {
                  // BitBtn4 is clicked first, then both dates are set, and only then is
                  // CalculateBetween clicked.
                  s.click(QStringLiteral("BitBtn4"));
                  s.setDate(QStringLiteral("StartDate"), start);
                  s.setDate(QStringLiteral("EndDate"), end);
                  s.click(QStringLiteral("CalculateBetween"));
              },
              {{QStringLiteral("SELECT SUM(points) AS Total FROM Disipline WHERE IDNumber = ? "
                               "AND DisiplineDate BETWEEN ? AND ?"),
                {lastId, start, end}},
               {QStringLiteral("SELECT * FROM Disipline WHERE IDNumber LIKE ? ESCAPE '\\' AND "
                               "IDNumber BETWEEN ? AND ? ORDER BY rowid"),
                {lastId, lastId, lastId}}}});

    // This step reads only the last employee again; the Attendance rows come from the find below.
    a.append({QStringLiteral("Attendance: loading step"),
              [](Session& s, int) { s.chooseTab(QStringLiteral("Attendance")); },
              {selectById(lastId)}});
    a.append({QStringLiteral("Attendance: find by ID"),
              [](Session& s, int) {
                  // The typed id becomes the prefix pattern 107777%, and only the first match in
                  // rowid order is taken. The count of Attendance rows and the max of QueryID are
                  // read too.
                  s.setText(QStringLiteral("AttendanceID"), kFoundId);
                  s.click(QStringLiteral("AttendFindBtn"));
              },
              {{QStringLiteral("SELECT IDNumber, FirstName, MiddleName, LastName FROM Employee "
                               "WHERE IDNumber LIKE ? ORDER BY rowid LIMIT 1"),
                {kFoundId + QLatin1Char('%')}},
               {QStringLiteral("SELECT count(*) FROM Attendance"), {}},
               {QStringLiteral("SELECT max(QueryID) FROM Attendance"), {}}}});
    // Lists kFoundId's attendance newest first, with NULL start dates last and QueryId breaking
    // ties, up to the grid's first 64 rows.
    a.append({QStringLiteral("Attendance: History grid"),
              [](Session& s, int) { s.click(QStringLiteral("ViewHistoryBtn")); },
              {gridList(QStringLiteral("SELECT employeeid, Startdate, EndDate, Reason, QueryId "
                                       "FROM Attendance WHERE EmployeeID = ? ORDER BY StartDate "
                                       "DESC NULLS LAST, QueryId"),
                        {kFoundId})}});
    a.append({QStringLiteral("Attendance: close the History grid"),
              [](Session& s, int) { s.click(QStringLiteral("BitBtn9")); },
              {}});

    // From here on kFoundId is the current employee, so History reads that record and its
    // promotions.
    a.append({QStringLiteral("History: loading step"),
              [](Session& s, int) { s.chooseTab(QStringLiteral("History")); },
              {selectById(kFoundId),
               gridList(QStringLiteral("SELECT employeeid, Date, Type, Detail FROM Promotions "
                                       "WHERE EmployeeID = ? ORDER BY Date DESC NULLS LAST, "
                                       "rowid"),
                        {kFoundId})}});
}

// The status lists of the employee reports panel: its count, then its list.
void addStatusList(QList<Action>& a, const QString& caption, const QString& button,
                   const QString& where) {
    // BitBtn11 is clicked before each list button. The count and the list share the same where
    // text, for example Status = 'Active', and the list is ordered by RecordNum.
    a.append({QStringLiteral("Reports: ") + caption,
              [button](Session& s, int) {
                  s.click(QStringLiteral("BitBtn11"));
                  s.click(button);
              },
              {{QStringLiteral("SELECT count(*) FROM Employee where ") + where, {}},
               gridList(QStringLiteral("SELECT IDNumber, Status, FirstName,MiddleName,LastName "
                                       "FROM Employee where ") +
                        where + QStringLiteral(" ORDER BY RecordNum"))}});
}

void addEeoAndReports(QList<Action>& a) {
    a.append(
        {QStringLiteral("EEOC: loading step"),
         [](Session& s, int) { s.chooseTab(QStringLiteral("EEOC")); },
         {selectById(kFoundId),
          {QStringLiteral("SELECT * FROM EEOC WHERE IDNumber LIKE ? ESCAPE '\\'"), {kFoundId}}}});
    // The bound category is the first text of EeoClasses::categoryTexts, to match radio item 0
    // chosen below. Changing one without the other makes the raw count differ from the program's.
    const QString category = EeoClasses::categoryTexts().at(0);
    a.append({QStringLiteral("EEOC: Category Count"),
              [](Session& s, int) {
                  s.click(QStringLiteral("ShowCatgPanel"));
                  s.chooseItem(QStringLiteral("RadioGroup9"), 0);
                  s.click(QStringLiteral("CalcCategory"));
              },
              {{QStringLiteral("SELECT COUNT(*) FROM EEOC WHERE categories = ? AND active = ?"),
                {category, QStringLiteral("Active")}}}});
    // raceTexts().at(1) is likewise paired with item 1 of RadioGroup10. On the raw side the
    // program's count is two queries: the same text bound to Male, then to Female.
    const QString race = EeoClasses::raceTexts().at(1);
    a.append({QStringLiteral("EEOC: Race Count"),
              [](Session& s, int) {
                  s.click(QStringLiteral("ShowRacePanel"));
                  s.chooseItem(QStringLiteral("RadioGroup10"), 1);
                  s.click(QStringLiteral("RaceCalculate"));
              },
              {{QStringLiteral("SELECT COUNT(*) FROM EEOC WHERE Male = ? AND active = ?"),
                {race, QStringLiteral("Active")}},
               {QStringLiteral("SELECT COUNT(*) FROM EEOC WHERE Female = ? AND active = ?"),
                {race, QStringLiteral("Active")}}}});
    // One grouped count over the active EEOC rows, with NULLs sorting first in each of the three
    // sort keys.
    a.append({QStringLiteral("EEOC: EEOC Form grid"),
              [](Session& s, int) { s.click(QStringLiteral("EEOCForm")); },
              {gridList(QStringLiteral("SELECT categories, Male, Female, COUNT(*) as "
                                       "Employee_Count FROM EEOC WHERE Active = 'Active' GROUP "
                                       "BY categories, Male, Female ORDER BY categories NULLS "
                                       "FIRST, Male NULLS FIRST, Female NULLS FIRST;"))}});

    // Choosing the tab has no SQL of its own, but the step is still timed, and benchActions marks
    // it for the sealed database.
    a.append({QStringLiteral("Reports: loading step"),
              [](Session& s, int) { s.chooseTab(QStringLiteral("Reports")); },
              {}});
    addStatusList(a, QStringLiteral("All Active"), QStringLiteral("ListActive"),
                  QStringLiteral("Status = 'Active'"));
    a.append({QStringLiteral("Reports: All Active printed as PDF"),
              [](Session& s, int) {
                  // The PDF folder is set only for this click and cleared right after, so the
                  // setting does not carry over to later actions.
                  s.setPdfFolder(s.folder());
                  s.click(QStringLiteral("BitBtn11"));
                  s.click(QStringLiteral("PrintActive"));
                  s.setPdfFolder(QString());
              },
              {{ReportQueries::kPrintActive, {}}}});
    a.append({QStringLiteral("Reports: All Union"),
              [](Session& s, int) {
                  s.click(QStringLiteral("BitBtn11"));
                  s.click(QStringLiteral("AllunionBtn"));
              },
              {{QStringLiteral("SELECT count(*) FROM Employee where Payroll = 'Union'"), {}},
               gridList(QStringLiteral("SELECT IDNumber, FirstName,MiddleName,LastName, Status, "
                                       "HireDate FROM Employee where Payroll = 'Union' ORDER BY "
                                       "RecordNum"))}});
    // btnEvents is clicked before btnBirthday. The four bound month-day texts come from
    // birthdayWindow.
    a.append({QStringLiteral("Reports: Birthday list"),
              [](Session& s, int) {
                  s.click(QStringLiteral("btnEvents"));
                  s.click(QStringLiteral("btnBirthday"));
              },
              // The program binds today's month-day ranges (ui/ClockDates.h).
              {gridList(ReportQueries::kBirthday, birthdayWindow())}});
    // Years of Service binds the current year as a number, then today's MM-dd text.
    const QDate today = QDate::currentDate();
    a.append({QStringLiteral("Reports: Years of Service list"),
              [](Session& s, int) {
                  s.click(QStringLiteral("BitBtn11"));
                  s.click(QStringLiteral("yearsofservBtn"));
              },
              {gridList(ReportQueries::kYearsOfService,
                        {today.year(), today.toString(QStringLiteral("MM-dd"))})}});
    const QString start = QStringLiteral("2015-01-01");
    const QString end = QStringLiteral("2020-12-31");
    // Uses the same date range as the Disipline calculation. HowMany is typed as the text 5, while
    // the raw side binds 5.0 as the third parameter, after the two dates.
    a.append({QStringLiteral("Reports: accrued points search"),
              [start, end](Session& s, int) {
                  s.click(QStringLiteral("CalcAccruedDisipl"));
                  s.setDate(QStringLiteral("StartDate1"), start);
                  s.setDate(QStringLiteral("EndDate1"), end);
                  s.setText(QStringLiteral("HowMany"), QStringLiteral("5"));
                  s.click(QStringLiteral("CalculatePoints"));
              },
              // Named parameters bind by position too, in their order of appearance.
              {gridList(ReportQueries::kAccruedPoints, {start, end, 5.0})}});
    // Both dependents reports open the same panel first and differ only in the find button and the
    // query compared.
    a.append({QStringLiteral("Reports: dependents of active employees"),
              [](Session& s, int) {
                  s.click(QStringLiteral("OpenDepenReports"));
                  s.click(QStringLiteral("FindDepen"));
              },
              {gridList(ReportQueries::kActiveDependents)}});
    a.append({QStringLiteral("Reports: dependents, all listed"),
              [](Session& s, int) {
                  s.click(QStringLiteral("OpenDepenReports"));
                  s.click(QStringLiteral("FindDepend2"));
              },
              {gridList(ReportQueries::kAllDependents)}});

    // Choosing the tab and opening the accounts grid are timed together against one listing of
    // Setup in rowid order.
    a.append({QStringLiteral("Setup System: accounts grid"),
              [](Session& s, int) {
                  s.chooseTab(QStringLiteral("Setup System"));
                  s.click(QStringLiteral("btnOpenPassChange"));
              },
              {gridList(QStringLiteral("Select UserID,RealName,UserName,UserPass,rowid AS "
                                       "RowIdentity From Setup ORDER BY rowid"))}});
}

// The sqlite3 shell's own backup of the program's database into a file of the folder.
void shellBackup(const QString& folder, const QString& target) {
    // The target is deleted first so the shell writes a new file rather than into an old one. The
    // path is quoted inside the dot-command.
    const QString path = QDir(folder).filePath(target);
    QFile::remove(path);
    // QProcess::execute waits for the shell to finish. Any nonzero result throws, including the
    // negative codes Qt returns when the program cannot start or crashes.
    const int exit = QProcess::execute(QStringLiteral("sqlite3"),
                                       {QDir(folder).filePath(QStringLiteral("VARDEEN.DB")),
                                        QStringLiteral(".backup '%1'").arg(path)});
    if (exit != 0)
        throw std::runtime_error("the sqlite3 shell's .backup failed");
}

void integrityCheck(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    const bool ok = sqlite3_step(stmt) == SQLITE_ROW &&
                    QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
    // The statement and connection are released before any throw, so a failed check leaves no
    // handle open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (!ok)
        throw std::runtime_error("the copy failed its check");
}

// The database file: the start check, "Check Database" and the backups. The backup copy alone
// is what the sqlite3 shell's .backup does; "Back Up Now" checks the copy too.
void addDatabase(QList<Action>& a) {
    a.append({QStringLiteral("Database: start check (quick_check)"),
              [](Session& s, int) {
                  if (!Backup::check(s.databasePath(), true).ok)
                      throw std::runtime_error("the start check failed");
              },
              {{QStringLiteral("PRAGMA quick_check"), {}}}});
    a.append({QStringLiteral("Database: Check Database"),
              [](Session& s, int) { s.trigger(QStringLiteral("actionCheckDatabase")); },
              {{QStringLiteral("PRAGMA integrity_check"), {}}}});
    // Here raw replaces the SQL comparison: the program's unchecked copy into bench-copy.DB is
    // timed against the shell's .backup into raw-copy.DB.
    a.append({QStringLiteral("Database: backup copy, against .backup"),
              [](Session& s, int) {
                  Backup::copy(
                      s.databasePath(),
                      QFileInfo(s.databasePath()).dir().filePath(QStringLiteral("bench-copy.DB")),
                      Backup::Verify::Unchecked);
              },
              {},
              [](const QString& folder) {
                  shellBackup(folder, QStringLiteral("raw-copy.DB"));
              }});
    a.append(
        {QStringLiteral("Database: Back Up Now (copy and check)"),
         [](Session& s, int) {
             // The file choice is answered before the trigger, so the path is ready when the
             // action asks for one. On the raw side, integrityCheck follows the shell backup so
             // that both sides copy and then check.
             s.answerFileChoice(
                 QFileInfo(s.databasePath()).dir().filePath(QStringLiteral("bench-backup.DB")));
             s.trigger(QStringLiteral("actionBackUpNow"));
         },
         {},
         [](const QString& folder) {
             shellBackup(folder, QStringLiteral("raw-backup.DB"));
             integrityCheck(QDir(folder).filePath(QStringLiteral("raw-backup.DB")));
         }});
}

QList<Action> makeActions(int employees) {
    QList<Action> a;
    // Compared with the reads the program makes on start: the setup and employee counts, one
    // account row, the list's first row twice, the last employee twice, and the password lookup
    // for admin.
    a.append({QStringLiteral("start and log in"),
              [](Session& s, int) { s.startAndLogIn(); },
              {{QStringLiteral("SELECT count(*) FROM setup"), {}},
               {QStringLiteral("Select count (*) from employee"), {}},
               {QStringLiteral("Select UserName,UserPass From Setup"), {}, 1},
               firstRowOfAll(),
               firstRowOfAll(),
               {QStringLiteral("SELECT * FROM Employee ORDER BY RecordNum DESC LIMIT 1"), {}},
               {QStringLiteral("SELECT * FROM Employee ORDER BY RecordNum DESC LIMIT 1"), {}},
               {QStringLiteral("SELECT UserPass FROM setup WHERE COALESCE(UserName, '') = ?"),
                {QStringLiteral("admin")}}}});

    // The "Employee" tab: search, pick, select, navigator.
    a.append({QStringLiteral("Employee: record search by last name"),
              [](Session& s, int) {
                  s.click(QStringLiteral("Emp_Record_Search_Btn"));
                  // Item 0 of RadioGroup3 goes with the last-name search. The typed term becomes
                  // the prefix pattern Last7777% on the raw side.
                  s.chooseItem(QStringLiteral("RadioGroup3"), 0);
                  s.setText(QStringLiteral("MainSearch"), kSearchTerm);
                  s.click(QStringLiteral("EmployeeFind"));
              },
              {{QStringLiteral("SELECT FirstName, Lastname, IDNumber, SSNum FROM Employee "
                               "WHERE lastname LIKE ? ORDER BY lastname COLLATE NOCASE, rowid"),
                {kSearchTerm + QLatin1Char('%')}}}});
    // Picking a row moves within rows already read, so it has no SQL.
    a.append({QStringLiteral("Employee: pick a found row"),
              [](Session& s, int) { s.clickGridRow(QStringLiteral("DBGrid2"), 0); },
              {}});
    // Selecting reads kFoundId's full record, then the first row of the list twice.
    a.append({QStringLiteral("Employee: select the picked row"),
              [](Session& s, int) { s.click(QStringLiteral("DBGrid2Select")); },
              {selectById(kFoundId), firstRowOfAll(), firstRowOfAll()}});
    addNavigator(a, QStringLiteral("Employee"), QStringLiteral("DBNavigator2"), employees);

    // "Add New or Edit": records search, pick, select, navigator, Get Last, Write Changes.
    // The Employee tab's navigator left the employee before the last one current.
    const QString beforeLast = QString::number(100000 + employees - 1);
    // With 100000 employees beforeLast is 199999; the tab reads the employee count and that one
    // record.
    a.append(
        {QStringLiteral("Add New or Edit: loading step"),
         [](Session& s, int) { s.chooseTab(QStringLiteral("Add New or Edit")); },
         {employeeCount(),
          {QStringLiteral("SELECT * FROM Employee WHERE IDNumber = ? LIMIT 1"), {beforeLast}}}});
    // The same search as on the Employee tab, with LastName aliased to Lastname in the raw SQL.
    a.append({QStringLiteral("Add New or Edit: records search by last name"),
              [](Session& s, int) {
                  s.click(QStringLiteral("Search"));
                  s.chooseItem(QStringLiteral("RadioGroup1"), 0);
                  s.setText(QStringLiteral("SearchEditBox"), kSearchTerm);
                  s.click(QStringLiteral("FindButton"));
              },
              {{QStringLiteral("SELECT FirstName, LastName AS Lastname, IDNumber, SSNum FROM "
                               "Employee WHERE LastName LIKE ? ORDER BY LastName COLLATE NOCASE, "
                               "rowid"),
                {kSearchTerm + QLatin1Char('%')}}}});
    a.append({QStringLiteral("Add New or Edit: pick a found row"),
              [](Session& s, int) { s.clickGridRow(QStringLiteral("DBGrid1"), 0); },
              {}});
    // Here selecting reads only kFoundId's record.
    a.append({QStringLiteral("Add New or Edit: select the picked row"),
              [](Session& s, int) { s.click(QStringLiteral("EditRecordBtn")); },
              {selectById(kFoundId)}});
    addNavigator(a, QStringLiteral("Add New or Edit"), QStringLiteral("DBNavigator1"), employees);
    // Get Last reads the count and the highest RecordNum, which makes the last employee current
    // for the writes below.
    a.append({QStringLiteral("Add New or Edit: Get Last Employee Record"),
              [](Session& s, int) { s.click(QStringLiteral("Query")); },
              {employeeCount(),
               {QStringLiteral("SELECT * FROM Employee ORDER BY RecordNum DESC LIMIT 1"), {}}}});
    // Each write a text of its own, so every one writes.
    const auto writeCity = [](Session& s, const QString& city, bool recorded) {
        // Recording is changed only around this one post and switched back on afterward, so every
        // later action records.
        s.setRecording(recorded);
        s.setText(QStringLiteral("City"), city);
        s.click(QStringLiteral("Post"));
        s.setRecording(true);
    };
    // The run index is part of the text, for example Ames 3 on run 3. The raw UPDATE binds rowid =
    // employees, the last employee's RecordNum, which Get Last left current.
    a.append({QStringLiteral("Add New or Edit: Write Changes"),
              [writeCity](Session& s, int run) {
                  writeCity(s, QStringLiteral("Ames %1").arg(run), true);
              },
              {{QStringLiteral("SELECT * FROM Employee WHERE RecordNum = ?"), {employees}},
               {QStringLiteral("UPDATE \"Employee\" SET \"City\" = ? WHERE rowid = ?"),
                {QStringLiteral("Ames"), employees}},
               firstRowOfAll(),
               firstRowOfAll()},
              {},
              [writeCity](Session& s, int run) {
                  // The untimed warm-up writes Ames warm followed by the run index, so the timed
                  // write that follows changes the text again.
                  writeCity(s, QStringLiteral("Ames warm %1").arg(run), true);
              }});
    // The same write without its change log rows, beside the one above: the log may cost it at
    // most a fifth more. Each is timed after one untimed write of its own kind, so neither
    // pays for what the first write of a run warms up.
    a.append({QStringLiteral("Add New or Edit: Write Changes, not recorded"),
              [writeCity](Session& s, int run) {
                  // Recording is off, and the Boone texts keep this action's values apart from the
                  // recorded one's.
                  writeCity(s, QStringLiteral("Boone %1").arg(run), false);
              },
              {{QStringLiteral("SELECT * FROM Employee WHERE RecordNum = ?"), {employees}},
               {QStringLiteral("UPDATE \"Employee\" SET \"City\" = ? WHERE rowid = ?"),
                {QStringLiteral("Boone"), employees}},
               firstRowOfAll(),
               firstRowOfAll()},
              {},
              [writeCity](Session& s, int run) {
                  writeCity(s, QStringLiteral("Boone warm %1").arg(run), false);
              }});

    // Back to the "Employee" tab: Get Last made the last employee current.
    a.append({QStringLiteral("Employee: loading step"),
              [](Session& s, int) { s.chooseTab(QStringLiteral("Employee")); },
              {employeeCount(),
               {QStringLiteral("SELECT * FROM Employee WHERE IDNumber = ?"),
                {QString::number(100000 + employees)}},
               firstRowOfAll(),
               firstRowOfAll()}});
    // The shown employee's change log among a million rows, and the whole log's first screen.
    a.append({QStringLiteral("Employee: Change Log"),
              [](Session& s, int) { s.click(QStringLiteral("btnChangeLog")); },
              {{ChangeLogWindow::employeeSql(), {QString::number(100000 + employees)}}}});
    // Closing runs no SQL, so nothing is compared.
    a.append({QStringLiteral("Employee: close the Change Log"),
              [](Session& s, int) { s.closeWindow(QStringLiteral("EmployeeChangeLogWindow")); },
              {}});
    // The whole log is read with all four wholeSql options false, stepping its first 64 rows.
    a.append({QStringLiteral("Database: the whole Change Log"),
              [](Session& s, int) { s.trigger(QStringLiteral("actionChangeLog")); },
              {{ChangeLogWindow::wholeSql(false, false, false, false), {}, 64}}});
    a.append({QStringLiteral("Database: close the Change Log"),
              [](Session& s, int) { s.closeWindow(QStringLiteral("ChangeLogWindow")); },
              {}});
    // Its list holds every employee again: all of them into a spreadsheet file.
    a.append({QStringLiteral("Employee: export all employees to CSV"),
              [](Session& s, int) {
                  // The program writes all.csv through the grid's export, while the raw side
                  // writes every stepped row of kAll to all-raw.csv.
                  s.exportGrid(QStringLiteral("DBGrid2"), s.folder() + QStringLiteral("/all.csv"));
              },
              {{kAll, {}, -1, QStringLiteral("all-raw.csv")}}});
    // These run after the Employee tab's actions and in this order, since each relies on the
    // record current when it starts.
    addRelatedTabs(a, employees);
    addEeoAndReports(a);
    addDatabase(a);
    return a;
}

} // namespace

QList<Action> benchActions(int employees) {
    // Rows are marked by exact action name, or by the Employee navigator prefix, which covers that
    // tab's five buttons. Renaming one of these actions drops it from the sealed rows without any
    // error.
    QList<Action> actions = makeActions(employees);
    // Opening the employee list, stepping records and printing the active report, where every
    // shown number is decrypted.
    for (Action& action : actions)
        action.sealedRow = action.name == QLatin1String("start and log in") ||
                           action.name.startsWith(QLatin1String("Employee: navigator")) ||
                           action.name == QLatin1String("Employee: loading step") ||
                           action.name == QLatin1String("Reports: loading step") ||
                           action.name == QLatin1String("Reports: All Active printed as PDF");
    return actions;
}

QByteArray benchDataKey() {
    // A fixed 32-byte key, the same on every call, so what is sealed with it on one run reads back
    // with it on another.
    return QByteArray(32, 'b');
}

// Sorts its own copy. For example, {3, 1, 2} gives 2, and {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}
