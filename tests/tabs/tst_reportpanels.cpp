// The Reports tab's events, service, accrued-points and dependents lists, and printing the
// eleven reports through their templates.
#include "app/MainWindow.h"
#include "reporting/ReportOutput.h"
#include "reporting/ReportsTab.h"
#include "store/Dataset.h"
#include "support/Clerk.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/PageControl.h"
#include "ui/Workspace.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The exact text the tab shows when it rejects the threshold typed into HowMany. accruedPoints
// compares it whole, so wording, capitals and spacing must match the tab's message character for
// character.
const QString kInvalidPoints =
    QStringLiteral("Invalid number input for accrued points. Please Reenter");
// The first of the three messages each dependent list shows, before the proceed question. The
// trailing space is part of the compared text.
const QString kUpdateAges = QStringLiteral(
    "To Get Correct Results, Go to Dependent Tab and Click On *Update All Ages Button* ");

// Writes a date month first, the form the employee rows hold for birth and hire dates: 1 June 2024
// becomes "06/01/2024". Printed hire dates are compared with this same form.
QString us(const QDate& date) {
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

// One program whose clock stands on a chosen day. The database's own 'now' stays the real
// time, so a list that read it instead of the clock would show other rows.
class Program : public Clerk {
public:
    // The clock is set to noon of the given day before the database is created and the report
    // templates are installed. Every date rule tested below is then measured from that day, and
    // the default 1 June 2024 serves tests whose dates do not hang on today.
    explicit Program(const QDate& today = QDate(2024, 6, 1)) {
        program.clock.moment = QDateTime(today, QTime(12, 0));
        program.createDatabase();
        program.installReports();
    }

    // Call it only after all rows are added. The tab pointer is taken from the workspace, then the
    // Reports tab is chosen. Messages raised while logging in and choosing are cleared, so each
    // test compares only what its own clicks raise.
    void start() {
        startLoggedIn();
        tab = &ws->tab<ReportsTab>();
        chooseTab(QStringLiteral("Reports"));
        program.messages.clear();
    }
    // A click as the user makes it, on a button that can be seen.
    void click(QAbstractButton* button) {
        // QFAIL returns from this function, so a hidden button fails the test and is never
        // clicked.
        if (!button->isVisible())
            QFAIL(qPrintable(button->objectName() + QStringLiteral(" is not shown")));
        Clerk::click(button);
    }
    // Employee 1001, active, hired on the day given.
    void addActive(const QDate& hire) {
        // The empty string before us(hire) is the birth date; the hire date takes the next slot,
        // as in eventWindows.
        program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                            QString(), us(hire), QStringLiteral("Active"));
    }
    // The Reports tab is only reached with at least one employee.
    void addSomeone() {
        // Record 99 with ID 9999 gets no dates, points or dependents, so the date, points and
        // event lists never show it.
        program.addEmployee(99, QStringLiteral("9999"), QStringLiteral("Zed"),
                            QStringLiteral("Zeta"));
    }
    // Finds the button by object name inside the tab, so data rows can name buttons as plain
    // strings.
    void clickNamed(const QString& name) { click(control<QAbstractButton>(tab, name)); }

    // The grid's column, every row, in the list's order.
    QStringList gridColumn(int column) const { return Clerk::gridColumn(tab->DBGrid8, column); }
    // The headings of the report grid, in column order.
    QStringList gridTitles() const { return Clerk::gridTitles(tab->DBGrid8); }
    // Writes straight into the Dependent table. FullName is built from first name, space and last
    // name, e.g. "Tom" and "Lee" give "Tom Lee", the value the active-dependents list shows in its
    // first column.
    void addDependent(const QString& employee, const QString& first, const QString& last,
                      const QString& age, const QString& relationship) {
        program.exec(QStringLiteral("INSERT INTO Dependent (IDQuery, ContactFName, ContactLName, "
                                    "FullName, ContactAge, ContactRelationship) "
                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                     {employee, first, last, first + QLatin1Char(' ') + last, age, relationship});
    }
    // Dates are written ISO style, like the search range, and points go in as text: 3 becomes "3"
    // and -2 becomes "-2".
    void addPoints(const QString& employee, const QString& date, double points) {
        program.exec(QStringLiteral("INSERT INTO Disipline (IDNumber, DisiplineDate, Points) "
                                    "VALUES (?, ?, ?)"),
                     {employee, date, QString::number(points)});
    }
    // Opens the dates panel, fills start, end and threshold with setText rather than keystrokes,
    // then runs the search. It needs start() first, since it reaches into the tab.
    void search(const QString& start, const QString& end, const QString& threshold) {
        click(tab->CalcAccruedDisipl);
        tab->StartDate1->setText(start);
        tab->EndDate1->setText(end);
        tab->HowMany->setText(threshold);
        click(tab->CalculatePoints);
    }

    // Null until start() sets it; every helper that touches the tab depends on that.
    ReportsTab* tab = nullptr;
};

} // namespace

// Each slot with a _data twin runs once per row of its table, and QFETCH reads that row's columns
// by name.
class ReportPanelsTest : public QObject {
    Q_OBJECT

private slots:
    void eventWindows_data();
    void eventWindows();
    void yearsOfService_data();
    void yearsOfService();
    void hiredWithinAYear_data();
    void hiredWithinAYear();
    void printedServiceTime_data();
    void printedServiceTime();
    void accruedPoints_data();
    void accruedPoints();
    void dependentLists_data();
    void dependentLists();
    void printButtons_data();
    void printButtons();
    void printedValuesAndRowsOfTheSearch();
    void printFaults_data();
    void printFaults();
};

// A date is listed when its next occurrence falls from today to 30 days ahead, both ends included.
void ReportPanelsTest::eventWindows_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<QDate>>("dates"); // birth dates, or hire dates for the anniversary
    QTest::addColumn<QList<int>>("listed");  // positions in dates, in the list's order

    // 10 March 2025 and 20 December 2024 serve as "today" for several rows.
    const QDate spring(2025, 3, 10);
    const QDate december(2024, 12, 20);
    // Today (0 days) and 30 days ahead are in; 31 days ahead and yesterday are out.
    QTest::newRow("birthdays") << spring << "btnBirthday"
                               << QList<QDate>{QDate(1980, 3, 10), QDate(1981, 4, 9),
                                               QDate(1982, 4, 10), QDate(1983, 3, 9)}
                               << QList<int>{0, 1};
    // Next year's birthdays, oldest employee first.
    QTest::newRow("birthdays over the new year")
        << december << "btnBirthday"
        << QList<QDate>{QDate(1990, 1, 10), QDate(1970, 1, 19), QDate(1980, 1, 20),
                        QDate(1985, 12, 19), QDate(1975, 12, 20)}
        << QList<int>{1, 4, 0};
    // The window crosses the year end: 1 January is one day after 31 December.
    QTest::newRow("birthday on Jan 1, seen on Dec 31")
        << QDate(2024, 12, 31) << "btnBirthday" << QList<QDate>{QDate(1970, 1, 1)} << QList<int>{0};
    // From 15 December, 20 December is 5 days ahead and 14 January is 30 days ahead, so both are
    // in. 14 December was yesterday, and 15 January is 31 days ahead.
    QTest::newRow("Dec 20 and Jan 14 birthdays, seen on Dec 15")
        << QDate(2024, 12, 15) << "btnBirthday"
        << QList<QDate>{QDate(1980, 12, 20), QDate(1981, 12, 14), QDate(1982, 1, 14),
                        QDate(1983, 1, 15)}
        << QList<int>{0, 2};
    // 5 January is 16 days after 20 December; 19 December was the day before.
    QTest::newRow("Jan 5 birthday, seen on Dec 20")
        << december << "btnBirthday" << QList<QDate>{QDate(1985, 1, 5), QDate(1986, 12, 19)}
        << QList<int>{0};
    // Outside leap years 29 February comes on 1 March: 30 days ahead on Jan 30, not on Jan 29;
    // still listed on 1 March itself, gone the day after.
    const QList<QDate> leapDay = {QDate(1960, 2, 29)};
    // From 29 January 2025, 30 days ahead is 28 February, so 1 March is 31 days ahead and out.
    QTest::newRow("29 Feb birthday, Jan 29 2025")
        << QDate(2025, 1, 29) << "btnBirthday" << leapDay << QList<int>{};
    QTest::newRow("29 Feb birthday, Jan 30 2025")
        << QDate(2025, 1, 30) << "btnBirthday" << leapDay << QList<int>{0};
    QTest::newRow("29 Feb birthday, Mar 1 2025")
        << QDate(2025, 3, 1) << "btnBirthday" << leapDay << QList<int>{0};
    QTest::newRow("29 Feb birthday, Mar 2 2025")
        << QDate(2025, 3, 2) << "btnBirthday" << leapDay << QList<int>{};
    // 2024 is a leap year, so the birthday was 29 February and 1 March is the day after it: out.
    QTest::newRow("29 Feb birthday, Mar 1 2024")
        << QDate(2024, 3, 1) << "btnBirthday" << leapDay << QList<int>{};
    // Anniversaries follow the same rule: hired 29 February 2012, the 2025 anniversary is 1 March,
    // which is today.
    QTest::newRow("29 Feb anniversary, Mar 1 2025")
        << QDate(2025, 3, 1) << "btnAnnevers" << QList<QDate>{QDate(2012, 2, 29)} << QList<int>{0};
    // In: 10 March (today), 9 April (30 days ahead), hired today, and hired 15 days from now. Out:
    // 10 April (31 days) and 9 March (yesterday). The expected order is by hire date, earliest
    // first.
    QTest::newRow("anniversaries") << spring << "btnAnnevers" << QList<QDate>{QDate(2010, 3, 10),
                                                                              QDate(2011, 4, 9),
                                                                              QDate(2012, 4, 10),
                                                                              QDate(2013, 3, 9),
                                                                              spring,
                                                                              QDate(2025, 3, 25)}
                                   << QList<int>{0, 1, 4, 5};
    // 31 December is 11 days ahead and 10 January 21 days ahead. 20 January is 31 days ahead and
    // is left out. The order follows hire date, 2014 before 2015.
    QTest::newRow("anniversaries over the new year")
        << december << "btnAnnevers"
        << QList<QDate>{QDate(2015, 1, 10), QDate(2016, 1, 20), QDate(2014, 12, 31)}
        << QList<int>{2, 0};
    // Youngest first; 62 on the birthday, not the day before.
    QTest::newRow("retirement") << spring << "btnPossRetire"
                                << QList<QDate>{QDate(1963, 3, 11), QDate(1963, 3, 10),
                                                QDate(1955, 1, 1), QDate(1964, 1, 1)}
                                << QList<int>{1, 2};
    // Born on 29 February: 62 on 1 March outside leap years.
    QTest::newRow("retirement, 29 Feb birth, Feb 28 2026")
        << QDate(2026, 2, 28) << "btnPossRetire"
        << QList<QDate>{QDate(1964, 2, 28), QDate(1964, 2, 29)} << QList<int>{0};
    QTest::newRow("retirement, 29 Feb birth, Mar 1 2026")
        << QDate(2026, 3, 1) << "btnPossRetire" << QList<QDate>{QDate(1964, 2, 29)}
        << QList<int>{0};
}

// Employee i gets ID 1000 + i, so the expected IDs follow directly from the positions in "listed".
void ReportPanelsTest::eventWindows() {
    QFETCH(QDate, today);
    QFETCH(QString, button);
    QFETCH(QList<QDate>, dates);
    QFETCH(QList<int>, listed);
    Program p(today);
    // The anniversary button reads hire dates. Every other button reads birth dates, so the date
    // goes into the matching slot and the other slot stays empty.
    const bool hire = button == QLatin1String("btnAnnevers");
    // Deceased: these lists look at no status. 9999 has no dates and is never listed.
    for (int i = 0; i < dates.size(); ++i)
        p.program.addEmployee(i + 1, QString::number(1000 + i), QStringLiteral("Ann"),
                              QStringLiteral("Lee"), hire ? QString() : us(dates[i]),
                              hire ? us(dates[i]) : QString(), QStringLiteral("Deceased"));
    // Needed because the Reports tab is only reached with an employee on file.
    p.addSomeone();
    p.start();

    // Opens the events panel. The list button then hides the panel and shows the grid with its
    // close button.
    p.click(p.tab->btnEvents);
    p.clickNamed(button);
    // No message of any kind is raised by these lists.
    QCOMPARE(p.program.messages.texts(), QStringList());
    QVERIFY(!p.tab->EventsPanel->isVisible());
    QVERIFY(p.tab->DBGrid8->isVisible());
    QVERIFY(p.tab->CloseReportBtn->isVisible());
    QStringList expected;
    for (int i : listed)
        expected << QString::number(1000 + i);
    // Column 0 holds the ID, so order and membership are checked at once.
    QCOMPARE(p.gridColumn(0), expected);
}

// The Active list with whole years completed since the hire date, counted from the clock's day.
void ReportPanelsTest::yearsOfService_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("hire");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("years"); // one per listed row

    QTest::newRow("day before the 15th anniversary") << QDate(2025, 1, 14) << "01/15/2010"
                                                     << "Active" << QStringList{"14"};
    QTest::newRow("15th anniversary") << QDate(2025, 1, 15) << "01/15/2010"
                                      << "Active" << QStringList{"15"};
    // An Active employee with no hire date is still listed, with an empty years cell.
    QTest::newRow("no hire date") << QDate(2025, 1, 15) << ""
                                  << "Active" << QStringList{""};
    // A Retired employee is left out, so the list is empty.
    QTest::newRow("not active") << QDate(2025, 1, 15) << "01/15/2010"
                                << "Retired" << QStringList();
    // Hired on 29 February 2012: on 28 February 2025 the 13th year is not complete (12). On 1
    // March it is complete (13).
    QTest::newRow("hired 29 Feb, Feb 28") << QDate(2025, 2, 28) << "02/29/2012"
                                          << "Active" << QStringList{"12"};
    QTest::newRow("hired 29 Feb, Mar 1") << QDate(2025, 3, 1) << "02/29/2012"
                                         << "Active" << QStringList{"13"};
    // Exactly 24 years on the anniversary itself.
    QTest::newRow("hired 31 Dec, Dec 31") << QDate(2024, 12, 31) << "12/31/2000"
                                          << "Active" << QStringList{"24"};
}

// One Active or Retired employee, so each row yields one listed row or none.
void ReportPanelsTest::yearsOfService() {
    QFETCH(QDate, today);
    QFETCH(QString, hire);
    QFETCH(QString, status);
    QFETCH(QStringList, years);
    Program p(today);
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                          QString(), hire, status);
    p.start();
    // BitBtn11 opens the employee reports panel (EReports), which the list button hides again.
    p.click(p.tab->BitBtn11);
    p.click(p.tab->yearsofservBtn);
    QVERIFY(!p.tab->EReports->isVisible());
    QVERIFY(p.tab->DBGrid8->isVisible());
    QCOMPARE(p.gridTitles(),
             (QStringList{"IDNumber", "FirstName", "LastName", "HireDate", "YearsOfService"}));
    // Column 4 is YearsOfService in the headings checked just above.
    QCOMPARE(p.gridColumn(4), years);
}

// Less than a year means hired after the same date one year before today.
void ReportPanelsTest::hiredWithinAYear_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("hire");
    QTest::addColumn<bool>("listed");

    // Hired on this day a year ago: the year is served.
    QTest::newRow("a year ago") << QDate(2025, 6, 10) << QDate(2024, 6, 10) << false;
    QTest::newRow("a year ago tomorrow") << QDate(2025, 6, 10) << QDate(2024, 6, 11) << true;
    // On 29 February a year ago is the 28th, so one hired on 1 March has not served it yet.
    QTest::newRow("Feb 29, hired Feb 28") << QDate(2024, 2, 29) << QDate(2023, 2, 28) << false;
    // Hired 1 March 2023 is after 28 February 2023, so on 29 February 2024 the year is not yet
    // served.
    QTest::newRow("Feb 29, hired Mar 1") << QDate(2024, 2, 29) << QDate(2023, 3, 1) << true;
    // On 28 February 2025 a year ago is 28 February 2024, and a hire on 29 February 2024 comes
    // after it: listed.
    QTest::newRow("Feb 28, hired Feb 29") << QDate(2025, 2, 28) << QDate(2024, 2, 29) << true;
    // On 1 March 2025 a year ago is 1 March 2024, and 29 February 2024 comes before it: served,
    // not listed.
    QTest::newRow("Mar 1, hired Feb 29") << QDate(2025, 3, 1) << QDate(2024, 2, 29) << false;
}

// The count-and-list button and the printed report agree on who has served less than a year.
void ReportPanelsTest::hiredWithinAYear() {
    QFETCH(QDate, today);
    QFETCH(QDate, hire);
    QFETCH(bool, listed);
    Program p(today);
    p.addActive(hire);
    p.start();

    // The panel is opened again before each button, since the list hides it.
    p.click(p.tab->BitBtn11);
    p.clickNamed(QStringLiteral("ListLessthanYear"));
    // The count message reports 1 or 0, matching the single employee, and the grid must agree with
    // it.
    QCOMPARE(
        p.program.messages.texts(),
        QStringList{
            QStringLiteral("Employees with less then 1 year service: %1").arg(listed ? 1 : 0)});
    QCOMPARE(p.gridColumn(0), listed ? QStringList{"1001"} : QStringList());

    // The printed version of the same list, which is reached through the panel as well.
    p.click(p.tab->BitBtn11);
    p.clickNamed(QStringLiteral("SpeedButton5"));
    QCOMPARE(p.program.reports.shown.size(), 1);
    // The printed report must hold the same number of rows as the grid showed.
    QCOMPARE(p.program.reports.shown.first().rowCount, listed ? 1 : 0);
}

// Years and remaining whole months from the hire date to the clock's day.
void ReportPanelsTest::printedServiceTime_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("hire");
    QTest::addColumn<QString>("years");
    QTest::addColumn<QString>("months");

    QTest::newRow("15th anniversary") << QDate(2025, 6, 10) << QDate(2010, 6, 10) << "15"
                                      << "0";
    // 10 June to 15 September is 3 whole months; the 5 extra days are dropped.
    QTest::newRow("three months on") << QDate(2025, 9, 15) << QDate(2010, 6, 10) << "15"
                                     << "3";
    // 1 November 2010 to 5 January 2025: 14 years to 1 November 2024, then 2 months to 1 January
    // 2025. 1 February is not yet reached.
    QTest::newRow("over the year end") << QDate(2025, 1, 5) << QDate(2010, 11, 1) << "14"
                                       << "2";
}

void ReportPanelsTest::printedServiceTime() {
    QFETCH(QDate, today);
    QFETCH(QDate, hire);
    QFETCH(QString, years);
    QFETCH(QString, months);
    Program p(today);
    p.addActive(hire);
    p.start();
    p.click(p.tab->BitBtn11);
    // SpeedButton7 prints the years-of-service report.
    p.clickNamed(QStringLiteral("SpeedButton7"));
    QCOMPARE(p.program.reports.shown.size(), 1);
    // The printed row: ID, last and first name, hire date, years, months.
    const QStringList cells = p.program.reports.shown.first()
                                  .pages.first()
                                  .filter(QRegularExpression(QStringLiteral("^1001\t")))
                                  .value(0)
                                  .split(QLatin1Char('\t'));
    // Cells 0 to 2 are ID and names; from index 3 come the hire date, years and months.
    QCOMPARE(cells.mid(3), (QStringList{us(hire), years, months}));
}

// With the entries written in accruedPoints, the totals in range are 1001: 3 + 3 = 6, 1002: 2,
// 1003: 2 - 2 = 0, and 1004: 7.
void ReportPanelsTest::accruedPoints_data() {
    QTest::addColumn<QString>("threshold");
    QTest::addColumn<QString>("message");  // empty: the invalid-number message
    QTest::addColumn<QStringList>("rows"); // "id total"

    // These four inputs are rejected: the field's design text, nothing, a fraction, and a number
    // too large to be accepted.
    QTest::newRow("design text") << "Points" << QString() << QStringList();
    QTest::newRow("empty") << "" << QString() << QStringList();
    QTest::newRow("fraction") << "6.5" << QString() << QStringList();
    QTest::newRow("beyond a whole number") << "99999999999" << QString() << QStringList();
    // A total counts when it is at least the threshold: 6 keeps 1001 (6) and 1004 (7).
    QTest::newRow("6") << "6"
                       << "Total Number Of Points To Search For Is Valid: 6"
                       << QStringList{"1001 6", "1004 7"};
    // The leading plus sign is accepted, and the message shows the number without it.
    QTest::newRow("signed") << "+7"
                            << "Total Number Of Points To Search For Is Valid: 7"
                            << QStringList{"1004 7"};
    // Threshold 0 keeps 1003, whose entries add up to exactly 0.
    QTest::newRow("0 includes a sum of 0") << "0"
                                           << "Total Number Of Points To Search For Is Valid: 0"
                                           << QStringList{"1001 6", "1002 2", "1003 0", "1004 7"};
    QTest::newRow("negative") << "-1"
                              << "Total Number Of Points To Search For Is Valid: -1"
                              << QStringList{"1001 6", "1002 2", "1003 0", "1004 7"};
}

void ReportPanelsTest::accruedPoints() {
    QFETCH(QString, threshold);
    QFETCH(QString, message);
    QFETCH(QStringList, rows);
    // The clock stays on its default 2024 day while the entries and range are in 2025, so the
    // range comes only from the typed dates.
    Program p;
    // Both ends of the range count; entries outside it do not; any status counts.
    p.addPoints(QStringLiteral("1001"), QStringLiteral("2025-01-01"), 3);
    p.addPoints(QStringLiteral("1001"), QStringLiteral("2025-06-30"), 3);
    // 1 July is one day past the range end, so its 9 points are not added.
    p.addPoints(QStringLiteral("1001"), QStringLiteral("2025-07-01"), 9);
    // 31 December 2024 is one day before the range start, so its 10 points are not added.
    p.addPoints(QStringLiteral("1002"), QStringLiteral("2024-12-31"), 10);
    p.addPoints(QStringLiteral("1002"), QStringLiteral("2025-03-01"), 2);
    p.addPoints(QStringLiteral("1003"), QStringLiteral("2025-02-01"), 2);
    p.addPoints(QStringLiteral("1003"), QStringLiteral("2025-02-02"), -2);
    p.addPoints(QStringLiteral("1004"), QStringLiteral("2025-05-05"), 7);
    p.addSomeone();
    p.start();

    p.search(QStringLiteral("2025-01-01"), QStringLiteral("2025-06-30"), threshold);
    // Rejected input: the message, focus back on HowMany, the dates panel still open, query 10 not
    // opened, no print button, and ManyParam keeping its design text "MANYPARAM".
    if (message.isEmpty()) {
        QCOMPARE(p.program.messages.texts(), QStringList{kInvalidPoints});
        QCOMPARE(QApplication::focusWidget(), p.tab->HowMany);
        QVERIFY(p.tab->DatesPanel1->isVisible());
        QVERIFY(!p.ws->query(10).isOpen());
        QVERIFY(!p.tab->PrintDispReport->isVisible());
        QCOMPARE(p.tab->ManyParam->text(), QStringLiteral("MANYPARAM"));
        return;
    }
    // Accepted input: the panel closes, and the grid appears with its close and print buttons.
    QCOMPARE(p.program.messages.texts(), QStringList{message});
    QVERIFY(!p.tab->DatesPanel1->isVisible());
    QVERIFY(p.tab->DBGrid8->isVisible());
    QVERIFY(p.tab->CloseReportBtn->isVisible());
    QVERIFY(p.tab->PrintDispReport->isVisible());
    QCOMPARE(p.gridTitles(), (QStringList{"IDNumber", "Accrued Points"}));
    QStringList found;
    const QStringList ids = p.gridColumn(0);
    const QStringList totals = p.gridColumn(1);
    // Each ID is paired with its total, then sorted, because the grid's row order is not what is
    // checked here.
    for (int i = 0; i < ids.size(); ++i)
        found << ids[i] + QLatin1Char(' ') + totals[i];
    found.sort();
    QCOMPARE(found, rows);
    // The three Param fields keep the search's values for the printed report to use.
    QCOMPARE(p.tab->StartDateParam->text(), QStringLiteral("2025-01-01"));
    QCOMPARE(p.tab->EndDateParam->text(), QStringLiteral("2025-06-30"));
    QCOMPARE(p.tab->ManyParam->text(), threshold);

    // "Close Report" hides the print button again.
    p.click(p.tab->CloseReportBtn);
    QVERIFY(!p.tab->PrintDispReport->isVisible());
}

// The active list takes 1001's four dependents. The all list adds 1002's wife, whose employee is
// InActive.
void ReportPanelsTest::dependentLists_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("proceeding");
    QTest::addColumn<QStringList>("names"); // sorted

    // Two dependents of one active employee aged 7, and two alike in every shown column:
    // each is a row of its own.
    QTest::newRow("active employees") << "FindDepen"
                                      << "Proceeding..Dependents Of Active Employees."
                                      << QStringList{"Sam Lee", "Sam Lee", "Tim Lee", "Tom Lee"};
    QTest::newRow("all employees")
        << "FindDepend2"
        << "Proceeding..Dependents Age All Listed."
        << QStringList{"Ann Day", "Sam Lee", "Sam Lee", "Tim Lee", "Tom Lee"};
}

// Ages are text, so both lists are shown whatever the Dependent rows hold.
void ReportPanelsTest::dependentLists() {
    QFETCH(QString, button);
    QFETCH(QString, proceeding);
    QFETCH(QStringList, names);
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                          QString(), QString(), QStringLiteral("Active"));
    p.program.addEmployee(2, QStringLiteral("1002"), QStringLiteral("Bob"), QStringLiteral("Day"),
                          QString(), QString(), QStringLiteral("InActive"));
    p.addDependent(QStringLiteral("1001"), QStringLiteral("Tom"), QStringLiteral("Lee"), "7",
                   QStringLiteral("Son"));
    p.addDependent(QStringLiteral("1001"), QStringLiteral("Tim"), QStringLiteral("Lee"), "7",
                   QStringLiteral("Son"));
    for (int twice = 0; twice < 2; ++twice)
        p.addDependent(QStringLiteral("1001"), QStringLiteral("Sam"), QStringLiteral("Lee"), "40",
                       QStringLiteral("Brother"));
    p.addDependent(QStringLiteral("1002"), QStringLiteral("Ann"), QStringLiteral("Day"), "30",
                   QStringLiteral("Wife"));
    p.start();
    const bool active = button == QLatin1String("FindDepen");
    // The active list shows the full name in column 0. The all list shows first and last names in
    // columns 0 and 1, joined here with a space. Both are sorted before comparing.
    auto shownNames = [&] {
        QStringList shown;
        if (active) {
            shown = p.gridColumn(0);
        } else {
            const QStringList last = p.gridColumn(1);
            shown = p.gridColumn(0);
            for (int i = 0; i < shown.size(); ++i)
                shown[i] += QLatin1Char(' ') + last[i];
        }
        shown.sort();
        return shown;
    };

    // OpenDepenReports shows the dependents panel. A list button warns about ages, asks whether to
    // proceed (caption "Proceed"), then announces the list.
    p.click(p.tab->OpenDepenReports);
    QVERIFY(p.tab->DepenRepPanel->isVisible());
    p.clickNamed(button);
    // With no answer queued the question goes on, as the third message and the filled grid show.
    QCOMPARE(p.program.messages.texts(),
             (QStringList{kUpdateAges, "Do you want to proceed?", proceeding}));
    QCOMPARE(p.program.messages.entries[1].caption, QStringLiteral("Proceed"));
    QVERIFY(!p.tab->DepenRepPanel->isVisible());
    QVERIFY(p.tab->DBGrid8->isVisible());
    QCOMPARE(shownNames(), names);

    // No: "Operation cancelled." and the grid keeps its list.
    p.click(p.tab->OpenDepenReports);
    // Opening the panel hides the grid, so it is shown again by hand to read the list from the
    // first run.
    p.tab->DBGrid8->show();
    p.program.messages.clear();
    // Queues "no" for the proceed question.
    p.program.messages.answers = {false};
    // Clicks the other list's button, so any run would change the names. Equal names show that
    // nothing ran.
    p.clickNamed(active ? QStringLiteral("FindDepend2") : QStringLiteral("FindDepen"));
    QCOMPARE(p.program.messages.texts(),
             (QStringList{kUpdateAges, "Do you want to proceed?", "Operation cancelled."}));
    QCOMPARE(shownNames(), names);
}

// Each row gives the button that reveals the print button, the print button, the query number it
// opens, and the first cell of each printed row.
void ReportPanelsTest::printButtons_data() {
    QTest::addColumn<QString>("panel"); // the button that shows the print button
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("query");
    QTest::addColumn<QStringList>("firstCells"); // the first column of the printed rows

    // The two Active employees in the printButtons set.
    QTest::newRow("active") << "BitBtn11"
                            << "PrintActive" << 11 << QStringList{"1001", "1002"};
    QTest::newRow("inactive") << "BitBtn11"
                              << "SpeedButton2" << 13 << QStringList{"1003"};
    QTest::newRow("retired") << "BitBtn11"
                             << "SpeedButton3" << 14 << QStringList{"1004", "1006"};
    QTest::newRow("deceased") << "BitBtn11"
                              << "SpeedButton4" << 15 << QStringList{"1005"};
    // 1002 is Active and hired 10 days ago. 1004, hired 20 days ago, is Retired and stays out.
    QTest::newRow("less than a year") << "BitBtn11"
                                      << "SpeedButton5" << 17 << QStringList{"1002"};
    // The Union payroll rows, Active 1001 and Retired 1006, in the order printed.
    QTest::newRow("union") << "BitBtn11"
                           << "SpeedButton6" << 16 << QStringList{"1006", "1001"};
    QTest::newRow("years of service") << "BitBtn11"
                                      << "SpeedButton7" << 18 << QStringList{"1001", "1002"};
    // The EEOC rows marked Active give two categories. 1003's row is marked 'False' and is left
    // out.
    QTest::newRow("EEO-1") << "BitBtn11"
                           << "SpeedButton8" << 19
                           << QStringList{"Laborers and Helpers", "Technicians"};
    // The full names of 1001's two sons, in insertion order.
    QTest::newRow("active dependents") << "OpenDepenReports"
                                       << "SpeedButton1" << 20 << QStringList{"Tom Lee", "Tim Lee"};
    // The first names of all three dependents. The check below also accepts first and second cells
    // joined by a space.
    QTest::newRow("all dependents") << "OpenDepenReports"
                                    << "SpeedButton9" << 21 << QStringList{"Ann", "Tom", "Tim"};
    // No panel: the print button only appears after a points search. With threshold 3, 1001 (5) is
    // kept and 1002 (1) is not.
    QTest::newRow("accrued points") << ""
                                    << "PrintDispReport" << 12 << QStringList{"1001"};
}

void ReportPanelsTest::printButtons() {
    QFETCH(QString, panel);
    QFETCH(QString, button);
    QFETCH(int, query);
    QFETCH(QStringList, firstCells);
    const QDate today(2024, 6, 1);
    Program p(today);
    // IDs 1001 to 1006 cover every status. Two hires fall within a year of today; an empty payroll
    // leaves the column as addEmployee set it.
    const struct {
        const char* id;
        const char* status;
        const char* payroll;
        QDate hire;
    } employees[] = {{"1001", "Active", "Union", QDate(2010, 3, 15)},
                     {"1002", "Active", "Hourly", today.addDays(-10)},
                     {"1003", "InActive", "", QDate(2012, 1, 1)},
                     {"1004", "Retired", "", today.addDays(-20)},
                     {"1005", "Deceased", "", QDate(2001, 1, 1)},
                     {"1006", "Retired", "Union", QDate(2000, 1, 1)}};
    int record = 0;
    for (const auto& e : employees) {
        p.program.addEmployee(++record, QString::fromLatin1(e.id), QStringLiteral("First"),
                              QStringLiteral("Last"), QString(), us(e.hire),
                              QString::fromLatin1(e.status));
        // An empty payroll string has a zero first byte, so no UPDATE runs for it.
        if (*e.payroll)
            p.program.exec(QStringLiteral("UPDATE Employee SET Payroll = ? WHERE IDNumber = ?"),
                           {QString::fromLatin1(e.payroll), QString::fromLatin1(e.id)});
    }
    p.program.exec(QStringLiteral("INSERT INTO EEOC (IDNumber, Active, Categories, Sex, Race) "
                                  "VALUES ('1001', 'Active', 'Technicians', 'Male', 'Asian'), "
                                  "('1002', 'Active', 'Laborers and Helpers', 'Female', 'White'), "
                                  "('1003', 'False', 'Technicians', 'Male', 'White')"));
    p.addDependent(QStringLiteral("1001"), QStringLiteral("Tom"), QStringLiteral("Lee"), "7",
                   QStringLiteral("Son"));
    p.addDependent(QStringLiteral("1001"), QStringLiteral("Tim"), QStringLiteral("Lee"), "9",
                   QStringLiteral("Son"));
    p.addDependent(QStringLiteral("1003"), QStringLiteral("Ann"), QStringLiteral("Day"), "30",
                   QStringLiteral("Wife"));
    p.addPoints(QStringLiteral("1001"), QStringLiteral("2024-02-01"), 5);
    p.addPoints(QStringLiteral("1002"), QStringLiteral("2024-02-01"), 1);
    p.start();
    const QString pdf = QDir(p.program.folder()).filePath(QStringLiteral("report.pdf"));
    // Runs while the report is shown, so each preview is also written out as a PDF.
    p.program.reports.whileShown = [&](PagedReport& report) {
        writeReportPdf(report, pdf);
    };

    // With the rows above, then with none: a report without data rows still previews.
    for (const QStringList& expected : {firstCells, QStringList()}) {
        // On the second pass all four tables are emptied, to check that a report with no rows
        // still previews on one page.
        if (expected.isEmpty())
            for (const char* table : {"Employee", "EEOC", "Dependent", "Disipline"})
                p.run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // Old results and the old PDF are removed, so each pass checks only its own preview and
        // file.
        p.program.reports.shown.clear();
        QFile::remove(pdf);
        if (panel.isEmpty()) {
            p.search(QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"),
                     QStringLiteral("3"));
        } else {
            p.clickNamed(panel);
            QVERIFY(!p.tab->DBGrid8->isVisible()); // printing does not need the report grid
        }
        p.program.messages.clear();

        p.clickNamed(button);
        QCOMPARE(p.program.messages.errors(), QStringList());
        QCOMPARE(p.program.reports.shown.size(), 1);
        const RecordingReports::Shown& shown = p.program.reports.shown.first();
        QCOMPARE(shown.rowCount, int(expected.size()));
        QCOMPARE(shown.pageCount, 1);
        // The rows follow the column headings, each starting with its first column.
        const QStringList& lines = shown.pages.first();
        // The headings line is the first line holding a tab. It must come after at least one line,
        // such as a title.
        const qsizetype headings = lines.indexOf(QRegularExpression(QStringLiteral(".*\t.*")));
        QVERIFY(headings > 0);
        for (int row = 0; row < expected.size(); ++row) {
            const QString cells = lines.value(headings + 1 + row);
            const QString first = cells.section(QLatin1Char('\t'), 0, 0);
            // A row matches on its first cell alone, or on its first two cells joined by a space.
            QVERIFY2(first == expected[row] ||
                         first + QLatin1Char(' ') + cells.section(QLatin1Char('\t'), 1, 1) ==
                             expected[row],
                     qPrintable(cells));
        }
        // Each print button closes its query once the preview ends.
        QVERIFY(!p.ws->query(query).isOpen()); // the query is closed after the preview

        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Every PDF file starts with these five bytes.
        QVERIFY(file.read(5) == "%PDF-");
    }
}

// The in-range totals are 1001: 6, 1002: 8 and 1003: 5, so threshold 6 keeps two rows.
void ReportPanelsTest::printedValuesAndRowsOfTheSearch() {
    Program p;
    p.addPoints(QStringLiteral("1001"), QStringLiteral("2025-01-01"), 6);
    p.addPoints(QStringLiteral("1002"), QStringLiteral("2025-06-30"), 8);
    p.addPoints(QStringLiteral("1003"), QStringLiteral("2025-03-03"), 5);
    p.addSomeone();
    p.start();
    p.search(QStringLiteral("2025-01-01"), QStringLiteral("2025-06-30"), QStringLiteral("6"));
    // A new threshold typed after the search is printed, but the rows are the search's.
    p.tab->HowMany->setText(QStringLiteral("9"));
    p.click(p.tab->PrintDispReport);

    QCOMPARE(p.program.messages.errors(), QStringList());
    QCOMPARE(p.program.reports.shown.size(), 1);
    const RecordingReports::Shown& shown = p.program.reports.shown.first();
    // The printed report takes its values from the Param fields and HowMany, as they stand at
    // print time.
    const QMap<QString, QString> values = {
        {"StartDateParam", "2025-01-01"}, {"EndDateParam", "2025-06-30"}, {"ManyParam", "9"}};
    QCOMPARE(shown.values, values);
    QCOMPARE(shown.rowCount, 2);
    const QString page = shown.pages.first().join(QLatin1Char('\n'));
    QVERIFY2(page.contains(QLatin1String("2025-01-01")) &&
                 page.contains(QLatin1String("2025-06-30")) &&
                 page.contains(QLatin1String("with 9 or more")),
             qPrintable(page));
}

// Printing the Active list with a broken template: the message names the template's path, and no
// report is shown.
void ReportPanelsTest::printFaults_data() {
    QTest::addColumn<QByteArray>("content"); // empty: the file is missing
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("queryOpen");

    // A missing file is caught before the query closes, so query 11 stays open.
    QTest::newRow("missing template") << QByteArray() << "Report template not found: %1" << true;
    // The template is JSON with a column list. The second field is not among the query's fields,
    // so printing stops after the query has been closed.
    QTest::newRow("field the query lacks")
        << QByteArray(R"({"columns": [{"field": "IDNumber"}, {"field": "HireDat"}]})")
        << "Report template %1: the query has no field \"HireDat\"" << false;
}

void ReportPanelsTest::printFaults() {
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    QFETCH(bool, queryOpen);
    Program p;
    p.program.addEmployee(1, QStringLiteral("1001"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                          QString(), QStringLiteral("01/15/2010"), QStringLiteral("Active"));
    // installReports has already written this template, so it is removed first and then rewritten
    // or left missing.
    const QString path = QDir(p.program.folder()).filePath(QStringLiteral("reports/E_Active.lrf"));
    QFile::remove(path);
    if (!content.isEmpty()) {
        // QFile closes and flushes at the end of this block, before start() lets the tab read the
        // file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    p.start();
    p.click(p.tab->BitBtn11);
    p.click(p.tab->PrintActive);
    // The %1 in the expected text is filled with the path in the platform's own separators.
    QCOMPARE(p.program.messages.texts(), QStringList{error.arg(QDir::toNativeSeparators(path))});
    QVERIFY(p.program.reports.shown.isEmpty());
    QCOMPARE(p.ws->query(11).isOpen(), queryOpen);
}

// Creates the application object and runs every private slot in order, each data row in turn.
QTEST_MAIN(ReportPanelsTest)
#include "tst_reportpanels.moc"
