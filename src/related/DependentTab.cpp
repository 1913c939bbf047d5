#include "related/DependentTab.h"

#include "employee/FieldChecks.h"
#include "ui/DateEdit.h"
#include "ui/MaskedEdit.h"
#include "ui/ReadOnlyBox.h"
#include "ui/Workspace.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

MaskedEdit* phoneBox(QWidget* parent, const QString& name) {
    auto* box = new MaskedEdit(QStringLiteral("(000) 000-0000;1;_"), parent);
    box->setObjectName(name);
    return box;
}

} // namespace

DependentTab::DependentTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("Dependent"), QStringLiteral("Dependent and Contact"),
              parent) {
    auto* layout = new QVBoxLayout(this);
    auto* idRow = new QHBoxLayout;
    Tab3ID = makeIdBox(QStringLiteral("Tab3ID"));
    IDNumLabel = new QLabel(QStringLiteral("IDNumLabel"), this);
    IDNumLabel->setObjectName(QStringLiteral("IDNumLabel"));
    idRow->addWidget(new QLabel(QStringLiteral("Employee ID"), this));
    idRow->addWidget(Tab3ID);
    idRow->addWidget(IDNumLabel);
    idRow->addStretch();
    layout->addLayout(idRow);

    IDNumber1 = new ReadOnlyBox(this);
    IDNumber1->setObjectName(QStringLiteral("IDNumber1"));
    D_SSNum = new MaskedEdit(QStringLiteral("000-00-0000;1;_"), this);
    D_SSNum->setObjectName(QStringLiteral("D_SSNum"));
    D_SSNum->setReadOnly(true);
    ContactPhoneMask = phoneBox(this, QStringLiteral("ContactPhoneMask"));
    ContactPhoneMask2 = phoneBox(this, QStringLiteral("ContactPhoneMask2"));
    ContactBirthEdit = new DateEdit(QStringLiteral("ContactBirthEdit"), DateEdit::Form::Us, this);
    ContactBirthEdit->setToolTip(
        QStringLiteral("For Instance: May 9 1955 may be entered 05/09/1955 "));
    ContactBirthEdit->setMaxLength(10);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ID Number"), IDNumber1);
    form->addRow(QStringLiteral("SS#"), D_SSNum);
    form->addRow(QStringLiteral("Phone"), ContactPhoneMask);
    form->addRow(QStringLiteral("Phone 2"), ContactPhoneMask2);
    form->addRow(QStringLiteral("Birthdate"), ContactBirthEdit);
    layout->addLayout(form);
    layout->addStretch();

    // Both contact phones share the first phone's wording.
    FieldChecks::reportIncomplete(m_ws, ContactPhoneMask, FieldChecks::MaskPair::Phone1);
    FieldChecks::reportIncomplete(m_ws, ContactPhoneMask2, FieldChecks::MaskPair::Phone1);
    FieldChecks::reportIncomplete(m_ws, D_SSNum, FieldChecks::MaskPair::SocialSecurity);
    FieldChecks::noticeOnClick(m_ws, IDNumber1, FieldChecks::kReadOnlyNotice);
    FieldChecks::noticeOnClick(m_ws, D_SSNum, FieldChecks::kSecurityNotice);
}

void DependentTab::setIdNumberLabel(const QString& text) {
    IDNumLabel->setText(text);
}
