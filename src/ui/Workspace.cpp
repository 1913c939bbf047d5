#include "ui/Workspace.h"

Workspace::Workspace(Environment& environment)
    : env(environment)
    , messages(*environment.messages)
    , clock(*environment.clock) {
    for (int i = 0; i < kQueryCount; ++i)
        m_queries[size_t(i)] =
            std::make_unique<Dataset>(connection, QStringLiteral("SQLQuery%1").arg(i + 1));
}

void Workspace::registerIdBox(QLineEdit* box, int number) {
    m_idBoxes.insert(number, box);
    box->setText(m_employee.idOn(number));
    QObject::connect(&m_employee, &CurrentEmployee::changed, box,
                     [this, box, number] { box->setText(m_employee.idOn(number)); });
    QObject::connect(box, &QLineEdit::textChanged, &m_employee,
                     [this, number](const QString& text) { m_employee.setId(text, {number}); });
}

void Workspace::reopenEmployeeLists() {
    for (int number : {3, 4}) {
        Dataset& list = query(number);
        list.setSql(QStringLiteral("SELECT * FROM Employee")); // closes the list first
        list.open();
    }
}
