#pragma once

#include "ui/TabPage.h"

class DateEdit;
class MaskedEdit;
class QLabel;
class QLineEdit;
class ReadOnlyBox;

// The "Dependent and Contact" tab.
class DependentTab : public TabPage {
    Q_OBJECT
public:
    DependentTab(Workspace& workspace, QWidget* parent = nullptr);

    // Shows the ID number the edit tab held when the window was created.
    void setIdNumberLabel(const QString& text);

    ReadOnlyBox* IDNumber1;
    MaskedEdit* D_SSNum; // read-only: the number is never shown for editing
    MaskedEdit* ContactPhoneMask;
    MaskedEdit* ContactPhoneMask2;
    DateEdit* ContactBirthEdit;

    QLineEdit* Tab3ID;
    QLabel* IDNumLabel;
};
