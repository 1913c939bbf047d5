#include "ui/TabPage.h"

#include "ui/Workspace.h"

#include <QLineEdit>

TabPage::TabPage(Workspace& workspace, const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_ws(workspace)
    , m_caption(caption) {
    setObjectName(name);
}

QLineEdit* TabPage::makeIdBox(const QString& name) {
    auto* box = new QLineEdit(name, this);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setMaximumWidth(110);
    box->setToolTip(QStringLiteral("Current employee"));
    m_ws.registerIdBox(box);
    return box;
}
