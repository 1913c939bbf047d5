#pragma once

#include "ui/TabPage.h"

class DateEdit;
class QLineEdit;

// The "Attendance" tab.
class AttendanceTab : public TabPage {
    Q_OBJECT
public:
    AttendanceTab(Workspace& workspace, QWidget* parent = nullptr);

    DateEdit* AttendanceDate1;
    DateEdit* AttendanceDate2;

    QLineEdit* Tab5ID;
};
