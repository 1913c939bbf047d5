#include "related/EmployeeRow.h"

#include "store/Dataset.h"
#include "store/DateText.h"
#include "store/LikeMatch.h"

namespace EmployeeRow {

void open(Dataset& query, const QString& id) {
    query.close();
    query.setSql(QStringLiteral("SELECT * FROM Employee WHERE IDNumber LIKE :id ESCAPE '\\'"));
    query.setParam(QStringLiteral("id"), likeLiteral(id));
    query.open();
}

QString fullName(const Dataset& row) {
    return row.field(QStringLiteral("FirstName")) + QLatin1Char(' ') +
           row.field(QStringLiteral("MiddleName")) + QLatin1Char(' ') +
           row.field(QStringLiteral("LastName")) + QLatin1Char(' ') +
           row.field(QStringLiteral("Suffix"));
}

QString todayIso(const QDate& today) {
    return QStringLiteral("Today is ") + DateText::isoForm(today) + QStringLiteral(" ISO Format");
}

QString todayUs(const QDate& today) {
    return QStringLiteral("Today is ") + DateText::usForm(today) + QStringLiteral(" US Format");
}

} // namespace EmployeeRow
