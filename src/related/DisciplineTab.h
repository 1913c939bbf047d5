#pragma once

#include "ui/TabPage.h"

class DateEdit;
class QLineEdit;

// The "Disipline" tab.
class DisciplineTab : public TabPage {
    Q_OBJECT
public:
    DisciplineTab(Workspace& workspace, QWidget* parent = nullptr);

    DateEdit* DisiplineDate;
    DateEdit* StartDate; // points period
    DateEdit* EndDate;

    QLineEdit* Tab7ID;
};
