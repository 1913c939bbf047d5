#include "related/AttendanceTab.h"

#include "employee/FieldChecks.h"
#include "ui/DateEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

DateEdit* isoDateBox(QWidget* parent, const QString& name) {
    auto* box = new DateEdit(name, DateEdit::Form::Iso, parent);
    box->setToolTip(
        QStringLiteral("For Instance: May 9 1955 may be entered 05/09/1955 or 5/9/1955"));
    return box;
}

} // namespace

AttendanceTab::AttendanceTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("Attendance"), QStringLiteral("Attendance"), parent) {
    auto* layout = new QVBoxLayout(this);
    auto* idRow = new QHBoxLayout;
    Tab5ID = makeIdBox(QStringLiteral("Tab5ID"));
    idRow->addWidget(new QLabel(QStringLiteral("Employee ID"), this));
    idRow->addWidget(Tab5ID);
    idRow->addStretch();
    layout->addLayout(idRow);

    AttendanceDate1 = isoDateBox(this, QStringLiteral("AttendanceDate1"));
    AttendanceDate2 = isoDateBox(this, QStringLiteral("AttendanceDate2"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Date"), AttendanceDate1);
    form->addRow(QStringLiteral("Date"), AttendanceDate2);
    layout->addLayout(form);
    layout->addStretch();

    for (DateEdit* box : {AttendanceDate1, AttendanceDate2})
        FieldChecks::checkIsoDateOnLeave(m_ws, box, FieldChecks::IsoWording::DateEntered);
}
