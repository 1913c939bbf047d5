#include "related/DisciplineTab.h"

#include "employee/FieldChecks.h"
#include "ui/DateEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

DateEdit* isoDateBox(QWidget* parent, const QString& name, const QString& tip = QString()) {
    auto* box = new DateEdit(name, DateEdit::Form::Iso, parent);
    box->setToolTip(tip);
    return box;
}

} // namespace

DisciplineTab::DisciplineTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("Disipline"), QStringLiteral("Disipline"), parent) {
    auto* layout = new QVBoxLayout(this);
    auto* idRow = new QHBoxLayout;
    Tab7ID = makeIdBox(QStringLiteral("Tab7ID"));
    idRow->addWidget(new QLabel(QStringLiteral("Employee ID"), this));
    idRow->addWidget(Tab7ID);
    idRow->addStretch();
    layout->addLayout(idRow);

    DisiplineDate = isoDateBox(
        this, QStringLiteral("DisiplineDate"),
        QStringLiteral("For Instance: May 9 1955 may be entered 05/09/1955 or 5/9/1955"));
    StartDate = isoDateBox(this, QStringLiteral("StartDate"));
    EndDate = isoDateBox(this, QStringLiteral("EndDate"));
    EndDate->setMinimumDate(QDate(2020, 1, 1));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Violation Date"), DisiplineDate);
    form->addRow(QStringLiteral("Start Date"), StartDate);
    form->addRow(QStringLiteral("End Date"), EndDate);
    layout->addLayout(form);
    layout->addStretch();

    for (DateEdit* box : {DisiplineDate, StartDate, EndDate})
        FieldChecks::checkIsoDateOnLeave(m_ws, box, FieldChecks::IsoWording::DateString);
}
