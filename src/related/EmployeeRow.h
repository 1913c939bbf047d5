#pragma once

#include <QDate>
#include <QString>

class Dataset;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

// What the loading steps of the employee-related tabs share.
namespace EmployeeRow {

// FirstName, MiddleName, LastName and Suffix with one space between each two.
QString fullName(const Dataset& row);
// "Today is <yyyy-mm-dd> ISO Format" and "Today is <mm/dd/yyyy> US Format".
QString todayIso(const QDate& today);
QString todayUs(const QDate& today);

// The line over a related tab's body: "ID Number:" and the ID box, "For:" and the employee's
// name in bold (a new label named `nameLabel`), and today's two labels (named `isoLabel` and
// `usLabel`) on the right. The new labels are returned through the pointers.
QHBoxLayout* headerRow(QWidget* parent, QLineEdit* idBox, const QString& nameLabel, QLabel*& name,
                       const QString& isoLabel, QLabel*& iso, const QString& usLabel, QLabel*& us);

} // namespace EmployeeRow
