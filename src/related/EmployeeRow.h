#pragma once

#include <QDate>
#include <QString>

class Dataset;
class QLabel;
class Workspace;

// What the loading steps of the related tabs share.
namespace EmployeeRow {

// Opens SQLQuery1 on the employee whose stored ID matches `id` literally (LIKE, so without
// regard to ASCII case). The first row is the employee's; with none, its fields read empty.
Dataset& read(Workspace& workspace, const QString& id);

// First, middle and last name and suffix with one space between each two.
QString fullName(const Dataset& row);

// "Today is <ISO date> ISO Format" and "Today is <US date> US Format".
void showToday(QLabel* iso, QLabel* us, const QDate& today);

} // namespace EmployeeRow
