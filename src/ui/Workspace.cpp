#include "ui/Workspace.h"

Workspace::Workspace(Environment& environment)
    : env(environment)
    , messages(*environment.messages)
    , clock(*environment.clock) {
    for (int i = 0; i < kQueryCount; ++i)
        m_queries[size_t(i)] =
            std::make_unique<Dataset>(connection, QStringLiteral("SQLQuery%1").arg(i + 1));
}

QLineEdit* Workspace::idBox(int number) const {
    QLineEdit* box = m_idBoxes.value(QStringLiteral("Tab%1ID").arg(number));
    Q_ASSERT(box);
    return box;
}

void Workspace::reopenEmployeeLists() {
    for (int number : {3, 4}) {
        Dataset& list = query(number);
        list.setSql(QStringLiteral("SELECT * FROM Employee")); // closes the list first
        list.open();
    }
}

void Workspace::setIds(const QString& id, std::initializer_list<int> boxes) {
    for (int number : boxes)
        idBox(number)->setText(id);
}
