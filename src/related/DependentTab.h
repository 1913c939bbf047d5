#pragma once

#include "store/Dataset.h"
#include "ui/RecordBoxes.h"
#include "ui/TabPage.h"

#include <QList>
#include <optional>

class DataGrid;
class DateEdit;
class MaskedEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class RadioGroup;
class ReadOnlyBox;

// The "Dependent and Contact" tab: the current employee's contacts in a grid, the entry panel
// (Panel21) that adds a contact or edits the clicked one, the selection panel with its delete
// confirmation, and the age update over every contact.
//
// A contact is held by its row identity (rowid) from the grid click on, never by its name:
// two contacts may share a full name.
class DependentTab : public TabPage {
    Q_OBJECT
public:
    DependentTab(Workspace& workspace, QWidget* parent = nullptr);

    // Shows the ID number the edit tab held when the window was created.
    void setIdNumberLabel(const QString& text);

    // The tab's loading step, run by the tab change.
    void load() override;

    // --- The tab (on Panel4).
    QFrame* Panel4;
    ReadOnlyBox* IDNumber1;
    QLabel* IDNumLabel; // the employee's name
    QLabel* DStatus;
    QLabel* Label80; // today, ISO
    QLabel* Label81; // today, US
    QLineEdit* Tab3ID;
    QPushButton* AddContact;
    QPushButton* EditDepenBtn;
    QPushButton* BitBtn6;  // "Delete Selected Record"
    QPushButton* BitBtn13; // "Update Ages on Todays Date"
    DataGrid* DBGrid3;

    // --- Entry panel.
    QFrame* Panel21;
    QLabel* Label88; // "ADD NEW" or "EDITING  MODE"
    QLineEdit* ContactFirstName;
    QLineEdit* ContactLastName;
    QLineEdit* ContactRelationship;
    QLineEdit* ContactFullAddress;
    MaskedEdit* ContactPhoneMask;
    MaskedEdit* ContactPhoneMask2;
    DateEdit* ContactBirthEdit;
    MaskedEdit* D_SSNum; // read-only: the number is never shown for editing
    RadioGroup* RDependGroup1;
    RadioGroup* REmergGroup;
    RadioGroup* RSpouseGroup;
    QPushButton* FinishDepenEntry;
    QPushButton* CompleteDependentEdit;
    QPushButton* CloseDepenPanel;

    // --- Selection panel and its delete confirmation.
    QFrame* Edit_Delete_Panel;
    QLineEdit* PulledName;
    QPushButton* Request_EditD;
    QPushButton* Request_DeleteD;
    QPushButton* Request_CancelD;
    QFrame* DeletePanel;
    QLineEdit* DeletedPulledName;
    QPushButton* DeleteDepen;
    QPushButton* Request_CancelD1;

private:
    void buildTab();
    void buildEntryPanel();
    void buildSelectionPanel();
    void wireHandlers();

    // Lists the employee's contacts in DBGrid3, hiding the given column positions.
    void listContacts(const QList<int>& hidden, bool titled);
    void refreshContacts();

    // Event handlers.
    void openForAdding();
    void finishEntry();
    void selectContact();
    void openForEditing();
    void completeEdit();
    void askDelete();
    void deleteSelected();
    void closeSelection();
    void updateAges();
    void checkBirthDate();

    // Which boxes a write takes: every one (a new contact), or only those the user changed, a
    // box left alone keeping its column exactly as stored (an edit).
    enum class Boxes { Every, Edited };
    // What a write stores for the box's column.
    QString written(const QString& column, Boxes boxes) const;
    // Sets the contact's fields from the entry panel: the boxes' columns, the full name, the age
    // and ISO birthday (derived beforehand, as a date may not read) and the marks.
    void assignContact(Dataset& row, Boxes boxes, const QString& age, const QString& iso) const;

    // The clicked contact, and the contact whose values the entry panel was opened with.
    std::optional<long long> m_selected;
    QString m_selectedName;
    std::optional<long long> m_editing;
    // That contact as the panel showed it: the edit is guarded by these values, so a change
    // made at another desk since is not overwritten unseen.
    Dataset::ShownRow m_editingShown;
    // The entry panel's boxes and their columns: an edit writes back only what the user changed.
    RecordBoxes m_boxes;
};
