#include "Actions.h"

#include "Session.h"

namespace {

using Button = RecordNavigator::Button;

const QString kAll = QStringLiteral("SELECT * FROM Employee");
// The employee the searches find: 11 rows, Last7777 and Last77770 to Last77779.
const QString kSearchTerm = QStringLiteral("Last7777");
const QString kFoundId = QStringLiteral("107777");

// Opening an employee list reads its first row.
RawQuery firstRowOfAll() {
    return {kAll, {}, 1};
}

RawQuery selectById(const QString& id) {
    return {QStringLiteral("SELECT * FROM Employee WHERE IDNumber LIKE ? ESCAPE '\\'"), {id}};
}

RawQuery employeeCount() {
    return {QStringLiteral("SELECT COUNT(*) FROM Employee"), {}};
}

// The navigator buttons of one tab, in an order that ends with Prior from Last and a refresh
// near the end of the list.
void addNavigator(QList<Action>& actions, const QString& tab, const QString& navigator,
                  int employees) {
    const auto press = [navigator](Button which) {
        return [navigator, which](Session& s, int) {
            s.navigate(navigator, which);
        };
    };
    actions.append({tab + QStringLiteral(": navigator First"), press(Button::First), {}});
    actions.append({tab + QStringLiteral(": navigator Next"), press(Button::Next), {}});
    actions.append({tab + QStringLiteral(": navigator Last"), press(Button::Last), {{kAll, {}}}});
    actions.append({tab + QStringLiteral(": navigator Prior"), press(Button::Prior), {}});
    actions.append({tab + QStringLiteral(": navigator Refresh"),
                    press(Button::Refresh),
                    {{kAll, {}, employees - 1}}});
}

QList<Action> makeActions(int employees) {
    QList<Action> a;
    a.append({QStringLiteral("start and log in"),
              [](Session& s, int) { s.startAndLogIn(); },
              {{QStringLiteral("SELECT count(*) FROM setup"), {}},
               {QStringLiteral("Select count (*) from employee"), {}},
               {QStringLiteral("Select UserName,UserPass From Setup"), {}, 1},
               firstRowOfAll(),
               firstRowOfAll(),
               {QStringLiteral("SELECT * FROM Employee ORDER BY RecordNum DESC LIMIT 1"), {}},
               {QStringLiteral("SELECT * FROM Employee ORDER BY RecordNum DESC LIMIT 1"), {}},
               {QStringLiteral("SELECT UserPass FROM setup WHERE IFNULL(UserName, '') = ?"),
                {QStringLiteral("admin")}}}});

    // The "Employee" tab: search, pick, select, navigator.
    a.append({QStringLiteral("Employee: record search by last name"),
              [](Session& s, int) {
                  s.click(QStringLiteral("Emp_Record_Search_Btn"));
                  s.chooseItem(QStringLiteral("RadioGroup3"), 0);
                  s.setText(QStringLiteral("MainSearch"), kSearchTerm);
                  s.click(QStringLiteral("EmployeeFind"));
              },
              {{QStringLiteral("SELECT FirstName, Lastname, IDNumber, SSNum FROM Employee "
                               "WHERE lastname LIKE ?"),
                {kSearchTerm + QLatin1Char('%')}}}});
    a.append({QStringLiteral("Employee: pick a found row"),
              [](Session& s, int) { s.clickGridRow(QStringLiteral("DBGrid2"), 0); },
              {}});
    a.append({QStringLiteral("Employee: select the picked row"),
              [](Session& s, int) { s.click(QStringLiteral("DBGrid2Select")); },
              {selectById(kFoundId), firstRowOfAll(), firstRowOfAll()}});
    addNavigator(a, QStringLiteral("Employee"), QStringLiteral("DBNavigator2"), employees);

    // "Add New or Edit": records search, pick, select, navigator, Get Last, Write Changes.
    // The Employee tab's navigator left the employee before the last one current.
    const QString beforeLast = QString::number(100000 + employees - 1);
    a.append(
        {QStringLiteral("Add New or Edit: loading step"),
         [](Session& s, int) { s.chooseTab(QStringLiteral("Add New or Edit")); },
         {employeeCount(),
          {QStringLiteral("SELECT * FROM Employee WHERE IDNumber = ? LIMIT 1"), {beforeLast}}}});
    a.append({QStringLiteral("Add New or Edit: records search by last name"),
              [](Session& s, int) {
                  s.click(QStringLiteral("Search"));
                  s.chooseItem(QStringLiteral("RadioGroup1"), 0);
                  s.setText(QStringLiteral("SearchEditBox"), kSearchTerm);
                  s.click(QStringLiteral("FindButton"));
              },
              {{QStringLiteral("SELECT FirstName, LastName AS Lastname, IDNumber, SSNum FROM "
                               "Employee WHERE LastName LIKE ?"),
                {kSearchTerm + QLatin1Char('%')}}}});
    a.append({QStringLiteral("Add New or Edit: pick a found row"),
              [](Session& s, int) { s.clickGridRow(QStringLiteral("DBGrid1"), 0); },
              {}});
    a.append({QStringLiteral("Add New or Edit: select the picked row"),
              [](Session& s, int) { s.click(QStringLiteral("EditRecordBtn")); },
              {selectById(kFoundId)}});
    addNavigator(a, QStringLiteral("Add New or Edit"), QStringLiteral("DBNavigator1"), employees);
    a.append({QStringLiteral("Add New or Edit: Get Last Employee Record"),
              [](Session& s, int) { s.click(QStringLiteral("Query")); },
              {employeeCount(),
               {QStringLiteral("SELECT * FROM Employee ORDER BY RecordNum DESC LIMIT 1"), {}}}});
    a.append({QStringLiteral("Add New or Edit: Write Changes"),
              [](Session& s, int run) {
                  // A text of its own each run, so every run writes.
                  s.setText(QStringLiteral("City"), QStringLiteral("Ames %1").arg(run));
                  s.click(QStringLiteral("Post"));
              },
              {{QStringLiteral("SELECT * FROM Employee WHERE RecordNum = ?"), {employees}},
               {QStringLiteral("UPDATE \"Employee\" SET \"City\" = ? WHERE rowid = ?"),
                {QStringLiteral("Ames"), employees}},
               firstRowOfAll(),
               firstRowOfAll()}});

    // Back to the "Employee" tab: Get Last made the last employee current.
    a.append({QStringLiteral("Employee: loading step"),
              [](Session& s, int) { s.chooseTab(QStringLiteral("Employee")); },
              {employeeCount(),
               {QStringLiteral("SELECT * FROM Employee WHERE IDNumber = ?"),
                {QString::number(100000 + employees)}},
               firstRowOfAll(),
               firstRowOfAll()}});
    return a;
}

} // namespace

QList<Action> benchActions(int employees) {
    return makeActions(employees);
}
