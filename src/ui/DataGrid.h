#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTableView>

class Dataset;
class DatasetModel;
class MessageSink;

// A grid bound to a dataset. A click on a cell makes its row the dataset's current row and
// then reports the cell; the dataset's current row is shown as the selected row.
//
// An editable grid changes cells in place; with row editing it also adds rows (Insert, or Down
// on the last row) and removes the selected row (Ctrl+Delete, after a Yes). Every change stays
// pending in the dataset until it applies them. A row added and left empty is dropped when the
// focus leaves the grid.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setDataset(Dataset* dataset);
    Dataset* dataset() const;
    DatasetModel* datasetModel() const { return m_model; }

    void setEditable(bool editable);
    // Turns row editing on; removals are confirmed through `confirmations`. Needs an editable
    // grid.
    void setRowEditing(MessageSink* confirmations);
    // Takes a cell still being typed into, as leaving the cell would, and drops a row added
    // and left empty.
    void postEdits();
    // Positions count the query's columns from 0.
    void hideColumnAt(int position);
    void setColumnTitle(int position, const QString& title);

    // Per field, by name without regard to case, kept across openings of the query whatever
    // its columns: a hidden field, a concealed field (its cells show nothing, edits still reach
    // the dataset), a field edited through a delegate of the caller's (not owned).
    void hideField(const QString& name);
    void concealField(const QString& name);
    void setFieldDelegate(const QString& name, QAbstractItemDelegate* delegate);

signals:
    void cellClicked(int row, int column);
    void failed(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followCurrentRow(int row);
    bool rowEditing() const;
    void addRow();
    void removeRow();
    bool rowIsEmpty(int row) const;
    void dropEmptyAddedRow();

    void applyFieldChoices();

    DatasetModel* m_model;
    MessageSink* m_confirmations = nullptr;
    int m_addedRow = -1;          // the row added last while it may still be empty
    QSet<QString> m_hiddenFields; // lower-case names
    QHash<QString, QPointer<QAbstractItemDelegate>> m_fieldDelegates;
    QSet<int> m_delegatedColumns;
};
