#pragma once

#include "ui/TabPage.h"

class DataGrid;
class Dataset;
class DateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class RadioGroup;

// The "History" tab: the current employee's job history (SQLQuery9), latest first, and the
// entry panel that adds entries; the panel stays open after each write.
class HistoryTab : public TabPage {
    Q_OBJECT
public:
    HistoryTab(Workspace& workspace, QWidget* parent = nullptr);

    // The tab's loading step, run by the tab change.
    void load() override;

    // The stored Type of each PromoType item, in item order.
    static const QStringList kStoredTypes;

    QFrame* Panel16;
    QLineEdit* Tab6ID;
    QLabel* PromoName;
    QLabel* Label160; // today, ISO form
    QLabel* Label161; // today, US form
    QPushButton* AddPromoRecord;
    DataGrid* DBGrid7;

    // Entry panel.
    QFrame* Panel33;
    RadioGroup* PromoType;
    DateEdit* PromoDate;
    QLineEdit* PromoDetail;
    QLabel* PromoRecordNum;
    QPushButton* WriteNewPromo;
    QPushButton* CancelPromo;

private:
    void buildEntryPanel();
    void wireHandlers();

    Dataset& list();
    void refreshList();

    // Event handlers.
    void addRecord();
    void writeEntry();
};
