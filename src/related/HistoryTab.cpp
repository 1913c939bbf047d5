#include "related/HistoryTab.h"

#include "employee/FieldChecks.h"
#include "ui/DateEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

HistoryTab::HistoryTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("History"), QStringLiteral("History"), parent) {
    auto* layout = new QVBoxLayout(this);
    auto* idRow = new QHBoxLayout;
    Tab6ID = makeIdBox(QStringLiteral("Tab6ID"));
    idRow->addWidget(new QLabel(QStringLiteral("Employee ID"), this));
    idRow->addWidget(Tab6ID);
    idRow->addStretch();
    layout->addLayout(idRow);

    PromoDate = new DateEdit(QStringLiteral("PromoDate"), DateEdit::Form::Iso, this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Date"), PromoDate);
    layout->addLayout(form);
    layout->addStretch();

    FieldChecks::checkIsoDateOnLeave(m_ws, PromoDate, FieldChecks::IsoWording::DateString);
}
