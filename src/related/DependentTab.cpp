#include "related/DependentTab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

DependentTab::DependentTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("Dependent"), QStringLiteral("Dependent and Contact"),
              parent) {
    auto* layout = new QVBoxLayout(this);
    auto* idRow = new QHBoxLayout;
    m_idBox = makeIdBox(QStringLiteral("Tab3ID"));
    m_idNumberLabel = new QLabel(QStringLiteral("IDNumLabel"), this);
    m_idNumberLabel->setObjectName(QStringLiteral("IDNumLabel"));
    idRow->addWidget(new QLabel(QStringLiteral("Employee ID"), this));
    idRow->addWidget(m_idBox);
    idRow->addWidget(m_idNumberLabel);
    idRow->addStretch();
    layout->addLayout(idRow);
    layout->addStretch();
}

void DependentTab::setIdNumberLabel(const QString& text) { m_idNumberLabel->setText(text); }
