/*
 * Base widget for a tab that keeps its caption and makes its read-only ID box, registering the box
 * with the workspace, which keeps it and its copy of the employee in step.
 */
#include "ui/TabPage.h"

#include "ui/Workspace.h"

#include <QLineEdit>

TabPage::TabPage(Workspace& workspace, const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_ws(workspace)
    , m_caption(caption) {
    setObjectName(name);
}

QLineEdit* TabPage::makeIdBox(int number) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("Tab%1ID").arg(number));
    box->setReadOnly(true);
    box->setMaximumWidth(110);
    box->setToolTip(QStringLiteral("Current employee"));
    m_ws.registerIdBox(box, number);
    return box;
}
