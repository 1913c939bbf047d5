/*
 * Shared text and layout helpers for the employee-related tabs: a full name built from an employee
 * row, today's date in ISO and US wording, and the header row with ID box, bold name and date
 * labels.
 */
#include "related/EmployeeRow.h"

#include "store/Dataset.h"
#include "store/DateText.h"
#include "ui/NamedControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace EmployeeRow {

// Empty parts keep their spaces: FirstName "Ann", MiddleName "", LastName "Lee", Suffix "" gives
// "Ann  Lee ".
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

// The labels are created empty here; the tab fills them in its loading step after receiving them
// through the reference pointers.
QHBoxLayout* headerRow(QWidget* parent, QLineEdit* idBox, const QString& nameLabel, QLabel*& name,
                       const QString& isoLabel, QLabel*& iso, const QString& usLabel, QLabel*& us) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("ID Number:"), parent));
    row->addWidget(idBox);
    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("For:"), parent));
    name = namedLabel(parent, nameLabel, QString());
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    row->addWidget(name);
    row->addStretch();
    iso = namedLabel(parent, isoLabel, QString());
    us = namedLabel(parent, usLabel, QString());
    row->addWidget(iso);
    row->addSpacing(16);
    row->addWidget(us);
    return row;
}

} // namespace EmployeeRow
