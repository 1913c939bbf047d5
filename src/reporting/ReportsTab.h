#pragma once

#include "ui/TabPage.h"

class DateEdit;
class QFrame;
class QLineEdit;

// The "Reports" tab.
class ReportsTab : public TabPage {
    Q_OBJECT
public:
    ReportsTab(Workspace& workspace, QWidget* parent = nullptr);

    DateEdit* StartDate1; // report period
    DateEdit* EndDate1;
    QFrame* DeathPanel; // hidden until a date of death is changed
    DateEdit* DeathEdit1;

    QLineEdit* Tab9ID;
};
