#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <exception>

class Dataset;

// A table model over a dataset: the query's columns in its order, titled by column name
// unless retitled, rows fetched as the view scrolls. Each opening of the query starts with
// fresh columns, as the query may have changed.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(QObject* parent = nullptr);

    void setDataset(Dataset* dataset);
    Dataset* dataset() const { return m_dataset; }
    // Rows are being added, removed or reset: a view's current row moves for the model's sake,
    // not the user's.
    bool isRestructuring() const { return m_restructuring; }
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    void setColumnTitle(int column, const QString& title);
    // Cells of the column show nothing (a stored secret); edits still reach the dataset.
    void setColumnConcealed(int column, bool concealed = true);
    // The same for a field by name (without regard to case), kept across openings of the query
    // whatever its columns, so no query on the dataset can show that field.
    void setFieldConcealed(const QString& name, bool concealed = true);
    bool isColumnConcealed(int column) const { return isConcealed(column); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // An edit, a fetch or a read failed; the text is the error's message. A failed read or
    // fetch is reported after the view's paint or layout is over, and once per opening of the
    // query: a view asks for the same cells again and again.
    void failed(const QString& message);

private:
    void reportReadFailure(const std::exception& e) const;
    void resetFromDataset();
    void grow(int last);
    void shrink(int row);
    void findConcealedFields();
    bool isConcealed(int column) const;

    QPointer<Dataset> m_dataset;
    int m_rows = 0;
    int m_columns = 0;
    bool m_editable = false;
    QHash<int, QString> m_titles;
    QSet<int> m_concealed;
    QSet<QString> m_concealedFields; // lower-case names
    QSet<int> m_concealedFieldColumns;
    mutable bool m_readFailed = false;
    bool m_restructuring = false;
};
