#include "related/EmployeeRow.h"

#include "store/Dataset.h"
#include "store/DateText.h"
#include "store/LikeMatch.h"
#include "ui/Workspace.h"

#include <QLabel>

namespace EmployeeRow {

Dataset& read(Workspace& workspace, const QString& id) {
    Dataset& row = workspace.query(1);
    row.close();
    row.setSql(QStringLiteral("SELECT * FROM Employee WHERE IDNumber LIKE :id ESCAPE '\\'"));
    row.setParam(QStringLiteral("id"), likeLiteral(id));
    row.open();
    return row;
}

QString fullName(const Dataset& row) {
    return QStringList{row.field(QStringLiteral("FirstName")),
                       row.field(QStringLiteral("MiddleName")),
                       row.field(QStringLiteral("LastName")), row.field(QStringLiteral("Suffix"))}
        .join(QLatin1Char(' '));
}

void showToday(QLabel* iso, QLabel* us, const QDate& today) {
    iso->setText(QStringLiteral("Today is ") + DateText::isoForm(today) +
                 QStringLiteral(" ISO Format"));
    us->setText(QStringLiteral("Today is ") + DateText::usForm(today) +
                QStringLiteral(" US Format"));
}

} // namespace EmployeeRow
