#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTableView>
#include <QVariantMap>
#include <QVector>
#include <exception>
#include <functional>

class Dataset;
class DatasetModel;
class MessageSink;

// A grid bound to a dataset. The grid's current row and the dataset's are one: however the
// highlight moves (a click, the keys, the program), the dataset follows, and the dataset's
// moves show as the highlight. A click on a cell then also reports the cell.
//
// An editable grid changes cells in place; with row editing it also adds rows (Insert, or Down
// on the last row) and removes the selected row (Ctrl+Delete, after a Yes). Every change stays
// pending in the dataset until it applies them. A row added and left as it was added is dropped
// when the focus leaves the grid.
//
// Every failure of the grid (a read, a fetch, an edit) reaches the clerk through `messages`, in
// one error box; a failed read while the grid paints is shown once per opening of the query.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(MessageSink& messages, QWidget* parent = nullptr);

    void setDataset(Dataset* dataset);
    Dataset* dataset() const;
    DatasetModel* datasetModel() const { return m_model; }

    void setEditable(bool editable);
    // Turns row editing on; removals are confirmed through the grid's messages. Needs an
    // editable grid.
    void setRowEditing(bool on = true);
    // The values (by field name) a row starts with when the grid adds it; asked at each add.
    void setNewRowValues(std::function<QVariantMap()> values);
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
    void moveDatasetTo(int row);
    void report(const std::exception& e);
    bool rowEditing() const;
    void addRow();
    void removeRow();
    bool rowIsAsAdded(int row) const;
    void dropEmptyAddedRow();

    void applyFieldChoices();

    DatasetModel* m_model;
    MessageSink& m_messages;
    bool m_rowEditing = false;
    std::function<QVariantMap()> m_newRowValues;
    int m_addedRow = -1;            // the row added last while it may still be untouched
    QVector<QVariant> m_addedStart; // what that row held when it was added
    QSet<QString> m_hiddenFields;   // lower-case names
    QHash<QString, QPointer<QAbstractItemDelegate>> m_fieldDelegates;
    QSet<int> m_delegatedColumns;
};
