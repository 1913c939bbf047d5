#pragma once

#include "ui/TabPage.h"

class DateEdit;
class QGroupBox;
class QPushButton;
class RadioGroup;
class QFrame;
class QLabel;
class QLineEdit;
class ReadOnlyBox;

// The "Add New or Edit" tab: the full employee form, the new-employee panel and the
// death-date panel.
class EditTab : public TabPage {
    Q_OBJECT
public:
    EditTab(Workspace& workspace, QWidget* parent = nullptr);

    // Calendar limits counted from the day the window was created.
    void setDateLimits(const QDate& today);

    ReadOnlyBox* IDNumber;
    DateEdit* HireEdit;
    QFrame* Panel6; // death-date panel
    DateEdit* Deathdate;
    QFrame* Panel12; // new-employee panel
    DateEdit* NewHireEdit;
    QLabel* FirstArrow;
    RadioGroup* RadioGroup2; // status
    RadioGroup* RadioGroup4; // payroll
    QGroupBox* SearchBox;    // records search
    QPushButton* EditRecordBtn;
    QLineEdit* Tab2ID;
};
