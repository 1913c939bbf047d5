#pragma once

#include "store/Dataset.h"
#include "ui/TabPage.h"

class DataGrid;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class RadioGroup;

// The "EEOC" tab: the current employee's EEO-1 classification (job category, race within one
// sex group, active mark), written to the EEOC table by "Update Record For:", and the counts
// of active records by category, by race within each sex, and as the grouped EEO-1 form.
// SQLQuery7 serves the loading, the update, the counts and the form grid alike.
class EeocTab : public TabPage {
    Q_OBJECT
public:
    EeocTab(Workspace& workspace, QWidget* parent = nullptr);

    // The tab's loading step: the name, the ID boxes and the form from the stored record.
    void load() override;

    QLineEdit* Tab4ID;
    QLabel* EEOCNAME;
    RadioGroup* RadioGroup5; // "Categories"
    RadioGroup* RadioGroup6; // "Male"
    RadioGroup* RadioGroup7; // "Female"
    RadioGroup* RadioGroup8; // "Active": "True", "False"
    QPushButton* UpdateEEOC; // "Update Record For:"

    // --- Counts; at most one of the three panels is shown.
    QPushButton* ShowCatgPanel; // "Category Count"
    QFrame* CatgPanel;
    RadioGroup* RadioGroup9;
    QPushButton* ClearRadioGrp9;
    QPushButton* CalcCategory;
    QPushButton* CloseCatPanel;

    QPushButton* ShowRacePanel; // "Race Count"
    QFrame* RacePanel;
    RadioGroup* RadioGroup10; // "Male"
    RadioGroup* RadioGroup11; // "Female"
    QPushButton* RaceCalculate;
    QPushButton* ClearRadioGrp10;
    QPushButton* CloseRacePanel;

    QPushButton* EEOCForm; // "EEOC Form"
    QFrame* EEOCCalc;
    DataGrid* DBGrid5;
    QPushButton* BitBtn7; // "Close"

private:
    QWidget* buildForm();
    QWidget* buildCategoryPanel();
    QWidget* buildRacePanel();
    QWidget* buildFormPanel();
    void wireHandlers();

    // Event handlers.
    void updateClick();
    void categoryCountClick();
    void raceCountClick();
    void eeocFormClick();
    // The form's choices assigned to the record being written.
    void assignForm(Dataset& record) const;

    // The record the form was filled from (key 0: there was none) and its values then: the
    // update is guarded by them, so a change made at another desk since is not overwritten
    // unseen.
    long long m_shownKey = 0;
    Dataset::ShownRow m_shown;
};
