#pragma once

#include "ui/TabPage.h"

class QLineEdit;

// The "Attendance" tab.
class AttendanceTab : public TabPage {
    Q_OBJECT
public:
    AttendanceTab(Workspace& workspace, QWidget* parent = nullptr);

private:
    QLineEdit* m_idBox;
};
