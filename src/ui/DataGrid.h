#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTableView>

class Dataset;
class DatasetModel;

// A grid bound to a dataset. A click on a cell makes its row the dataset's current row and
// then reports the cell; the dataset's current row is shown as the selected row.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setDataset(Dataset* dataset);
    Dataset* dataset() const;
    DatasetModel* datasetModel() const { return m_model; }

    void setEditable(bool editable);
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

private:
    void followCurrentRow(int row);
    void applyFieldChoices();

    DatasetModel* m_model;
    QSet<QString> m_hiddenFields; // lower-case names
    QHash<QString, QPointer<QAbstractItemDelegate>> m_fieldDelegates;
    QSet<int> m_delegatedColumns;
};
