#pragma once

#include <QDate>
#include <QFrame>

class DateEdit;
class EditTab;
class MaskedEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class ReadOnlyBox;
class Workspace;

// The new-employee panel (Panel12), drawn over the edit area, with the controls outside it
// that lead a user from an empty database to a first employee: the "Add New Employee"
// button, the two arrows and the two mode captions. The edit tab places those in its layout.
class NewEmployeePanel : public QFrame {
    Q_OBJECT
public:
    NewEmployeePanel(Workspace& workspace, EditTab& editTab, QWidget* parent = nullptr);

    void setDateLimits(const QDate& today);

    // Outside the panel, placed by the edit tab.
    QPushButton* AddNew;
    QLabel* FirstArrow;
    QLabel* SecondArrow;
    QLabel* Label62; // "ADD NEW EMPLOYEE"
    QLabel* Label26; // "EDIT THIS EMPLOYEE"

    // Inside the panel.
    QLineEdit* NewIDNumber;
    MaskedEdit* NewSocSecMask;
    QLineEdit* NewFirstName;
    QLineEdit* NewMI;
    QLineEdit* NewLastName;
    DateEdit* NewBirthEdit;
    DateEdit* NewHireEdit;
    ReadOnlyBox* RecordNewCount;
    QPushButton* ContinueBtn;
    QPushButton* BitBtn5; // Cancel

private:
    // Event handlers.
    void addNewClick();
    void continueBtnClick();
    void bitBtn5Click();

    // The mode captions: exactly one of them shows.
    void showAddingCaption(bool adding);

    Workspace& m_ws;
    EditTab& m_editTab;
};
