/*
 * Mirrors a Dataset as a flat Qt table model. setDataset wires the dataset's signals so that
 * opening, closing and row resets rebuild the whole model, fetched rows are appended, and removed
 * or changed rows update in place. Cell reads go straight to the dataset through valueAt,
 * concealed columns answer with an empty string, and scrolling pulls further rows 64 at a time.
 * Edits from the view run the dataset's moveTo, edit, setField, post sequence and cancel on
 * failure. Each structural change sets m_restructuring only while it runs.
 */
#include "ui/DatasetModel.h"

#include "store/Dataset.h"

#include <QScopedValueRollback>
#include <exception>

DatasetModel::DatasetModel(QObject* parent)
    : QAbstractTableModel(parent) {
}

void DatasetModel::setDataset(Dataset* dataset) {
    // Drops every connection from the previous dataset to this model, so its late signals no
    // longer touch these rows; m_dataset is a QPointer, so a destroyed dataset reads as null.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (dataset) {
        // A new opening may bring other columns, so per-position titles and concealments are
        // forgotten; concealment by field name survives and is re-resolved in resetFromDataset.
        connect(dataset, &Dataset::opened, this, [this] {
            m_titles.clear();
            m_concealed.clear();
            resetFromDataset();
        });
        connect(dataset, &Dataset::closed, this, &DatasetModel::resetFromDataset);
        connect(dataset, &Dataset::rowsReset, this, &DatasetModel::resetFromDataset);
        // Only the last fetched row is used: grow appends whatever lies beyond the current count.
        connect(dataset, &Dataset::rowsFetched, this, [this](int, int last) { grow(last); });
        connect(dataset, &Dataset::rowRemoved, this, &DatasetModel::shrink);
        connect(dataset, &Dataset::rowChanged, this,
                [this](int row) { emit dataChanged(index(row, 0), index(row, m_columns - 1)); });
    }
    // Runs even for a null dataset, leaving a model with zero rows and columns.
    resetFromDataset();
}

void DatasetModel::resetFromDataset() {
    // The rollback restores the earlier value on return, so isRestructuring is true only across
    // the reset.
    const QScopedValueRollback restructuring(m_restructuring, true);
    beginResetModel();
    // After a reset, a read failure may be reported once more.
    m_readFailed = false;
    const bool open = m_dataset && m_dataset->isOpen();
    m_rows = open ? m_dataset->fetchedRowCount() : 0;
    m_columns = open ? m_dataset->fieldCount() : 0;
    findConcealedFields();
    endResetModel();
}

void DatasetModel::findConcealedFields() {
    m_concealedFieldColumns.clear();
    if (!m_dataset || !m_dataset->isOpen())
        return;
    // Maps concealed names to their current positions; a concealed "pin" field at position 3 puts
    // 3 in m_concealedFieldColumns.
    for (int column = 0; column < m_columns; ++column)
        if (m_concealedFields.contains(m_dataset->fieldName(column).toLower()))
            m_concealedFieldColumns.insert(column);
}

bool DatasetModel::isConcealed(int column) const {
    return m_concealed.contains(column) || m_concealedFieldColumns.contains(column);
}

void DatasetModel::grow(int last) {
    // With 10 rows, last = 9 changes nothing, while last = 73 inserts rows 10 to 73, giving 74.
    if (last + 1 <= m_rows)
        return;
    const QScopedValueRollback restructuring(m_restructuring, true);
    beginInsertRows(QModelIndex(), m_rows, last);
    m_rows = last + 1;
    endInsertRows();
}

void DatasetModel::shrink(int row) {
    // A removed row the model never counted needs no change here.
    if (row >= m_rows)
        return;
    const QScopedValueRollback restructuring(m_restructuring, true);
    beginRemoveRows(QModelIndex(), row, row);
    --m_rows;
    endRemoveRows();
}

void DatasetModel::setColumnTitle(int column, const QString& title) {
    m_titles.insert(column, title);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void DatasetModel::setColumnConcealed(int column, bool concealed) {
    if (concealed)
        m_concealed.insert(column);
    else
        m_concealed.remove(column);
    // With no rows there is no valid index to report; otherwise the whole column repaints.
    if (m_rows > 0)
        emit dataChanged(index(0, column), index(m_rows - 1, column));
}

void DatasetModel::setFieldConcealed(const QString& name, bool concealed) {
    if (concealed)
        m_concealedFields.insert(name.toLower());
    else
        m_concealedFields.remove(name.toLower());
    // Positions are recomputed at once, so the change shows without reopening the query.
    findConcealedFields();
    if (m_rows > 0 && m_columns > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!m_dataset || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    // Both the display and edit roles get an empty string, so an editor opened on a concealed cell
    // starts blank.
    if (isConcealed(index.column()))
        return QString();
    // A shown row may be read again from the file.
    try {
        const QVariant value = m_dataset->valueAt(index.row(), index.column());
        // Null shows as an empty string, and every value is handed out as text.
        return value.isNull() ? QString() : value.toString();
    } catch (const std::exception& e) {
        reportReadFailure(e);
        return QString();
    }
}

void DatasetModel::reportReadFailure(const std::exception& e) const {
    // m_readFailed is mutable because data() is const; after the first failure, later ones are
    // dropped until the next reset.
    if (m_readFailed)
        return;
    m_readFailed = true;
    // Not from inside the view's paint: the box comes once the event at hand is over.
    QMetaObject::invokeMethod(
        const_cast<DatasetModel*>(this),
        [this, message = QString::fromUtf8(e.what())] {
            emit const_cast<DatasetModel*>(this)->failed(message);
        },
        Qt::QueuedConnection);
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return QVariant();
    // A retitled column shows its title, any other shows its field name, and rows have no header
    // text.
    if (m_titles.contains(section))
        return m_titles.value(section);
    return m_dataset ? m_dataset->fieldName(section) : QString();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags base = QAbstractTableModel::flags(index);
    // Either every cell is editable or none is, concealed columns included.
    return m_editable ? base | Qt::ItemIsEditable : base;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!m_dataset || !m_editable || role != Qt::EditRole || !index.isValid())
        return false;
    try {
        // A cell left as it was is not a change: the row is written back exactly as read.
        const QVariant stored = m_dataset->valueAt(index.row(), index.column());
        // Values are compared as text, so null and empty are equal: typing nothing into a null
        // cell posts nothing.
        if (value.toString() == (stored.isNull() ? QString() : stored.toString()))
            return true;
        // The dataset must be on the row and in edit state before setField, and post commits the
        // pending change.
        m_dataset->moveTo(index.row());
        m_dataset->edit();
        m_dataset->setField(m_dataset->fieldName(index.column()), value.toString());
        m_dataset->post();
    } catch (const std::exception& e) {
        // Leaves the dataset out of edit state before the message goes out through failed.
        m_dataset->cancel();
        emit failed(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_dataset && m_dataset->isOpen() && !m_dataset->allFetched();
}

void DatasetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    try {
        // The new rows reach the model only through rowsFetched and grow, not here.
        m_dataset->fetchMore(64);
    } catch (const std::exception& e) {
        reportReadFailure(e);
    }
}
