// The "EEOC" tab: the classification form with its mappings, the loading step, "Update Record
// For:", the category and race counts and the EEO-1 grids on this tab and on "Reports".
#include "app/MainWindow.h"
#include "eeo/EeocTab.h"
#include "reporting/ReportsTab.h"
#include "store/Dataset.h"
#include "support/Clerk.h"
#include "ui/DataGrid.h"
#include "ui/PageControl.h"
#include "ui/RadioGroup.h"
#include "ui/Workspace.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The captions that chooseTab and isShown take; chooseEeoc moves to the Employee tab and back so
// that EEOC becomes a new choice.
const QString kEmployeeTab = QStringLiteral("Employee");
const QString kEeocTab = QStringLiteral("EEOC");
// The only message text a test expects in p.texts() after an update that goes through.
const QString kUpdated = QStringLiteral("Record Updated and Re-Written");
const QString kNoneSelected = QStringLiteral("No Category Selected");

// An EEOC row of a fixture.
struct Eeo {
    // Each field is a C string so that a fixture can hold null, which addEeoc writes as SQL NULL.
    // The id fills both IDNumber and QueryID. male and female put the race under the column of the
    // row's sex and "NA" under the other, as the form stores it (see raceMapping).
    const char* id;
    const char* active;
    const char* category;
    const char* sex;
    const char* race;
    const char* male;
    const char* female;
};

// Active records in three categories; 2005 and 2009 are not active and count nowhere.
const Eeo kWorkforce[] = {
    {"2001", "Active", "Laborer", "Male", "White", "White", "NA"},
    {"2002", "Active", "Laborer", "Male", "White", "White", "NA"},
    {"2003", "Active", "Laborer", "Female", "Asian", "NA", "Asian"},
    {"2004", "Active", "Laborer", "Female", "Black-African American", "NA",
     "Black-African American"},
    {"2005", "False", "Technician", "Male", "Hispanic-Latino", "Hispanic-Latino", "NA"},
    {"2006", "Active", "Operative", "Male", "Two or More Races", "Two or More Races", "NA"},
    {"2007", "Active", "Operative", "Female", "Native Hawaiian-Islander", "NA",
     "Native Hawaiian-Islander"},
    {"2008", "Active", "Professional", "Male", "American Indian-Native Alaskan",
     "American Indian-Native Alaskan", "NA"},
    {"2009", "False", "Laborer", "Female", "Asian", "NA", "Asian"},
};

// Clerk drives the running program through its widgets over a fresh database holding one employee.
// The eeoc pointer stays null until start(), so every test calls start() before it touches the
// tab, the workspace or the messages.
class Program : public Clerk {
public:
    // One employee, 1001, with the given status; the "Employee" tab shows it at start.
    explicit Program(const QString& status = QStringLiteral("Active"),
                     const QString& id = QStringLiteral("1001")) {
        // The database is created before the employee is added, because the insert needs the
        // tables.
        program.createDatabase();
        program.addEmployee(1, id, QStringLiteral("Ann"), QStringLiteral("Lee"), QString(),
                            QString(), status);
    }
    // Builds one INSERT for all the given rows: one "(?, …)" group for each row, with eight
    // parameters in the order of the column list. Every call here passes at least one row.
    void addEeoc(const QList<Eeo>& rows) {
        QStringList values;
        QVariantList params;
        // A null pointer becomes a null QVariant, so the column gets NULL rather than an empty
        // string.
        auto orNull = [](const char* text) {
            return text ? QVariant(QString::fromLatin1(text)) : QVariant();
        };
        for (const Eeo& row : rows) {
            values << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?)");
            // The id is passed twice, once for IDNumber and once for QueryID, to match the eight
            // placeholders.
            params << orNull(row.id) << orNull(row.id) << orNull(row.active) << orNull(row.category)
                   << orNull(row.sex) << orNull(row.race) << orNull(row.male) << orNull(row.female);
        }
        program.exec(QStringLiteral("INSERT INTO EEOC (IDNumber, QueryID, Active, Categories, Sex, "
                                    "Race, Male, Female) VALUES ") +
                         values.join(QLatin1Char(',')),
                     params);
    }
    // eeoc is set only here, after the login, from the workspace's EEOC tab.
    void start() {
        startLoggedIn();
        eeoc = &ws->tab<EeocTab>();
    }
    // The user's choice of the tab, so its loading step runs (again).
    void chooseEeoc() {
        // Choosing the tab that is already shown would not count as a change, so the tab switches
        // to Employee first and the next choice re-runs the loading step.
        if (isShown(kEeocTab))
            chooseTab(kEmployeeTab);
        chooseTab(kEeocTab);
    }
    // Checks that the choice took, so a test fails at the choice itself and not later at a stored
    // value.
    void choose(RadioGroup* group, int index) {
        Clerk::choose(group, index);
        QCOMPARE(group->itemIndex(), index);
    }
    // Messages are cleared first, so p.texts() afterwards holds only what this click produced.
    void update() {
        program.messages.clear();
        click(eeoc->UpdateEEOC);
    }
    // The column name is spliced into the SQL text, and only fixed names are passed; the id is a
    // bound parameter. The default id is the Program's one employee.
    QVariant stored(const QString& column, const QString& id = QStringLiteral("1001")) {
        return program.scalar(QStringLiteral("SELECT %1 FROM EEOC WHERE IDNumber = ?").arg(column),
                              {id});
    }

    // True when SQLite answers the last SQL of the query through an index.
    bool usesIndex(Dataset& query) {
        // On a server the check is skipped and counts as passed.
        if (TestProgram::onServer())
            return true; // the plan asked for is SQLite's
        // A separate dataset on the same connection, so the checked query keeps its SQL and its
        // open state.
        Dataset plan(ws->connection, QStringLiteral("Plan"));
        plan.setSql(QStringLiteral("EXPLAIN QUERY PLAN ") + query.sql());
        // The plan statement needs every named parameter bound. Only :cat and :act are bound, and
        // only when the SQL names them; any value serves because only the plan is read.
        for (const QString& name : {QStringLiteral("cat"), QStringLiteral("act")})
            if (query.sql().contains(QLatin1Char(':') + name))
                plan.setParam(name, QStringLiteral("x"));
        plan.open();
        QString steps;
        // Collects the detail text of each plan step, ending each one with ';'.
        for (; !plan.eof(); plan.next())
            steps += plan.field(QStringLiteral("detail")) + QLatin1Char(';');
        // On a miss the SQL and its plan are logged, so the failing QVERIFY can be read against
        // them.
        if (!steps.contains(QLatin1String("USING COVERING INDEX")) &&
            !steps.contains(QLatin1String("USING INDEX")))
            qWarning("%s: %s", qPrintable(query.sql()), qPrintable(steps));
        // Both phrases are searched because "USING COVERING INDEX" does not contain "USING INDEX"
        // as a substring.
        return steps.contains(QLatin1String("USING COVERING INDEX")) ||
               steps.contains(QLatin1String("USING INDEX"));
    }

    EeocTab* eeoc = nullptr;
};

// Column titles as the grid shows them.
QStringList titlesOf(DataGrid* grid) {
    return Clerk::gridTitles(grid);
}

// Every row, its cells joined with "|", sorted.
QStringList rowsOf(DataGrid* grid) {
    // Fetches everything first, so rows the grid has not loaded yet are included.
    Clerk::fetchAll(grid);
    QStringList rows;
    for (const QStringList& cells : Clerk::gridRows(grid))
        rows << cells.join(QLatin1Char('|'));
    // Sorting makes the comparisons independent of the order in which the query returns rows.
    rows.sort();
    return rows;
}

} // namespace

// Each slot builds its own Program and database, so no state carries from one test to the next.
class EeocTabTest : public QObject {
    Q_OBJECT

private slots:
    void startState();
    void categoryMapping_data();
    void categoryMapping();
    void raceMapping_data();
    void raceMapping();
    void raceGroupsExclusive_data();
    void raceGroupsExclusive();
    void loadingStep_data();
    void loadingStep();
    void activeMark_data();
    void activeMark();
    void firstUpdateCreatesTheRecord();
    void updateKeepsWhatIsNotChosen();
    void nonNumericIdWritesNothing();
    void updateIsGuardedByTheShownRecord_data();
    void updateIsGuardedByTheShownRecord();
    void categoryCount_data();
    void categoryCount();
    void raceCount_data();
    void raceCount();
    void countPanels();
    void eeocFormGrid();
    void eeo1OnReportsTab();
};

// Checks the tab before the clerk uses it: it is page 4, the name label still holds its design
// text, all seven radio groups have no choice, and the side panels are hidden while their show
// buttons are visible.
void EeocTabTest::startState() {
    Program p;
    p.start();
    EeocTab* e = p.eeoc;
    QCOMPARE(p.main->PageControl1->tabText(4), QStringLiteral("EEOC"));
    QCOMPARE(e->EEOCNAME->text(), QStringLiteral("EEOCNAME"));
    QCOMPARE(e->UpdateEEOC->text(), QStringLiteral("Update Record For:"));
    // The form grid is bound to workspace query 7, the same dataset that the counts and the
    // usesIndex checks read.
    QCOMPARE(e->DBGrid5->dataset(), &p.ws->query(7));
    for (RadioGroup* group : {e->RadioGroup5, e->RadioGroup6, e->RadioGroup7, e->RadioGroup8,
                              e->RadioGroup9, e->RadioGroup10, e->RadioGroup11})
        QCOMPARE(group->itemIndex(), -1);
    QCOMPARE(e->RadioGroup8->itemText(0), QStringLiteral("True"));
    QCOMPARE(e->RadioGroup8->itemText(1), QStringLiteral("False"));
    // The page is shown before the visibility checks, since a widget on a page that is not shown
    // never counts as visible.
    p.main->PageControl1->showPage(e);
    for (QWidget* hidden : QList<QWidget*>{e->CatgPanel, e->RacePanel, e->EEOCCalc})
        QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
    for (QWidget* shown : QList<QWidget*>{e->ShowCatgPanel, e->ShowRacePanel, e->EEOCForm})
        QVERIFY2(shown->isVisible(), qPrintable(shown->objectName()));
}

// One row for each item of the category groups, in item order: the index, the caption and the text
// an update stores. Each row is named by the stored text.
void EeocTabTest::categoryMapping_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("stored");
    const QList<QPair<QString, QString>> mapping = {
        {"Executive/Senior Level Officials and Managers", "Senior Level Manager"},
        {"First/Mid-Level Officials and Managers", "First Level Manager"},
        {"Professionals", "Professional"},
        {"Technicians", "Technician"},
        {"Sales Workers", "Sales Worker"},
        {"Admin Support Workers", "Admin Support"},
        {"Craft Workers", "Craft Worker"},
        {"Operatives", "Operative"},
        {"Laborers & Helpers", "Laborer"},
        {"Service Workers", "Service Worker"}};
    // The row index is the item index; for example, item 8, "Laborers & Helpers", stores
    // "Laborer".
    for (int item = 0; item < mapping.size(); ++item)
        QTest::addRow("%s", qPrintable(mapping[item].second))
            << item << mapping[item].first << mapping[item].second;
}

// For each category, the form (RadioGroup5) and the count (RadioGroup9) show the same caption.
// Choosing it and updating stores the short text, the loading step turns that text back into the
// item, and the count finds the record by the same text.
void EeocTabTest::categoryMapping() {
    QFETCH(int, item);
    QFETCH(QString, caption);
    QFETCH(QString, stored);
    Program p;
    p.start();
    p.chooseEeoc();
    EeocTab* e = p.eeoc;
    QCOMPARE(e->RadioGroup5->itemText(item), caption);
    QCOMPARE(e->RadioGroup9->itemText(item), caption);
    // Shown as written: a button shows "&&" as "&" and drops a lone "&" that marks a shortcut.
    QString shown;
    const QString text = child<QRadioButton>(e->RadioGroup5, caption)->text();
    // Turns the button text into what the user sees: a "&&" pair is kept as one "&", so "Laborers
    // && Helpers" compares equal to "Laborers & Helpers".
    for (int i = 0; i < text.size(); ++i)
        if (text[i] != u'&' || (i + 1 < text.size() && text[++i] == u'&'))
            shown += text[i];
    QCOMPARE(shown, caption);

    p.choose(e->RadioGroup5, item);
    p.update();
    QCOMPARE(p.texts(), QStringList{kUpdated});
    QCOMPARE(p.stored(QStringLiteral("Categories")).toString(), stored);

    // Shown again, the tab chooses the item from the stored text.
    e->RadioGroup5->setItemIndex(item == 0 ? 1 : 0);
    p.chooseEeoc();
    QCOMPARE(e->RadioGroup5->itemIndex(), item);

    // The category count takes the same stored text.
    p.click(e->ShowCatgPanel);
    // The count is 1 because this database holds only 1001's record, which was just stored with
    // this category and marked Active.
    p.choose(e->RadioGroup9, item);
    p.program.messages.clear();
    p.click(e->CalcCategory);
    QCOMPARE(p.texts(), QStringList{QStringLiteral("Number Of Active ") + stored +
                                    QStringLiteral("'s Are 1")});
}

// One row for each race item, in the order shared by RadioGroup6, 7, 10 and 11. The captions are
// compared exactly as they are listed.
void EeocTabTest::raceMapping_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("stored");
    const QList<QPair<QString, QString>> mapping = {
        {"Hispanic or Latino", "Hispanic-Latino"},
        {"White", "White"},
        {"Black/African American", "Black-African American"},
        {"Native Hawaiian or Islander", "Native Hawaiian-Islander"},
        {"Asian", "Asian"},
        {"American Indian or Native Alasksan", "American Indian-Native Alaskan"},
        {"Two or more Races", "Two or More Races"}};
    for (int item = 0; item < mapping.size(); ++item)
        QTest::addRow("%s", qPrintable(mapping[item].second))
            << item << mapping[item].first << mapping[item].second;
}

// RadioGroup6 and 7 are the form's male and female race groups, and 10 and 11 are the count's.
// Each race is stored as a man's and then as a woman's on the same record, so the second pass
// rewrites the row that the first one made.
void EeocTabTest::raceMapping() {
    QFETCH(int, item);
    QFETCH(QString, caption);
    QFETCH(QString, stored);
    Program p;
    p.start();
    p.chooseEeoc();
    EeocTab* e = p.eeoc;
    for (RadioGroup* group : {e->RadioGroup6, e->RadioGroup7, e->RadioGroup10, e->RadioGroup11})
        QCOMPARE(group->itemText(item), caption);

    // First as a man's race, then as a woman's: the sex follows the group.
    const QList<QPair<RadioGroup*, QString>> groups = {{e->RadioGroup6, "Male"},
                                                       {e->RadioGroup7, "Female"}};
    // Both passes share one Program; the second update overwrites Sex, Race, Male and Female from
    // the first.
    for (const auto& [group, sex] : groups) {
        p.choose(group, item);
        p.update();
        QCOMPARE(p.texts(), QStringList{kUpdated});
        QCOMPARE(p.stored(QStringLiteral("Sex")).toString(), sex);
        QCOMPARE(p.stored(QStringLiteral("Race")).toString(), stored);
        // The race goes into the column of the chosen sex and "NA" into the other, for example a
        // woman's Asian gives Male "NA" and Female "Asian".
        const bool male = group == e->RadioGroup6;
        QCOMPARE(p.stored(QStringLiteral("Male")).toString(), male ? stored : QStringLiteral("NA"));
        QCOMPARE(p.stored(QStringLiteral("Female")).toString(),
                 male ? QStringLiteral("NA") : stored);

        // Clearing the group before the reload shows that the loading step restores the choice in
        // the right group and leaves the other at -1.
        group->setItemIndex(-1);
        p.chooseEeoc();
        QCOMPARE(e->RadioGroup6->itemIndex(), male ? item : -1);
        QCOMPARE(e->RadioGroup7->itemIndex(), male ? -1 : item);

        // The race count reads the same stored text, in both sexes.
        p.click(e->ShowRacePanel);
        // Either count group reports both sexes, men first: after the first pass the record is a
        // man's (1 and 0), after the second a woman's (0 and 1).
        p.choose(male ? e->RadioGroup10 : e->RadioGroup11, item);
        p.program.messages.clear();
        p.click(e->RaceCalculate);
        QCOMPARE(
            p.texts(),
            (QStringList{
                QStringLiteral("Number Of Active Male %1's Are %2").arg(stored, male ? "1" : "0"),
                QStringLiteral("Number Of Active Female %1's Are %2")
                    .arg(stored, male ? "0" : "1")}));
    }
}

// Each row names a male and a female race group by object name, first the form's pair and then the
// count's.
void EeocTabTest::raceGroupsExclusive_data() {
    QTest::addColumn<QString>("male");
    QTest::addColumn<QString>("female");
    QTest::newRow("form") << "RadioGroup6"
                          << "RadioGroup7";
    QTest::newRow("race count") << "RadioGroup10"
                                << "RadioGroup11";
}

// Choosing in one group of a pair clears the other, in both directions, and shows no message.
// Items 1, 4 and 6 are White, Asian and Two or More Races.
void EeocTabTest::raceGroupsExclusive() {
    QFETCH(QString, male);
    QFETCH(QString, female);
    Program p;
    p.start();
    p.chooseEeoc();
    // The race panel is shown so that the count groups can be chosen. The form groups are on the
    // tab itself.
    p.click(p.eeoc->ShowRacePanel);
    auto* men = child<RadioGroup>(p.eeoc, male);
    auto* women = child<RadioGroup>(p.eeoc, female);
    p.choose(men, 1);
    QCOMPARE(women->itemIndex(), -1);
    p.choose(women, 4);
    QCOMPARE(men->itemIndex(), -1);
    p.choose(men, 6);
    QCOMPARE(women->itemIndex(), -1);
    QCOMPARE(p.texts(), QStringList());
}

// hasRecord says whether 1001 has an EEOC row, made from the three texts with an empty text
// written as NULL. The last three columns are the items the loading step leaves in the category,
// male race and female race groups.
void EeocTabTest::loadingStep_data() {
    QTest::addColumn<bool>("hasRecord");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("male");
    QTest::addColumn<QString>("female");
    QTest::addColumn<int>("categoryItem");
    QTest::addColumn<int>("maleItem");
    QTest::addColumn<int>("femaleItem");
    // Before the tab is shown the form holds category 3 and male race 1.
    QTest::newRow("no record clears") << false << ""
                                      << ""
                                      << "" << -1 << -1 << -1;
    QTest::newRow("empty texts clear") << true << ""
                                       << ""
                                       << "" << -1 << -1 << -1;
    // "NA" matches no race, so both race groups are cleared while "Laborer" still chooses item 8.
    QTest::newRow("NA clears") << true << "Laborer"
                               << "NA"
                               << "NA" << 8 << -1 << -1;
    QTest::newRow("a woman") << true << "Sales Worker"
                             << "NA"
                             << "Asian" << 4 << -1 << 4;
    QTest::newRow("a man") << true << "Operative"
                           << "White"
                           << "NA" << 7 << 1 << -1;
    // When both race columns hold a race, the female group is chosen and the male group is
    // cleared.
    QTest::newRow("both groups: the female one wins") << true << "Technician"
                                                      << "White"
                                                      << "Asian" << 3 << -1 << 4;
    // Texts that match no item leave the earlier choices, 3 and 1, as they were rather than
    // clearing them.
    QTest::newRow("unknown texts leave the choices") << true << "Manager"
                                                     << "Purple"
                                                     << "NA" << 3 << 1 << -1;
}

void EeocTabTest::loadingStep() {
    QFETCH(bool, hasRecord);
    QFETCH(QString, category);
    QFETCH(QString, male);
    QFETCH(QString, female);
    QFETCH(int, categoryItem);
    QFETCH(int, maleItem);
    QFETCH(int, femaleItem);
    Program p;
    // Empty texts become NULL, so "empty texts clear" tests NULL columns, not empty strings.
    if (hasRecord)
        p.program.exec(QStringLiteral("INSERT INTO EEOC (IDNumber, Categories, Male, Female) "
                                      "VALUES ('1001', ?, ?, ?)"),
                       {category.isEmpty() ? QVariant() : QVariant(category),
                        male.isEmpty() ? QVariant() : QVariant(male),
                        female.isEmpty() ? QVariant() : QVariant(female)});
    // Another employee's record must not be read for 1001.
    p.program.exec(QStringLiteral("INSERT INTO EEOC (IDNumber, Categories, Male, Female) "
                                  "VALUES ('10011', 'Laborer', 'Asian', 'NA')"));
    p.start();
    EeocTab* e = p.eeoc;
    // Preset choices that each case either clears, replaces or keeps.
    e->RadioGroup5->setItemIndex(3);
    e->RadioGroup6->setItemIndex(1);
    // A stray value in the id box shows that the loading step writes 1001 into it.
    p.ws->idBox(2)->setText(QStringLiteral("x"));
    p.chooseEeoc();
    // No case shows a message, including the ones where 1001 has no record.
    QCOMPARE(p.texts(), QStringList());
    // The name is compared with its exact spacing, the double space and the trailing one included.
    QCOMPARE(e->EEOCNAME->text(), QStringLiteral("Ann  Lee "));
    QCOMPARE(e->Tab4ID->text(), QStringLiteral("1001"));
    QCOMPARE(p.ws->idBox(2)->text(), QStringLiteral("1001"));
    QCOMPARE(e->RadioGroup5->itemIndex(), categoryItem);
    QCOMPARE(e->RadioGroup6->itemIndex(), maleItem);
    QCOMPARE(e->RadioGroup7->itemIndex(), femaleItem);
}

// The shown choice follows the employee's status, not the stored mark: "Active" shows True (0),
// and every other status shows False (1). The stored text afterwards is "Active" for True and
// "False" for False or for no choice. A chosen value of -2 keeps the loaded choice.
void EeocTabTest::activeMark_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("storedBefore");
    QTest::addColumn<int>("shown");  // the choice after the loading step
    QTest::addColumn<int>("chosen"); // the user's choice before the update; -2: none made
    QTest::addColumn<QString>("storedAfter");
    QTest::newRow("active status shows True") << "Active"
                                              << "False" << 0 << -2 << "Active";
    QTest::newRow("InActive status shows False") << "InActive"
                                                 << "Active" << 1 << -2 << "False";
    QTest::newRow("part time shows False") << "PartTime"
                                           << "Active" << 1 << -2 << "False";
    QTest::newRow("False chosen") << "Active"
                                  << "Active" << 0 << 1 << "False";
    QTest::newRow("True chosen") << "Retired"
                                 << "False" << 1 << 0 << "Active";
    QTest::newRow("no choice") << "Active"
                               << "Active" << 0 << -1 << "False";
}

void EeocTabTest::activeMark() {
    QFETCH(QString, status);
    QFETCH(QString, storedBefore);
    QFETCH(int, shown);
    QFETCH(int, chosen);
    QFETCH(QString, storedAfter);
    // The status goes to the employee record, which the loading step reads for the True/False
    // choice.
    Program p(status);
    p.program.exec(
        QStringLiteral("INSERT INTO EEOC (IDNumber, Active, Male, Female) VALUES ('1001', ?, "
                       "'NA', 'NA')"),
        {storedBefore});
    p.start();
    p.chooseEeoc();
    QCOMPARE(p.eeoc->RadioGroup8->itemIndex(), shown);
    // -2 keeps the loading step's choice, and -1 clears the group directly instead of through a
    // click.
    if (chosen >= 0)
        p.choose(p.eeoc->RadioGroup8, chosen);
    else if (chosen == -1)
        p.eeoc->RadioGroup8->setItemIndex(-1);
    p.update();
    QCOMPARE(p.texts(), QStringList{kUpdated});
    QCOMPARE(p.stored(QStringLiteral("Active")).toString(), storedAfter);
}

// 1001 has no EEOC row at first. The first update inserts one with QueryID as the text "1001",
// Counter as the integer 1001 and Active set from the employee's status. Item 2 is Professional
// and male item 1 is White.
void EeocTabTest::firstUpdateCreatesTheRecord() {
    Program p;
    p.start();
    p.chooseEeoc();
    EeocTab* e = p.eeoc;
    p.choose(e->RadioGroup5, 2);
    p.choose(e->RadioGroup6, 1);
    p.update();
    QCOMPARE(p.texts(), QStringList{kUpdated});
    QCOMPARE(p.program.scalar(QStringLiteral("SELECT COUNT(*) FROM EEOC")).toInt(), 1);
    QCOMPARE(p.stored(QStringLiteral("QueryID")), QVariant(QStringLiteral("1001")));
    QCOMPARE(p.stored(QStringLiteral("Counter")), QVariant(qint64(1001)));
    QCOMPARE(p.stored(QStringLiteral("Active")), QVariant(QStringLiteral("Active")));

    // The second update changes that row.
    p.choose(e->RadioGroup7, 4);
    p.update();
    QCOMPARE(p.program.scalar(QStringLiteral("SELECT COUNT(*) FROM EEOC")).toInt(), 1);
    QCOMPARE(p.stored(QStringLiteral("Female")), QVariant(QStringLiteral("Asian")));
    QCOMPARE(p.stored(QStringLiteral("Male")), QVariant(QStringLiteral("NA")));
    QCOMPARE(p.stored(QStringLiteral("Categories")), QVariant(QStringLiteral("Professional")));
}

// With no category item matching "Manager" and no race in either group, nothing is chosen. The
// update then keeps the stored Categories, Sex and Race and still writes only the one row.
void EeocTabTest::updateKeepsWhatIsNotChosen() {
    Program p;
    // A category the list does not know and no race in either group.
    p.program.exec(QStringLiteral("INSERT INTO EEOC (IDNumber, QueryID, Counter, Active, "
                                  "Categories, Sex, Race, Male, Female) VALUES ('1001', '1001', "
                                  "1001, 'Active', 'Manager', 'Female', 'Asian', 'NA', 'NA')"));
    p.start();
    p.chooseEeoc();
    QCOMPARE(p.eeoc->RadioGroup5->itemIndex(), -1);
    p.update();
    QCOMPARE(p.texts(), QStringList{kUpdated});
    QCOMPARE(p.stored(QStringLiteral("Categories")), QVariant(QStringLiteral("Manager")));
    QCOMPARE(p.stored(QStringLiteral("Sex")), QVariant(QStringLiteral("Female")));
    QCOMPARE(p.stored(QStringLiteral("Race")), QVariant(QStringLiteral("Asian")));
    QCOMPARE(p.stored(QStringLiteral("Male")), QVariant(QStringLiteral("NA")));
    QCOMPARE(p.stored(QStringLiteral("Female")), QVariant(QStringLiteral("NA")));
    QCOMPARE(p.program.scalar(QStringLiteral("SELECT COUNT(*) FROM EEOC")).toInt(), 1);
}

// An id that is not a whole number cannot fill the integer Counter. The update reports the
// conversion's error as the only message and writes no row.
void EeocTabTest::nonNumericIdWritesNothing() {
    Program p(QStringLiteral("Active"), QStringLiteral("A17"));
    p.start();
    p.chooseEeoc();
    p.choose(p.eeoc->RadioGroup5, 0);
    p.update();
    QCOMPARE(p.program.messages.errors(),
             QStringList{QStringLiteral("\"A17\" is an invalid integer")});
    QCOMPARE(p.texts().size(), 1);
    QCOMPARE(p.program.scalar(QStringLiteral("SELECT COUNT(*) FROM EEOC")).toInt(), 0);
    // Nothing stays pending: a later good update of another employee writes only that one.
    QVERIFY(!p.ws->query(7).hasPendingUpdates());
}

// 1001's record, if any, is Laborer for a White man. The meanwhile SQL runs after the form has
// loaded. Every clerk then chooses Asian under "Female", and stored lists the table's rows
// afterwards.
void EeocTabTest::updateIsGuardedByTheShownRecord_data() {
    QTest::addColumn<bool>("hasRecord"); // 1001: Laborer, a White man
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("category"); // the clerk's choice; -1 leaves the shown one
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("stored"); // Categories|Male|Female|Sex|Race afterwards
    const QString otherCategory = QStringLiteral("UPDATE EEOC SET Categories = 'Technician'");
    // Every clerk chooses Asian under "Female" too.
    QTest::newRow("the category changed meanwhile")
        << true << otherCategory << 2 << true << "Technician|White|NA|Male|White";
    QTest::newRow("another field")
        << true << otherCategory << -1 << false << "Technician|NA|Asian|Female|Asian";
    QTest::newRow("the record removed meanwhile") << true << "DELETE FROM EEOC" << -1 << true << "";
    // The form showed no record, so the update would overwrite one that was made meanwhile; it is
    // refused and the new row keeps NULL Sex and Race.
    QTest::newRow("a record made meanwhile")
        << false
        << "INSERT INTO EEOC (IDNumber, Categories, Male, Female) VALUES ('1001', 'Technician', "
           "'White', 'NA')"
        << -1 << true << "Technician|White|NA||";
}

// Another desk changes the record the form shows (or makes or removes it) before the clerk
// updates it: an update that would overwrite that change is refused whole; one of other fields
// is stored beside it. Shown again, the record takes the repeated change.
void EeocTabTest::updateIsGuardedByTheShownRecord() {
    QFETCH(bool, hasRecord);
    QFETCH(QString, meanwhile);
    QFETCH(int, category);
    QFETCH(bool, refused);
    QFETCH(QString, stored);
    Program p;
    if (hasRecord)
        p.addEeoc({{"1001", "Active", "Laborer", "Male", "White", "White", "NA"}});
    // Each row's five columns joined by '|' with NULL shown as empty, and the rows joined by ';';
    // an empty table gives "".
    const auto records = [&] {
        return p.program.joined(
            QStringLiteral("SELECT COALESCE(Categories, '') || '|' || COALESCE(Male, '') || '|' "
                           "|| COALESCE(Female, '') || '|' || COALESCE(Sex, '') || '|' || "
                           "COALESCE(Race, '') FROM EEOC"),
            QStringLiteral(";"));
    };
    p.start();
    p.chooseEeoc();
    EeocTab* e = p.eeoc;
    p.program.exec(meanwhile);
    // As after any write of this desk meanwhile: its lists closed, a read sees the file as it
    // is now (as on a server always), not as it was when they were opened.
    p.ws->commit();
    if (category >= 0)
        p.choose(e->RadioGroup5, category);
    // Asian under "Female", which also sets Male to "NA" in the update.
    p.choose(e->RadioGroup7, 4);
    p.update();
    QCOMPARE(records(), stored);
    if (!refused) {
        QCOMPARE(p.texts(), QStringList{kUpdated});
        return;
    }
    // A refusal shows one message, the connection's changed-meanwhile text, and reports it as an
    // error.
    QCOMPARE(p.texts(), QStringList{p.ws->connection.changedMeanwhileMessage()});
    QCOMPARE(p.program.messages.errors(), p.texts());

    // After a reload the same choice succeeds, even where the record was removed: one row ends up
    // holding Female "Asian".
    p.chooseEeoc();
    p.choose(e->RadioGroup7, 4);
    p.update();
    QCOMPARE(p.texts(), QStringList{kUpdated});
    QCOMPARE(p.program.scalar(QStringLiteral("SELECT COUNT(*) FROM EEOC")).toInt(), 1);
    QCOMPARE(p.stored(QStringLiteral("Female")), QVariant(QStringLiteral("Asian")));
}

// item is the index in RadioGroup9. Laborer counts 4: 2001 to 2004 are active, 2009 is "False",
// and 2010's "active" does not count, so the mark must equal "Active" exactly. Technician has only
// 2005, which is inactive, and Professional has 2008.
void EeocTabTest::categoryCount_data() {
    QTest::addColumn<int>("item"); // -1: none chosen
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QString>("message");
    QTest::newRow("Laborer") << 8 << false << "Number Of Active Laborer's Are 4";
    QTest::newRow("only inactive records") << 3 << false << "Number Of Active Technician's Are 0";
    QTest::newRow("Professional") << 2 << false << "Number Of Active Professional's Are 1";
    QTest::newRow("none chosen") << -1 << false << "No Category Selected";
    QTest::newRow("after Reset") << 8 << true << "No Category Selected";
}

void EeocTabTest::categoryCount() {
    QFETCH(int, item);
    QFETCH(bool, reset);
    QFETCH(QString, message);
    Program p;
    p.addEeoc(QList<Eeo>(std::begin(kWorkforce), std::end(kWorkforce)));
    // One more Laborer whose Active mark is not exactly "Active".
    p.addEeoc({{"2010", "active", "Laborer", "Male", "White", "White", "NA"}});
    p.start();
    p.chooseEeoc();
    p.click(p.eeoc->ShowCatgPanel);
    if (item >= 0)
        p.choose(p.eeoc->RadioGroup9, item);
    // Reset clears RadioGroup9, so the count finds no category chosen.
    if (reset)
        p.click(p.eeoc->ClearRadioGrp9);
    p.program.messages.clear();
    p.click(p.eeoc->CalcCategory);
    QCOMPARE(p.texts(), QStringList{message});
    // The index check runs only when a count ran its query, that is, when a category was chosen
    // and kept.
    if (item >= 0 && !reset)
        QVERIFY(p.usesIndex(p.ws->query(7)));
}

// group is the object name of the count group. Asian counts 2003 and not the inactive 2009; White
// counts 2001 and 2002; Hispanic-Latino has only the inactive 2005. Reset on the male group clears
// both groups.
void EeocTabTest::raceCount_data() {
    QTest::addColumn<QString>("group"); // empty: none chosen
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("Asian, chosen under Female")
        << "RadioGroup11" << 4 << false
        << QStringList{"Number Of Active Male Asian's Are 0",
                       "Number Of Active Female Asian's Are 1"};
    QTest::newRow("White, chosen under Male")
        << "RadioGroup10" << 1 << false
        << QStringList{"Number Of Active Male White's Are 2",
                       "Number Of Active Female White's Are 0"};
    QTest::newRow("only inactive records")
        << "RadioGroup10" << 0 << false
        << QStringList{"Number Of Active Male Hispanic-Latino's Are 0",
                       "Number Of Active Female Hispanic-Latino's Are 0"};
    QTest::newRow("none chosen") << "" << -1 << false << QStringList{"No Category Selected"};
    QTest::newRow("Reset clears both groups")
        << "RadioGroup11" << 4 << true << QStringList{"No Category Selected"};
}

void EeocTabTest::raceCount() {
    QFETCH(QString, group);
    QFETCH(int, item);
    QFETCH(bool, reset);
    QFETCH(QStringList, messages);
    Program p;
    p.addEeoc(QList<Eeo>(std::begin(kWorkforce), std::end(kWorkforce)));
    p.start();
    p.chooseEeoc();
    p.click(p.eeoc->ShowRacePanel);
    if (!group.isEmpty())
        p.choose(child<RadioGroup>(p.eeoc, group), item);
    if (reset) {
        p.click(p.eeoc->ClearRadioGrp10);
        QCOMPARE(p.eeoc->RadioGroup10->itemIndex(), -1);
        QCOMPARE(p.eeoc->RadioGroup11->itemIndex(), -1);
    }
    p.program.messages.clear();
    p.click(p.eeoc->RaceCalculate);
    // Whichever group the race was chosen in, both sexes are reported, men first.
    QCOMPARE(p.texts(), messages);
    if (messages.size() == 2) // the last count, of women
        QVERIFY(p.usesIndex(p.ws->query(7)));
}

// The three side panels replace one another. BitBtn7 and the two close buttons hide them, and the
// buttons show no messages.
void EeocTabTest::countPanels() {
    Program p;
    p.addEeoc(QList<Eeo>(std::begin(kWorkforce), std::end(kWorkforce)));
    p.start();
    p.chooseEeoc();
    EeocTab* e = p.eeoc;
    auto shown = [e] {
        QStringList names;
        for (QWidget* panel : QList<QWidget*>{e->CatgPanel, e->RacePanel, e->EEOCCalc})
            if (panel->isVisible())
                names << panel->objectName();
        return names;
    };
    p.click(e->EEOCForm);
    QCOMPARE(shown(), QStringList{"EEOCCalc"});
    // Six rows: one for each category and race pair among the active fixture records, as
    // eeocFormGrid lists them.
    QCOMPARE(e->DBGrid5->model()->rowCount(), 6);
    p.click(e->ShowCatgPanel);
    QCOMPARE(shown(), QStringList{"CatgPanel"});
    // "Category Count" closed the form's query: the grid is empty until "EEOC Form" again.
    QVERIFY(!p.ws->query(7).isOpen());
    QCOMPARE(e->DBGrid5->model()->rowCount(), 0);
    p.click(e->ShowRacePanel);
    QCOMPARE(shown(), QStringList{"RacePanel"});
    p.click(e->EEOCForm);
    QCOMPARE(shown(), QStringList{"EEOCCalc"});
    p.click(e->BitBtn7);
    QCOMPARE(shown(), QStringList());
    p.click(e->ShowRacePanel);
    p.click(e->CloseRacePanel);
    p.click(e->ShowCatgPanel);
    p.click(e->CloseCatPanel);
    QCOMPARE(shown(), QStringList());
    QCOMPARE(p.texts(), QStringList());
}

// The form grid counts active records by category and race columns. For example, 2001 and 2002
// make "Laborer|White|NA|2"; 2005 and 2009 appear nowhere.
void EeocTabTest::eeocFormGrid() {
    Program p;
    p.addEeoc(QList<Eeo>(std::begin(kWorkforce), std::end(kWorkforce)));
    p.start();
    p.chooseEeoc();
    p.click(p.eeoc->EEOCForm);
    // SQLite titles a bare column reference as the table declares it.
    QCOMPARE(titlesOf(p.eeoc->DBGrid5),
             (QStringList{"Categories", "Male", "Female", "Employee_Count"}));
    QCOMPARE(rowsOf(p.eeoc->DBGrid5),
             (QStringList{"Laborer|NA|Asian|1", "Laborer|NA|Black-African American|1",
                          "Laborer|White|NA|2", "Operative|NA|Native Hawaiian-Islander|1",
                          "Operative|Two or More Races|NA|1",
                          "Professional|American Indian-Native Alaskan|NA|1"}));

    QVERIFY(p.usesIndex(p.ws->query(7)));

    // With no active records the grid is empty.
    p.run(QStringLiteral("UPDATE EEOC SET Active = 'False'"));
    // Clicking the button again re-runs the query, so the grid reads the marks just written.
    p.click(p.eeoc->EEOCForm);
    QCOMPARE(rowsOf(p.eeoc->DBGrid5), QStringList());
}

// The EEO-1 grid on Reports counts each category's active records by sex and race, with the total
// last. Laborer gives 2 women (2003, 2004), 2 men, 2 White, 1 Black, 1 Asian and a total of 4;
// Operative gives 1 Hawaiian and 1 multi-race out of 2.
void EeocTabTest::eeo1OnReportsTab() {
    Program p;
    p.addEeoc(QList<Eeo>(std::begin(kWorkforce), std::end(kWorkforce)));
    p.start();
    p.chooseTab(QStringLiteral("Reports"));
    auto& reports = p.ws->tab<ReportsTab>();
    // BitBtn11 is clicked before EEOCBtn here and again after the marks change.
    p.click(reports.BitBtn11);
    p.program.messages.clear();
    p.click(reports.EEOCBtn);
    QCOMPARE(p.texts(), QStringList{QStringLiteral("Reporting Active Employees Only")});
    QVERIFY(reports.DBGrid8->isVisible());
    QVERIFY(reports.CloseReportBtn->isVisible());
    QCOMPARE(titlesOf(reports.DBGrid8),
             (QStringList{"Categories", "Female_Count", "Male_Count", "Hispanic_Count",
                          "White_Count", "Black_Count", "Hawaiian_Count", "Asian_Count",
                          "NativeIndian_Count", "MutiRace_Count", "Total"}));
    QCOMPARE(rowsOf(reports.DBGrid8),
             (QStringList{"Laborer|2|2|0|2|1|0|1|0|0|4", "Operative|1|1|0|0|0|1|0|0|1|2",
                          "Professional|0|1|0|0|0|0|0|1|0|1"}));

    p.run(QStringLiteral("UPDATE EEOC SET Active = 'False'"));
    p.click(reports.BitBtn11);
    p.click(reports.EEOCBtn);
    // With no active records the grid still has its 11 titles, but no rows.
    QCOMPARE(titlesOf(reports.DBGrid8).size(), 11);
    QCOMPARE(rowsOf(reports.DBGrid8), QStringList());
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(EeocTabTest)
#include "tst_eeoctab.moc"
