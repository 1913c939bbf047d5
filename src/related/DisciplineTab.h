#pragma once

#include "ui/TabPage.h"

class QLineEdit;

// The "Disipline" tab.
class DisciplineTab : public TabPage {
    Q_OBJECT
public:
    DisciplineTab(Workspace& workspace, QWidget* parent = nullptr);

private:
    QLineEdit* m_idBox;
};
