/*
 * Attaches Copy and Export to CSV actions to a DataGrid and carries them out. Copy builds
 * tab-separated text from the selected rows through the model. Export streams every row of the
 * dataset through a RowCursor into a QSaveFile. Both take their columns and order from
 * shownColumns() and their titles from headerLine(). Both count SS numbers shown in full in the
 * column fullNumbersColumn() picks, then enter the action in the change log through record().
 */
#include "ui/GridExport.h"

#include "store/ChangeLog.h"
#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DelimitedText.h"
#include "store/PrivateFiles.h"
#include "store/RowCursor.h"
#include "ui/DataGrid.h"
#include "ui/DatasetModel.h"
#include "ui/ErrorGuard.h"
#include "ui/FileChooser.h"
#include "ui/TabPage.h"
#include "ui/WorkProgress.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

namespace {

// Bytes gathered before they go to the file.
constexpr qsizetype kChunk = 256 * 1024;

// Titles both the save dialog and the progress window.
const QString kExportCaption = QStringLiteral("Export to CSV");
const QString kPendingChanges =
    QStringLiteral("This list has changes that are not written yet. Write or cancel them, then "
                   "export the list.");

// A cell that shows more of an SS number than a masked one's last four digits.
bool isFullNumber(QByteArrayView cell) {
    // More than four ASCII digits counts as full: a masked '***-**-1234' has four and does not
    // count, while '123-45-6789' has nine and does.
    return std::count_if(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; }) > 4;
}

} // namespace

// The exporter is a child of the grid, so it dies with it and addToGrids() can find it there.
GridExport::GridExport(DataGrid* grid, FileChooser& files, MessageSink& messages)
    : QObject(grid)
    , m_grid(grid)
    , m_files(files)
    , m_messages(messages) {
    setObjectName(QStringLiteral("GridExport"));
    actionCopy = new QAction(QStringLiteral("Copy"), grid);
    actionCopy->setObjectName(QStringLiteral("actionCopy"));
    actionCopy->setShortcut(QKeySequence::Copy);
    // Ctrl+C fires only while the focus is in this grid or its children, so several grids in one
    // window do not compete for it.
    actionCopy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    actionExportCsv = new QAction(QStringLiteral("Export to CSV…"), grid);
    actionExportCsv->setObjectName(QStringLiteral("actionExportCsv"));
    grid->addAction(actionCopy);
    grid->addAction(actionExportCsv);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The view copies its current cell on Ctrl+C before any shortcut sees the key.
    grid->installEventFilter(this);
    // Several rows may be chosen for a copy; a click still chooses one.
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);

    connectGuarded(actionCopy, &QAction::triggered, this, m_messages, [this](bool) { copy(); });
    connectGuarded(actionExportCsv, &QAction::triggered, this, m_messages,
                   [this](bool) { exportCsv(); });
    // Both actions need an open dataset; the state is set now and again after each model reset,
    // when the dataset may have opened or closed.
    auto enable = [this] {
        const bool open = m_grid->dataset() && m_grid->dataset()->isOpen();
        actionCopy->setEnabled(open);
        actionExportCsv->setEnabled(open);
    };
    connect(grid->datasetModel(), &QAbstractItemModel::modelReset, this, enable);
    enable();
}

void GridExport::addToGrids(QWidget* window, FileChooser& files, MessageSink& messages) {
    // A grid that already has a GridExport as a direct child is skipped, so calling this twice on
    // one window adds no second set of actions.
    for (DataGrid* grid : window->findChildren<DataGrid*>())
        if (!grid->findChild<GridExport*>(QString(), Qt::FindDirectChildrenOnly))
            new GridExport(grid, files, messages);
}

bool GridExport::eventFilter(QObject* watched, QEvent* event) {
    const bool copyKey =
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy);
    // A cell being edited has the focus and copies its own text.
    if (watched != m_grid || !copyKey)
        return QObject::eventFilter(watched, event);
    // Accepting the ShortcutOverride keeps the shortcut system from firing actionCopy itself, so
    // the key arrives as a KeyPress that triggers the copy once; returning true keeps both events
    // from the view.
    event->accept();
    if (event->type() == QEvent::KeyPress && actionCopy->isEnabled())
        actionCopy->trigger();
    return true;
}

QList<int> GridExport::shownColumns() const {
    const DatasetModel* model = m_grid->datasetModel();
    QList<int> columns;
    for (int column = 0; column < model->columnCount(); ++column)
        if (!m_grid->isColumnHidden(column) && !model->isColumnConcealed(column))
            columns.append(column);
    const QHeaderView* header = m_grid->horizontalHeader();
    // Sorting by visual index follows columns the user dragged: if logical column 2 is shown
    // first, then 0, then 1, the list is [2, 0, 1].
    std::sort(columns.begin(), columns.end(),
              [header](int a, int b) { return header->visualIndex(a) < header->visualIndex(b); });
    return columns;
}

QByteArray GridExport::headerLine(const QList<int>& columns, char separator) const {
    QByteArray line;
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0)
            line.append(separator);
        const QString title =
            m_grid->datasetModel()->headerData(columns[i], Qt::Horizontal).toString();
        appendDelimitedField(line, title.toUtf8(), separator);
    }
    return line;
}

void GridExport::copy() {
    const DatasetModel* model = m_grid->datasetModel();
    QList<int> rows;
    // With no selected rows the function returns early, so nothing is copied or logged.
    for (const QModelIndex& index : m_grid->selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty())
        return;
    // Sorted so the text follows the grid's row order, not the order in which rows were clicked.
    std::sort(rows.begin(), rows.end());
    const QList<int> columns = shownColumns();
    QByteArray text = headerLine(columns, '\t');
    const int numbers = fullNumbersColumn(columns);
    qsizetype fullNumbers = 0;
    for (int row : rows) {
        text.append('\n');
        for (int i = 0; i < columns.size(); ++i) {
            if (i > 0)
                text.append('\t');
            const QString cell = model->index(row, columns[i]).data().toString();
            // Only the column fullNumbersColumn() returned is counted; its -1 matches no column.
            if (columns[i] == numbers && isFullNumber(cell.toUtf8()))
                ++fullNumbers;
            appendDelimitedField(text, cell.toUtf8(), '\t');
        }
    }
    text.append('\n');
    QApplication::clipboard()->setText(QString::fromUtf8(text));
    record(QStringLiteral("copied"), rows.size(), fullNumbers);
}

QString GridExport::listName() const {
    QString caption = m_grid->window()->windowTitle();
    for (QWidget* widget = m_grid; widget; widget = widget->parentWidget())
        if (const auto* page = qobject_cast<TabPage*>(widget)) {
            caption = page->caption();
            break;
        }
    // An empty caption leaves the grid's object name alone; otherwise a tab 'Clients' and a grid
    // 'gridMain' give 'Clients (gridMain)'.
    return caption.isEmpty() ? m_grid->objectName()
                             : QStringLiteral("%1 (%2)").arg(caption, m_grid->objectName());
}

int GridExport::fullNumbersColumn(const QList<int>& columns) const {
    Dataset* list = m_grid->dataset();
    if (!list || !list->connection().ssnSight().full)
        return -1;
    const int column = list->fieldIndex(QLatin1String(SealedSsn::kColumn));
    // A field hidden or concealed in the grid is not in columns, so it is not counted either.
    return columns.contains(column) ? column : -1;
}

void GridExport::record(const QString& action, qsizetype rows, qsizetype fullNumbers) {
    Dataset* list = m_grid->dataset();
    if (!list)
        return;
    // For example, 3 rows with one full number give the detail '3 rows, 1 SS number in full'.
    QString detail = rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows);
    if (fullNumbers > 0)
        detail += fullNumbers == 1 ? QStringLiteral(", 1 SS number in full")
                                   : QStringLiteral(", %1 SS numbers in full").arg(fullNumbers);
    try {
        ChangeLog::recordEvent(list->connection(), ChangeLog::event(action, listName(), detail));
    } catch (const std::exception& e) {
        // The rows are out already; the clerk is told that the log lacks them.
        m_messages.error(
            QStringLiteral("The list was %1, but it could not be entered in the change log: %2")
                .arg(action, QString::fromUtf8(e.what())));
    }
}

void GridExport::exportCsv() {
    Dataset* rows = m_grid->dataset();
    if (!rows || !rows->isOpen())
        return;
    // postEdits() runs before the pending check, so an edit still open in the grid is taken into
    // account.
    m_grid->postEdits();
    if (rows->hasPendingUpdates()) {
        m_messages.error(kPendingChanges);
        return;
    }
    // The suggested name is the nearest TabPage's caption, or 'List' outside a tab, in the
    // Documents folder.
    QString name = QStringLiteral("List");
    for (QWidget* widget = m_grid; widget; widget = widget->parentWidget())
        if (const auto* page = qobject_cast<TabPage*>(widget)) {
            name = page->caption();
            break;
        }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = m_files.saveFile(kExportCaption, QDir(folder).filePath(name + ".csv"),
                                    QStringLiteral("CSV files (*.csv)"));
    // An empty path ends the export with nothing written or logged.
    if (path.isEmpty())
        return;
    // A name with no suffix gets '.csv': 'march' becomes 'march.csv', while 'march.txt' is kept as
    // typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1String(".csv");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every way out of this function, an exception included.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    int rowsWritten = 0;
    int fullNumbers = 0;
    if (writeCsv(path, rowsWritten, fullNumbers))
        record(QStringLiteral("exported"), rowsWritten, fullNumbers);
}

bool GridExport::writeCsv(const QString& path, int& rowsWritten, int& fullNumbers) {
    const QString shown = QDir::toNativeSeparators(path);
    // Written beside the file and put in its place only when complete, so a cancelled or
    // failed export leaves what was there before.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_messages.error(
            QStringLiteral("The file %1 could not be written: %2").arg(shown, file.errorString()));
        return false;
    }
    const QList<int> columns = shownColumns();
    QByteArray out;
    // The extra room is for the row that crosses kChunk before the flush below.
    out.reserve(kChunk + 64 * 1024);
    out.append(kUtf8ByteOrderMark);
    out.append(headerLine(columns, ','));
    out.append("\r\n");

    RowCursor cursor(*m_grid->dataset());
    WorkProgress progress(m_grid->window(), QStringLiteral("ExportProgress"), kExportCaption,
                          QStringLiteral("Rows written: %1"), kProgressFrom);
    QByteArray scratch;
    int done = 0;
    const int numbers = fullNumbersColumn(columns);
    // RowCursor walks the dataset itself, so rows not yet fetched into the grid are written too.
    while (cursor.next()) {
        for (int i = 0; i < columns.size(); ++i) {
            if (i > 0)
                out.append(',');
            // scratch is reused for every cell; the returned view is used within this iteration,
            // before the next read.
            const QByteArrayView cell = cursor.utf8(columns[i], scratch);
            if (columns[i] == numbers && isFullNumber(cell))
                ++fullNumbers;
            appendDelimitedField(out, cell, ',');
        }
        out.append("\r\n");
        // Flushed each time the buffer reaches kChunk; the rest goes out after the loop.
        if (out.size() >= kChunk) {
            file.write(out);
            out.resize(0);
        }
        // When advance() returns false the clerk cancelled: cancelWriting() drops the partial file
        // and rowsWritten is left unset.
        if (!progress.advance(++done)) {
            file.cancelWriting();
            return false;
        }
    }
    file.write(out);
    // commit() puts the finished file in place; its failure is reported in the same way as a
    // failed open.
    if (!file.commit()) {
        m_messages.error(
            QStringLiteral("The file %1 could not be written: %2").arg(shown, file.errorString()));
        return false;
    }
    // A file replaced keeps its old permissions; the rows in it are nobody else's to read.
    PrivateFiles::tighten(path);
    rowsWritten = done;
    return true;
}
