#pragma once

#include "ui/TabPage.h"

// The "Setup System" tab: login accounts and the inactivity timer. It has no ID box and no
// loading step.
class SetupTab : public TabPage {
    Q_OBJECT
public:
    SetupTab(Workspace& workspace, QWidget* parent = nullptr);
};
