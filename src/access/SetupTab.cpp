#include "access/SetupTab.h"

#include <QLabel>
#include <QVBoxLayout>

SetupTab::SetupTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("Setup"), QStringLiteral("Setup System"), parent) {
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Vardeen 4.02 Employee System - Setup"), this);
    QFont font = title->font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    layout->addStretch();
}
