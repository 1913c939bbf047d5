/*
 * Builds the import dialog for one CSV file. Import::File reads the file's header, and
 * Import::mapColumns proposes a mapping from its columns to fields, which the user can change
 * through one combo box per file column. Each change of kind, of a column's field or of the
 * empty-field option reruns check(). check() asks the file to check every row against the
 * connection and keeps the outcome in m_preview. showPreview() fills the counts, problem and
 * change grids from that preview, and enableImport() decides from it whether Import may be
 * pressed. runImport() writes with the same options, commits the workspace and closes the dialog,
 * or leaves it open when the write is stopped.
 */
#include "app/ImportDialog.h"

#include "store/Connection.h"
#include "ui/ErrorGuard.h"
#include "ui/FileChooser.h"
#include "ui/WorkProgress.h"
#include "ui/Workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace {

// Serves both as the window title and as the caption of both progress windows.
const QString kCaption = QStringLiteral("Import");
// Rows checked or written before the progress window shows.
constexpr int kProgressFrom = 5000;

// Creates a read-only table with one column per title and no rows; rows are selected whole, the
// row-number header is hidden and the last column stretches to the table's width.
QTableWidget* grid(QWidget* parent, const QString& name, const QStringList& titles) {
    auto* table = new QTableWidget(0, int(titles.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(titles);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Fills one row from the left with fresh items that the table takes over. A shorter list leaves
// the remaining cells alone, which is how showMapping writes only the title and puts a combo box
// in column 1.
void setRow(QTableWidget* table, int row, const QStringList& cells) {
    for (int column = 0; column < cells.size(); ++column)
        table->setItem(row, column, new QTableWidgetItem(cells[column]));
}

// Semicolon and tab get their own words; every other character is described as commas.
QString separatorName(QChar separator) {
    if (separator == u';')
        return QStringLiteral("semicolons");
    if (separator == u'\t')
        return QStringLiteral("tabs");
    return QStringLiteral("commas");
}

// The rows done so far; the file's length is not a count of rows, so the window shows no total.
Import::Progress progressOf(WorkProgress& progress) {
    // The callback holds the WorkProgress by reference, so it must not be used after that object's
    // scope ends. Counts above the int range are clamped to INT_MAX, and advance's answer is
    // handed back to the import unchanged.
    return [&progress](qint64 rows) {
        return progress.advance(int(std::min<qint64>(rows, std::numeric_limits<int>::max())));
    };
}

} // namespace

// The file is read in the member initializer, before any widget exists, so a header that cannot be
// read leaves no half-built dialog. Widgets are then created, laid out, given a first mapping and
// wired.
ImportDialog::ImportDialog(Workspace& workspace, const QString& path, QWidget* parent)
    : QDialog(parent)
    , m_ws(workspace)
    , m_file(path, workspace.clock.now()) {
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(kCaption);
    // The dialog frees itself once it is closed, whether by Cancel, by accept() after an import or
    // by the close box.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(820, 640);

    lblImportFile = new QLabel(this);
    lblImportFile->setObjectName(QStringLiteral("lblImportFile"));
    lblImportFile->setWordWrap(true);
    lblImportFile->setText(QStringLiteral("%1: read as %2, fields separated by %3.")
                               .arg(QDir::toNativeSeparators(path), encodingName(m_file.encoding()),
                                    separatorName(m_file.separator())));

    cmbImportKind = new QComboBox(this);
    cmbImportKind->setObjectName(QStringLiteral("cmbImportKind"));
    // Each kind's integer value is stored as item data; options() reads the kind back from that
    // data, not from the index.
    for (const Import::Kind kind : Import::kinds())
        cmbImportKind->addItem(Import::kindName(kind), int(kind));

    gridImportMapping = grid(this, QStringLiteral("gridImportMapping"),
                             {QStringLiteral("File column"), QStringLiteral("Field")});
    lblImportUnplaced = new QLabel(this);
    lblImportUnplaced->setObjectName(QStringLiteral("lblImportUnplaced"));
    lblImportUnplaced->setWordWrap(true);
    lblImportCounts = new QLabel(this);
    lblImportCounts->setObjectName(QStringLiteral("lblImportCounts"));
    lblImportCounts->setWordWrap(true);
    gridImportProblems =
        grid(this, QStringLiteral("gridImportProblems"),
             {QStringLiteral("Line"), QStringLiteral("Column"), QStringLiteral("Reason")});
    gridImportChanges = grid(this, QStringLiteral("gridImportChanges"),
                             {QStringLiteral("ID"), QStringLiteral("Field"),
                              QStringLiteral("Before"), QStringLiteral("After")});

    chkOnlyPassing = new QCheckBox(QStringLiteral("Import only the rows that pass"), this);
    chkOnlyPassing->setObjectName(QStringLiteral("chkOnlyPassing"));
    chkEmptyMeansEmpty =
        new QCheckBox(QStringLiteral("An empty field empties the stored value"), this);
    chkEmptyMeansEmpty->setObjectName(QStringLiteral("chkEmptyMeansEmpty"));
    btnSaveTemplate = new QPushButton(QStringLiteral("Save Template…"), this);
    btnSaveTemplate->setObjectName(QStringLiteral("btnSaveTemplate"));
    btnImport = new QPushButton(QStringLiteral("Import"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    // Import stays off until a check has run and enableImport() accepts its preview.
    btnImport->setEnabled(false);
    btnImportCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnImportCancel->setObjectName(QStringLiteral("btnImportCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblImportFile);
    auto* kindRow = new QFormLayout;
    kindRow->addRow(QStringLiteral("Records:"), cmbImportKind);
    layout->addLayout(kindRow);
    layout->addWidget(gridImportMapping, 2);
    layout->addWidget(lblImportUnplaced);
    layout->addWidget(lblImportCounts);
    layout->addWidget(gridImportProblems, 2);
    layout->addWidget(gridImportChanges, 2);
    layout->addWidget(chkOnlyPassing);
    layout->addWidget(chkEmptyMeansEmpty);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSaveTemplate);
    buttons->addStretch();
    buttons->addWidget(btnImport);
    buttons->addWidget(btnImportCancel);
    layout->addLayout(buttons);

    // m_mapping holds a field index per file column, with -1 for a column left out. showMapping
    // reads it with -1 as default, so a column past its end also counts as left out.
    m_mapping = Import::mapColumns(options().kind, m_file.titles());
    showMapping();

    MessageSink& messages = m_ws.messages;
    // Field indexes belong to one kind's field list, so a change of kind throws the old mapping
    // away, rebuilds the grid and rechecks every row.
    connectGuarded(cmbImportKind, &QComboBox::currentIndexChanged, this, messages, [this](int) {
        m_mapping = Import::mapColumns(options().kind, m_file.titles());
        showMapping();
        check();
    });
    connectGuarded(chkEmptyMeansEmpty, &QCheckBox::toggled, this, messages,
                   [this](bool) { check(); });
    // Toggling only-passing reruns no check, only the decision whether Import may be pressed.
    connectGuarded(chkOnlyPassing, &QCheckBox::toggled, this, messages,
                   [this](bool) { enableImport(); });
    connectGuarded(btnSaveTemplate, &QPushButton::clicked, this, messages,
                   [this](bool) { saveTemplate(); });
    connectGuarded(btnImport, &QPushButton::clicked, this, messages, [this](bool) { runImport(); });
    // Cancel closes the dialog through reject(), without the guard.
    connect(btnImportCancel, &QPushButton::clicked, this, &QDialog::reject);
}

ImportDialog::~ImportDialog() = default;

Import::Options ImportDialog::options() const {
    Import::Options options;
    options.kind = static_cast<Import::Kind>(cmbImportKind->currentData().toInt());
    options.mapping = m_mapping;
    options.onlyPassing = chkOnlyPassing->isChecked();
    options.emptyMeansEmpty = chkEmptyMeansEmpty->isChecked();
    return options;
}

// Rebuilds the mapping grid for the current kind. Column 1 of each row holds a box whose first
// entry "(left out)" carries -1 and whose other entries carry the field's index in the kind's
// list.
void ImportDialog::showMapping() {
    const QList<Import::Field>& fields = Import::fieldsOf(options().kind);
    const QStringList& titles = m_file.titles();
    gridImportMapping->setRowCount(int(titles.size()));
    QStringList unplaced;
    for (int column = 0; column < titles.size(); ++column) {
        setRow(gridImportMapping, column, {titles[column]});
        auto* choice = new QComboBox(gridImportMapping);
        choice->setObjectName(QStringLiteral("cmbImportField%1").arg(column));
        choice->addItem(QStringLiteral("(left out)"), -1);
        for (int i = 0; i < fields.size(); ++i)
            choice->addItem(QStringLiteral("%1 (%2)").arg(fields[i].title, fields[i].column), i);
        // When a stored index matches no entry, findData gives -1 and the box shows nothing
        // selected. The index is set before the connection below exists, so this first selection
        // starts no check.
        choice->setCurrentIndex(choice->findData(m_mapping.value(column, -1)));
        // A box set over an earlier one in the same cell replaces it, and Qt deletes the old box,
        // so a rebuild leaves no stale boxes or connections.
        gridImportMapping->setCellWidget(column, 1, choice);
        connectGuarded(choice, &QComboBox::currentIndexChanged, choice, m_ws.messages,
                       [this, choice, column](int) {
                           // Example: column 2 holds field 3 and the user picks field 3 for column
                           // 0. Column 2 becomes -1 and its box shows "(left out)", then column 0
                           // takes 3, and one check runs.
                           const int target = choice->currentData().toInt();
                           // A field takes one column: the one it had before is left out.
                           if (target >= 0)
                               for (int other = 0; other < m_mapping.size(); ++other)
                                   if (other != column && m_mapping[other] == target) {
                                       m_mapping[other] = -1;
                                       auto* box = qobject_cast<QComboBox*>(
                                           gridImportMapping->cellWidget(other, 1));
                                       // Blocking keeps the other box's handler from running,
                                       // which would otherwise start a second check before this
                                       // column's choice is stored.
                                       const QSignalBlocker quiet(box);
                                       box->setCurrentIndex(0);
                                   }
                           m_mapping[column] = target;
                           check();
                       });
        // The unplaced label is written only here, from m_mapping as it stands during this
        // rebuild.
        if (m_mapping.value(column, -1) < 0)
            unplaced.append(titles[column]);
    }
    lblImportUnplaced->setText(unplaced.isEmpty()
                                   ? QStringLiteral("Every column of the file has a field.")
                                   : QStringLiteral("No field for: %1. These columns are left out.")
                                         .arg(unplaced.join(QStringLiteral(", "))));
}

// The old preview is dropped and Import disabled first, so a check that throws leaves no preview
// and nothing to import. The scope guard restores the cursor on every exit, including an
// exception.
void ImportDialog::check() {
    m_preview.reset();
    btnImport->setEnabled(false);
    WorkProgress progress(this, QStringLiteral("ImportCheckProgress"), kCaption,
                          QStringLiteral("Rows checked: %1"), kProgressFrom);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // A check that ends early comes back with complete set to false, which showPreview reports and
    // enableImport refuses.
    m_preview = m_file.check(m_ws.connection, options(), progressOf(progress));
    showPreview();
}

// Needs m_preview to hold a value; check() calls it right after storing one.
void ImportDialog::showPreview() {
    const Import::Preview& preview = *m_preview;
    // Example: 120 rows, 7 failing, 2 added and 30 updated read as "120 rows: 113 pass, 7 fail; 2
    // to add, 30 to update."
    QString counts = QStringLiteral("%1 rows: %2 pass, %3 fail; %4 to add, %5 to update.")
                         .arg(preview.rows)
                         .arg(preview.rows - preview.failing)
                         .arg(preview.failing)
                         .arg(preview.added)
                         .arg(preview.updated);
    // An incomplete check replaces the whole summary, because its counts cover only part of the
    // file. A list holding exactly Import::kListed entries is taken as cut off at that length.
    if (!preview.complete)
        counts = QStringLiteral("The check was stopped after %1 rows; nothing can be imported "
                                "until every row is checked.")
                     .arg(preview.rows);
    else if (preview.problems.size() == Import::kListed ||
             preview.changes.size() == Import::kListed)
        counts += QStringLiteral(" The first %1 are listed.").arg(Import::kListed);
    lblImportCounts->setText(counts);

    gridImportProblems->setRowCount(int(preview.problems.size()));
    for (int row = 0; row < preview.problems.size(); ++row) {
        const Import::Problem& p = preview.problems[row];
        setRow(gridImportProblems, row, {QString::number(p.line), p.column, p.reason});
    }
    gridImportChanges->setRowCount(int(preview.changes.size()));
    for (int row = 0; row < preview.changes.size(); ++row) {
        const Import::Change& c = preview.changes[row];
        setRow(gridImportChanges, row, {c.id, c.field, c.before, c.after});
    }
    enableImport();
}

// Import is allowed only after a complete check, and, if any row failed, only with only-passing
// ticked. Example: with 3 failing rows, ticking only-passing enables Import with no new check.
void ImportDialog::enableImport() {
    const bool ready = m_preview && m_preview->complete &&
                       (m_preview->failing == 0 || chkOnlyPassing->isChecked());
    btnImport->setEnabled(ready);
}

// Non-administrators are refused first. The options are read once into chosen, so the write, the
// list refresh and the summary all use the same kind.
void ImportDialog::runImport() {
    if (!m_ws.administratorOrRefuse(QStringLiteral("Only an Administrator can import records.")))
        return;
    const Import::Options chosen = options();
    Import::Result result;
    // The progress window and cursor guard live inside the try, so both are destroyed before the
    // stop message is shown.
    try {
        WorkProgress progress(this, QStringLiteral("ImportProgress"), kCaption,
                              QStringLiteral("Rows imported: %1"), kProgressFrom);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        result = m_file.write(m_ws.connection, chosen, progressOf(progress));
    } catch (const Import::Stopped& stopped) {
        // Rolled back: the records are as they were, and the dialog stays for another try.
        m_ws.messages.inform(QString::fromUtf8(stopped.what()));
        return;
    }
    // The commit runs only when write returns normally. Import::Stopped returns before it, and any
    // other exception leaves runImport with nothing committed.
    m_ws.commit();
    // Only employee imports reopen the employee lists.
    if (chosen.kind == Import::Kind::Employees)
        m_ws.reopenEmployeeLists();
    accept();
    // The summary is told after accept(), once the dialog is no longer shown.
    m_ws.messages.inform(Import::summary(chosen.kind, result));
}

// Does nothing when the environment has no file chooser or when the user cancels. The suggested
// name is the kind's name plus " template.csv" in the Documents folder.
void ImportDialog::saveTemplate() {
    FileChooser* files = m_ws.env.files;
    if (!files)
        return;
    const Import::Kind kind = options().kind;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = files->saveFile(
        QStringLiteral("Save Template"),
        QDir(folder).filePath(Import::kindName(kind) + QStringLiteral(" template.csv")),
        QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    // A name typed without a suffix gets ".csv"; "list.txt" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1String(".csv");
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was; the error of the first failing step is reported.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Import::templateText(kind)) < 0 ||
        !file.commit())
        m_ws.messages.error(QStringLiteral("The file %1 could not be written: %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
}
