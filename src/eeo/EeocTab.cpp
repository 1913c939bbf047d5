#include "eeo/EeocTab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

EeocTab::EeocTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("EEOC"), QStringLiteral("EEOC"), parent) {
    auto* layout = new QVBoxLayout(this);
    auto* idRow = new QHBoxLayout;
    Tab4ID = makeIdBox(QStringLiteral("Tab4ID"));
    idRow->addWidget(new QLabel(QStringLiteral("Employee ID"), this));
    idRow->addWidget(Tab4ID);
    idRow->addStretch();
    layout->addLayout(idRow);
    layout->addStretch();
}
