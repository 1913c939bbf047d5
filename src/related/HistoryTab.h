#pragma once

#include "ui/TabPage.h"

class DateEdit;
class QLineEdit;

// The "History" tab.
class HistoryTab : public TabPage {
    Q_OBJECT
public:
    HistoryTab(Workspace& workspace, QWidget* parent = nullptr);

    DateEdit* PromoDate;

    QLineEdit* Tab6ID;
};
