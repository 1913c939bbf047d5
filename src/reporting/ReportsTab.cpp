#include "reporting/ReportsTab.h"

#include "ui/DateEdit.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

DateEdit* dateBox(QWidget* parent, const QString& name, DateEdit::Form form, const QString& hint) {
    auto* box = new DateEdit(name, form, parent);
    box->setPlaceholderText(hint);
    return box;
}

} // namespace

ReportsTab::ReportsTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("Reports"), QStringLiteral("Reports"), parent) {
    auto* layout = new QVBoxLayout(this);
    auto* idRow = new QHBoxLayout;
    Tab9ID = makeIdBox(QStringLiteral("Tab9ID"));
    idRow->addWidget(new QLabel(QStringLiteral("Employee ID"), this));
    idRow->addWidget(Tab9ID);
    idRow->addStretch();
    layout->addLayout(idRow);

    // The period boxes are read by the reports themselves; leaving them checks nothing.
    const QString isoHint = QStringLiteral("YYYY-MM-DD");
    StartDate1 = dateBox(this, QStringLiteral("StartDate1"), DateEdit::Form::Iso, isoHint);
    EndDate1 = dateBox(this, QStringLiteral("EndDate1"), DateEdit::Form::Iso, isoHint);
    EndDate1->setMinimumDate(QDate(2020, 1, 1));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Start Date"), StartDate1);
    form->addRow(QStringLiteral("End Date"), EndDate1);
    layout->addLayout(form);

    DeathPanel = new QFrame(this);
    DeathPanel->setObjectName(QStringLiteral("DeathPanel"));
    DeathPanel->setFrameShape(QFrame::StyledPanel);
    DeathEdit1 = dateBox(DeathPanel, QStringLiteral("DeathEdit1"), DateEdit::Form::Us,
                         QStringLiteral("mm/dd/yyyy"));
    DeathEdit1->setToolTip(
        QStringLiteral("For Instance: May 9 1955 may be entered 05/09/1955 or 5/9/1955"));
    DeathEdit1->setMaxLength(10);
    auto* deathForm = new QFormLayout(DeathPanel);
    deathForm->addRow(QStringLiteral("Date Of Death"), DeathEdit1);
    DeathPanel->hide();
    layout->addWidget(DeathPanel);
    layout->addStretch();
}
