#pragma once

#include "store/Dataset.h"

#include <QDialog>

class DataGrid;
class DateEdit;
class QLineEdit;
class QPushButton;
class Workspace;

// The change log in a window of its own, newest change first, in a grid that copies and exports
// like every other. Either one employee's changes, or every change, narrowed by a date range
// (UTC days), an account and an employee. Rows are read as the grid shows them; the list is
// what was stored when it was shown (the next write closes it, as it closes every list).
class ChangeLogWindow : public QDialog {
    Q_OBJECT
public:
    // One employee's changes, listed at once.
    ChangeLogWindow(Workspace& workspace, const QString& idNumber, QWidget* parent);
    // Every change; the filters apply when "Show" is clicked, and at once with none.
    ChangeLogWindow(Workspace& workspace, QWidget* parent);

    // Lists the rows the filters let through.
    void showChanges();

    DataGrid* grdChangeLog;
    // Only in the window of every change.
    DateEdit* edtChangesFrom = nullptr;
    DateEdit* edtChangesTo = nullptr;
    QLineEdit* edtChangesAccount = nullptr;
    QLineEdit* edtChangesEmployee = nullptr;
    QPushButton* btnShowChanges = nullptr;

    // The queries, for the checks of their plans.
    static QString employeeSql();
    static QString wholeSql(bool from, bool to, bool account, bool employee);

private:
    void buildGrid();
    void titleColumns();

    Workspace& m_ws;
    Dataset m_rows;
    QString m_idNumber;
};
