#pragma once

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
    // Takes a cell still being typed into, as leaving the cell would.
    void postEdits();
    // Positions count the query's columns from 0.
    void hideColumnAt(int position);
    void setColumnTitle(int position, const QString& title);

signals:
    void cellClicked(int row, int column);
    void failed(const QString& message);

private:
    void followCurrentRow(int row);

    DatasetModel* m_model;
};
