#pragma once

#include <QDate>
#include <QString>

class Dataset;

// What the loading steps of the employee-related tabs share.
namespace EmployeeRow {

// Opens `query` on the Employee rows whose IDNumber matches `id` literally, standing on the
// first; its fields read as empty text when none matches.
void open(Dataset& query, const QString& id);
// FirstName, MiddleName, LastName and Suffix with one space between each two.
QString fullName(const Dataset& row);
// "Today is <yyyy-mm-dd> ISO Format" and "Today is <mm/dd/yyyy> US Format".
QString todayIso(const QDate& today);
QString todayUs(const QDate& today);

} // namespace EmployeeRow
