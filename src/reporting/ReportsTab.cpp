#include "reporting/ReportsTab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ReportsTab::ReportsTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("Reports"), QStringLiteral("Reports"), parent) {
    auto* layout = new QVBoxLayout(this);
    auto* idRow = new QHBoxLayout;
    m_idBox = makeIdBox(QStringLiteral("Tab9ID"));
    idRow->addWidget(new QLabel(QStringLiteral("Employee ID"), this));
    idRow->addWidget(m_idBox);
    idRow->addStretch();
    layout->addLayout(idRow);
    layout->addStretch();
}
