#include "related/AttendanceTab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

AttendanceTab::AttendanceTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("Attendance"), QStringLiteral("Attendance"), parent) {
    auto* layout = new QVBoxLayout(this);
    auto* idRow = new QHBoxLayout;
    m_idBox = makeIdBox(QStringLiteral("Tab5ID"));
    idRow->addWidget(new QLabel(QStringLiteral("Employee ID"), this));
    idRow->addWidget(m_idBox);
    idRow->addStretch();
    layout->addLayout(idRow);
    layout->addStretch();
}
