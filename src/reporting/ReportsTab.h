#pragma once

#include "ui/TabPage.h"

class QLineEdit;

// The "Reports" tab.
class ReportsTab : public TabPage {
    Q_OBJECT
public:
    ReportsTab(Workspace& workspace, QWidget* parent = nullptr);

private:
    QLineEdit* m_idBox;
};
