#pragma once

#include "ui/TabPage.h"

class QLineEdit;

// The "EEOC" tab.
class EeocTab : public TabPage {
    Q_OBJECT
public:
    EeocTab(Workspace& workspace, QWidget* parent = nullptr);

    QLineEdit* Tab4ID;
};
