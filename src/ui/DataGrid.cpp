/*
 * Shows a Dataset through a DatasetModel and keeps the dataset's current row and the view's
 * current index in step in both directions. Editing is off until setEditable is called. With row
 * editing also on, Insert or Down on the last row appends a row that is dropped again if left
 * untouched, and Ctrl+Delete removes the current row after asking. Per-field choices, hidden
 * fields and delegates keyed by lower-case name, are reapplied after every model reset. Failures
 * become the failed signal, which is shown through the message sink.
 */
#include "ui/DataGrid.h"

#include "store/Dataset.h"
#include "ui/DatasetModel.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <exception>

namespace {

const QString kRemoveCaption = QStringLiteral("Remove Row");
const QString kRemoveQuestion =
    QStringLiteral("Remove the selected row? It is deleted when the changes are written.");

} // namespace

DataGrid::DataGrid(MessageSink& messages, QWidget* parent)
    : QTableView(parent)
    , m_model(new DatasetModel(this))
    , m_messages(messages) {
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditable(false);
    // Row height is the font height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    connect(m_model, &DatasetModel::failed, this, &DataGrid::failed);
    // This one connection routes every failure to the user, the model's included.
    connect(this, &DataGrid::failed, this, [this](const QString& text) { m_messages.error(text); });
    // Keys, clicks and the program all move the highlight through the current index.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) { moveDatasetTo(now.row()); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // Columns come fresh with each opening: all shown, then the per-field choices.
        for (int column = 0; column < m_model->columnCount(); ++column)
            setColumnHidden(column, false);
        applyFieldChoices();
    });
    // An added row is known by its position, which a reset forgets and a removal moves.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_addedRow = -1; });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                // For example, an added row at 7 becomes 5 when rows 2 to 3 are removed; a removal
                // spanning 7 forgets it.
                if (m_addedRow > last)
                    m_addedRow -= last - first + 1;
                else if (m_addedRow >= first)
                    m_addedRow = -1;
            });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // isAncestorOf counts editors and other child widgets as part of the grid.
        const bool wasHere = old && (old == this || isAncestorOf(old));
        const bool isHere = now && (now == this || isAncestorOf(now));
        // A window losing the focus (now is null) keeps the row, as the grid keeps the focus.
        if (m_addedRow >= 0 && wasHere && now && !isHere)
            dropEmptyAddedRow();
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        Dataset* rows = m_model->dataset();
        // A click on a closed grid does nothing; a failed move is reported and cellClicked is not
        // emitted.
        if (!rows || !rows->isOpen())
            return;
        try {
            rows->moveTo(index.row());
        } catch (const std::exception& e) {
            report(e);
            return;
        }
        emit cellClicked(index.row(), index.column());
    });
}

void DataGrid::setDataset(Dataset* dataset) {
    // The old dataset's connections to this grid are cut, so its row changes no longer move this
    // view.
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
    // AnyKeyPressed starts an edit by typing; when row editing applies, keyPressEvent claims
    // Insert, Down and Ctrl+Delete first.
    setEditTriggers(editable
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
}

void DataGrid::setRowEditing(bool on) {
    m_rowEditing = on;
}

void DataGrid::setNewRowValues(std::function<QVariantMap()> values) {
    m_newRowValues = std::move(values);
}

bool DataGrid::rowEditing() const {
    const Dataset* rows = dataset();
    // All five conditions must hold; on an open dataset that is not updatable, Insert and Delete
    // stay ordinary keys.
    return m_rowEditing && m_model->isEditable() && rows && rows->isOpen() && rows->isUpdatable();
}

void DataGrid::report(const std::exception& e) {
    emit failed(QString::fromUtf8(e.what()));
}

void DataGrid::moveDatasetTo(int row) {
    Dataset* rows = dataset();
    // While rows come and go the dataset leads (a removal makes the next row current) and the
    // highlight follows it.
    if (!rows || !rows->isOpen() || m_model->isRestructuring() || row < 0 ||
        row == rows->currentRow())
        return;
    try {
        rows->moveTo(row);
    } catch (const std::exception& e) {
        report(e);
    }
}

void DataGrid::postEdits() {
    // An open editor is committed before the untouched-row check, so a typed value counts as a
    // change.
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    dropEmptyAddedRow();
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
    if (rowEditing() && state() != EditingState) {
        const bool plain =
            event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
        // Down adds a row only once no more rows can be fetched; until then it moves on into the
        // next page.
        const bool onLastRow = currentIndex().row() == m_model->rowCount() - 1 &&
                               !m_model->canFetchMore(QModelIndex());
        void (DataGrid::*action)() = nullptr;
        if (event->key() == Qt::Key_Insert && plain)
            action = &DataGrid::addRow;
        else if (event->key() == Qt::Key_Down && plain && onLastRow)
            action = &DataGrid::addRow;
        else if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier)
            action = &DataGrid::removeRow;
        if (action) {
            try {
                (this->*action)();
            } catch (const std::exception& e) {
                report(e);
            }
            // The key is consumed even when the action failed, so the view does not handle it a
            // second time.
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::addRow() {
    Dataset* rows = dataset();
    // One untouched row at a time: adding again goes back to it.
    if (m_addedRow >= 0 && m_addedRow < m_model->rowCount() && rowIsAsAdded(m_addedRow)) {
        setCurrentIndex(m_model->index(m_addedRow, std::max(0, currentIndex().column())));
        return;
    }
    // Asked before the append, so a failing question leaves no half-made row.
    const QVariantMap start = m_newRowValues ? m_newRowValues() : QVariantMap();
    rows->append();
    try {
        for (auto each = start.cbegin(); each != start.cend(); ++each)
            rows->setField(each.key(), each.value());
    } catch (...) {
        // The appended row is cancelled before the error propagates to keyPressEvent's report.
        rows->cancel();
        throw;
    }
    // The row is posted at once, and its values as posted become m_addedStart, the mark of an
    // untouched row.
    rows->post();
    m_addedRow = rows->currentRow();
    m_addedStart.clear();
    for (int column = 0; column < rows->fieldCount(); ++column)
        m_addedStart.append(rows->valueAt(m_addedRow, column));
    int column = 0;
    // Lands on the first visible column, or on the last column when all the earlier ones are
    // hidden.
    while (column < m_model->columnCount() - 1 && isColumnHidden(column))
        ++column;
    const QModelIndex index = m_model->index(m_addedRow, column);
    setCurrentIndex(index);
    scrollTo(index);
}

void DataGrid::removeRow() {
    const int row = currentIndex().row();
    // With no current row, or when the question is declined, nothing changes.
    if (row < 0 || !m_messages.confirm(kRemoveCaption, kRemoveQuestion))
        return;
    Dataset* rows = dataset();
    // The dataset is moved to the highlighted row first, and remove is then called on it.
    rows->moveTo(row);
    rows->remove();
}

bool DataGrid::rowIsAsAdded(int row) const {
    const Dataset* rows = dataset();
    // Every field is compared with the values captured after posting; any difference keeps the
    // row.
    for (int column = 0; column < rows->fieldCount(); ++column)
        if (rows->valueAt(row, column) != m_addedStart.value(column))
            return false;
    return true;
}

void DataGrid::dropEmptyAddedRow() {
    const int row = m_addedRow;
    // The mark is cleared first, so the row is considered only once, even if the removal throws.
    m_addedRow = -1;
    Dataset* rows = dataset();
    try {
        // A row not yet fetched, or one that was changed, is left alone.
        if (row < 0 || !rows || !rows->isOpen() || row >= rows->fetchedRowCount() ||
            !rowIsAsAdded(row))
            return;
        rows->moveTo(row);
        rows->remove();
    } catch (const std::exception& e) {
        report(e);
    }
}

void DataGrid::hideColumnAt(int position) {
    setColumnHidden(position, true);
}

void DataGrid::setColumnTitle(int position, const QString& title) {
    m_model->setColumnTitle(position, title);
}

void DataGrid::hideField(const QString& name) {
    // Names are lower-cased here and in applyFieldChoices, so field matching ignores case.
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
    // Delegates set for the previous columns are removed first, because a column's field can
    // change between openings.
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
    // A row outside the model, such as -1 when nothing is current, clears the highlight.
    if (row < 0 || row >= m_model->rowCount()) {
        clearSelection();
        return;
    }
    // The grid stands on the row already (the user moved there, perhaps choosing it along with
    // others by Ctrl+click): setting it again would drop that selection.
    if (currentIndex().row() == row)
        return;
    const QModelIndex index =
        m_model->index(row, currentIndex().isValid() ? currentIndex().column() : 0);
    setCurrentIndex(index);
}
