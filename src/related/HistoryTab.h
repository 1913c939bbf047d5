#pragma once

#include "ui/TabPage.h"

class QLineEdit;

// The "History" tab.
class HistoryTab : public TabPage {
    Q_OBJECT
public:
    HistoryTab(Workspace& workspace, QWidget* parent = nullptr);

private:
    QLineEdit* m_idBox;
};
