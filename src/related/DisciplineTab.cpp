#include "related/DisciplineTab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

DisciplineTab::DisciplineTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("Disipline"), QStringLiteral("Disipline"), parent) {
    auto* layout = new QVBoxLayout(this);
    auto* idRow = new QHBoxLayout;
    m_idBox = makeIdBox(QStringLiteral("Tab7ID"));
    idRow->addWidget(new QLabel(QStringLiteral("Employee ID"), this));
    idRow->addWidget(m_idBox);
    idRow->addStretch();
    layout->addLayout(idRow);
    layout->addStretch();
}
