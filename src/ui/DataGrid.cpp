#include "ui/DataGrid.h"

#include "store/Dataset.h"
#include "ui/DatasetModel.h"

#include <QHeaderView>
#include <exception>

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent)
    , m_model(new DatasetModel(this)) {
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditable(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    connect(m_model, &DatasetModel::failed, this, &DataGrid::failed);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // Columns come fresh with each opening: all shown, then the per-field choices.
        for (int column = 0; column < m_model->columnCount(); ++column)
            setColumnHidden(column, false);
        applyFieldChoices();
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        Dataset* rows = m_model->dataset();
        if (!rows || !rows->isOpen())
            return;
        try {
            rows->moveTo(index.row());
        } catch (const std::exception& e) {
            emit failed(QString::fromUtf8(e.what()));
            return;
        }
        emit cellClicked(index.row(), index.column());
    });
}

void DataGrid::setDataset(Dataset* dataset) {
    if (Dataset* old = m_model->dataset())
        disconnect(old, nullptr, this, nullptr);
    m_model->setDataset(dataset);
    if (dataset)
        connect(dataset, &Dataset::currentChanged, this, &DataGrid::followCurrentRow);
}

Dataset* DataGrid::dataset() const {
    return m_model->dataset();
}

void DataGrid::setEditable(bool editable) {
    m_model->setEditable(editable);
    setEditTriggers(editable
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
}

void DataGrid::hideColumnAt(int position) {
    setColumnHidden(position, true);
}

void DataGrid::setColumnTitle(int position, const QString& title) {
    m_model->setColumnTitle(position, title);
}

void DataGrid::hideField(const QString& name) {
    m_hiddenFields.insert(name.toLower());
    applyFieldChoices();
}

void DataGrid::concealField(const QString& name) {
    m_model->setFieldConcealed(name);
}

void DataGrid::setFieldDelegate(const QString& name, QAbstractItemDelegate* delegate) {
    m_fieldDelegates.insert(name.toLower(), delegate);
    applyFieldChoices();
}

void DataGrid::applyFieldChoices() {
    for (int column : std::as_const(m_delegatedColumns))
        setItemDelegateForColumn(column, nullptr);
    m_delegatedColumns.clear();
    const Dataset* rows = m_model->dataset();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const QString name = rows ? rows->fieldName(column).toLower() : QString();
        if (m_hiddenFields.contains(name))
            setColumnHidden(column, true);
        if (QAbstractItemDelegate* delegate = m_fieldDelegates.value(name)) {
            setItemDelegateForColumn(column, delegate);
            m_delegatedColumns.insert(column);
        }
    }
}

void DataGrid::followCurrentRow(int row) {
    if (row < 0 || row >= m_model->rowCount()) {
        clearSelection();
        return;
    }
    const QModelIndex index =
        m_model->index(row, currentIndex().isValid() ? currentIndex().column() : 0);
    setCurrentIndex(index);
}
