#pragma once

#include "ui/TabPage.h"

class QLabel;
class QLineEdit;

// The "Dependent and Contact" tab.
class DependentTab : public TabPage {
    Q_OBJECT
public:
    DependentTab(Workspace& workspace, QWidget* parent = nullptr);

    // Shows the ID number the edit tab held when the window was created.
    void setIdNumberLabel(const QString& text);

private:
    QLineEdit* m_idBox;
    QLabel* m_idNumberLabel;
};
