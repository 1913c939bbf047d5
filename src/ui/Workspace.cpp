/*
 * Owns the main window's shared queries, all on one connection, binds each registered ID box both
 * ways to its copy of the current employee, and applies a new account to the connection before
 * running the account steps.
 */
#include "ui/Workspace.h"

Workspace::Workspace(Environment& environment)
    : env(environment)
    , messages(*environment.messages)
    , clock(*environment.clock) {
    for (int number = kFirstQuery; number <= kQueryCount; ++number)
        m_queries[size_t(number - kFirstQuery)] =
            std::make_unique<Dataset>(connection, QStringLiteral("SQLQuery%1").arg(number));
}

Dataset& Workspace::query(int number) {
    if (number < kFirstQuery || number > kQueryCount)
        throw std::out_of_range("no such query of the main window");
    return *m_queries[size_t(number - kFirstQuery)];
}

void Workspace::registerIdBox(QLineEdit* box, int number) {
    m_idBoxes.insert(number, box);
    box->setText(m_employee.idOn(number));
    // A change of the employee rewrites this box from its copy; an edit of the box writes only its
    // own numbered copy.
    QObject::connect(&m_employee, &CurrentEmployee::changed, box,
                     [this, box, number] { box->setText(m_employee.idOn(number)); });
    QObject::connect(box, &QLineEdit::textChanged, &m_employee,
                     [this, number](const QString& text) { m_employee.setId(text, {number}); });
}

void Workspace::reopenEmployeeLists() {
    // Queries 3 and 4 are the two employee lists.
    for (int number : {3, 4}) {
        Dataset& list = query(number);
        list.setSql(QStringLiteral("SELECT * FROM Employee")); // closes the list first
        list.open();
    }
}

void Workspace::setAccount(const Account& account) {
    m_account = account;
    // The connection gets the account's SSN sight before the steps run, so every step already
    // reads through the new setting.
    connection.setSsnSight(SealedSsn::Sight{account.dataKey, account.seesSsn});
    for (const auto& step : accountChanged)
        step();
}

bool Workspace::administratorOrRefuse(const QString& refusal) const {
    if (m_account.isAdministrator())
        return true;
    messages.inform(refusal);
    return false;
}
