/*
 * Shows the ChangeLog table in a dialog through a Dataset bound to a DataGrid. One constructor
 * fixes the query to one IDNumber and opens it at once. The other builds filter boxes and, on each
 * Show, rebuilds the query from whichever boxes are filled, binding only the parameters that the
 * built SQL names. Both run buildGrid before the dataset opens and titleColumns after each open.
 * The dialog deletes itself when closed.
 */
#include "ui/ChangeLogWindow.h"

#include "store/DateText.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/Environment.h"
#include "ui/ErrorGuard.h"
#include "ui/GridExport.h"
#include "ui/Workspace.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Seq is never NULL, so where NULLs go changes nothing; said so, a server reads its key's index
// backwards for it, as the file does, instead of sorting.
const QString kNewestFirst = QStringLiteral(" ORDER BY Seq DESC NULLS FIRST");

// This order fixes the grid's positions: kTitles and the widths in titleColumns index by it.
const QString kColumns = QStringLiteral(
    "Seq, At, UserName, Action, TableName, RecordKey, IDNumber, Field, Before, After");

// The grid's titles, by the columns' positions above.
const QStringList kTitles = {QStringLiteral("No."),      QStringLiteral("When (UTC)"),
                             QStringLiteral("Who"),      QStringLiteral("What"),
                             QStringLiteral("Table"),    QStringLiteral("Record"),
                             QStringLiteral("Employee"), QStringLiteral("Field"),
                             QStringLiteral("Before"),   QStringLiteral("After")};

// The first moment of the day after a date, in the log's time text.
QString dayAfter(const QDate& date) {
    // Makes the To date inclusive. wholeSql compares At < :to, so a To of day D binds the ISO text
    // of D+1, and every time on D itself passes.
    return DateText::isoForm(date.addDays(1));
}

} // namespace

ChangeLogWindow::ChangeLogWindow(Workspace& workspace, const QString& idNumber, QWidget* parent)
    : QDialog(parent)
    , m_ws(workspace)
    , m_rows(workspace.connection, QStringLiteral("EmployeeChangeLog"))
    , m_idNumber(idNumber) {
    setObjectName(QStringLiteral("EmployeeChangeLogWindow"));
    setWindowTitle(QStringLiteral("Change Log of %1").arg(idNumber));
    // Closing frees the dialog and m_rows with it, so no caller may keep the pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    // buildGrid attaches the dataset to the grid and sets its key paging; the open comes only
    // after the SQL and its parameter are set.
    buildGrid();
    layout->addWidget(grdChangeLog);
    resize(1200, 450);
    m_rows.setSql(employeeSql());
    // The only parameter that employeeSql names.
    m_rows.setParam(QStringLiteral("id"), idNumber);
    m_rows.open();
    // Titles and widths are set once the open has produced the columns.
    titleColumns();
}

ChangeLogWindow::ChangeLogWindow(Workspace& workspace, QWidget* parent)
    : QDialog(parent)
    , m_ws(workspace)
    , m_rows(workspace.connection, QStringLiteral("ChangeLog")) {
    setObjectName(QStringLiteral("ChangeLogWindow"));
    setWindowTitle(QStringLiteral("Change Log"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    // The & in each caption marks a mnemonic; setBuddy sends that shortcut to the box placed
    // beside the label.
    const auto labelled = [this, filters](const QString& caption, QWidget* box) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        filters->addWidget(label);
        filters->addWidget(box);
    };
    // Dates are typed in US form; showChanges converts them to the log's ISO text.
    edtChangesFrom = new DateEdit(QStringLiteral("edtChangesFrom"), DateEdit::Form::Us, this);
    edtChangesTo = new DateEdit(QStringLiteral("edtChangesTo"), DateEdit::Form::Us, this);
    edtChangesAccount = new QLineEdit(this);
    edtChangesAccount->setObjectName(QStringLiteral("edtChangesAccount"));
    edtChangesEmployee = new QLineEdit(this);
    edtChangesEmployee->setObjectName(QStringLiteral("edtChangesEmployee"));
    labelled(QStringLiteral("&From"), edtChangesFrom);
    labelled(QStringLiteral("&To"), edtChangesTo);
    labelled(QStringLiteral("&Account"), edtChangesAccount);
    labelled(QStringLiteral("&Employee ID"), edtChangesEmployee);
    btnShowChanges = new QPushButton(QStringLiteral("&Show"), this);
    btnShowChanges->setObjectName(QStringLiteral("btnShowChanges"));
    filters->addWidget(btnShowChanges);
    layout->addLayout(filters);
    buildGrid();
    layout->addWidget(grdChangeLog);
    resize(1200, 500);
    connectGuarded(btnShowChanges, &QPushButton::clicked, this, m_ws.messages,
                   [this](bool) { showChanges(); });
    // With every box empty, this lists the whole log at once.
    showChanges();
}

void ChangeLogWindow::buildGrid() {
    // A million rows in the order of their key: a server hands their keys out a page at a time.
    m_rows.setKeysAsNeeded(true);
    grdChangeLog = new DataGrid(m_ws.messages, this);
    grdChangeLog->setObjectName(QStringLiteral("grdChangeLog"));
    grdChangeLog->setDataset(&m_rows);
    // The export is added only when the environment provides files.
    if (m_ws.env.files)
        new GridExport(grdChangeLog, *m_ws.env.files, m_ws.messages);
}

void ChangeLogWindow::titleColumns() {
    for (int position = 0; position < kTitles.size(); ++position)
        grdChangeLog->setColumnTitle(position, kTitles[position]);
    // Sized from sample texts, not by measuring rows: the log may hold a million of them. The
    // values before and after get what is left.
    const QFontMetrics metrics(grdChangeLog->font());
    // A width is the wider of the sample and the title, plus three average characters. For
    // example, a 60 px sample and a 40 px title with 7 px characters give 81 px.
    const auto fit = [this, &metrics](int position, const QString& sample) {
        const int text = std::max(metrics.horizontalAdvance(sample),
                                  metrics.horizontalAdvance(kTitles[position]));
        grdChangeLog->horizontalHeader()->resizeSection(position,
                                                        text + 3 * metrics.averageCharWidth());
    };
    fit(0, QStringLiteral("000000"));
    fit(1, QStringLiteral("0000-00-00T00:00:00.000Z"));
    fit(2, QStringLiteral("administrator"));
    fit(3, QStringLiteral("password changed"));
    fit(4, QStringLiteral("Promotions"));
    fit(5, QStringLiteral("000000"));
    fit(6, QStringLiteral("00000000"));
    fit(7, QStringLiteral("ISOHireDate"));
    grdChangeLog->horizontalHeader()->setSectionResizeMode(8, QHeaderView::Stretch);
    grdChangeLog->horizontalHeader()->setSectionResizeMode(9, QHeaderView::Stretch);
}

QString ChangeLogWindow::employeeSql() {
    // The index on (IDNumber, Seq) finds the employee's rows and gives them newest first.
    return QStringLiteral("SELECT %1 FROM ChangeLog WHERE IDNumber = :id").arg(kColumns) +
           kNewestFirst;
}

QString ChangeLogWindow::wholeSql(bool from, bool to, bool account, bool employee) {
    // Each flag adds one condition with its own named parameter, so showChanges must bind exactly
    // the names for the flags it passed.
    QStringList where;
    if (from)
        where << QStringLiteral("At >= :from");
    if (to)
        where << QStringLiteral("At < :to");
    if (account)
        where << QStringLiteral("UserName = :account");
    if (employee)
        where << QStringLiteral("IDNumber = :employee");
    // With no filter the WHERE is left out altogether. With from and account set, it reads " WHERE
    // At >= :from AND UserName = :account".
    return QStringLiteral("SELECT %1 FROM ChangeLog%2")
               .arg(kColumns, where.isEmpty() ? QString()
                                              : QStringLiteral(" WHERE ") +
                                                    where.join(QStringLiteral(" AND "))) +
           kNewestFirst;
}

void ChangeLogWindow::showChanges() {
    // The one-employee window has no filter boxes, so its fixed query is reopened as it stands.
    if (!edtChangesFrom) {
        m_rows.open();
        titleColumns();
        return;
    }
    const QDate today = m_ws.clock.today();
    // Dates and the employee ID are trimmed; the account is taken exactly as typed, spaces
    // included.
    const QString from = edtChangesFrom->text().trimmed();
    const QString to = edtChangesTo->text().trimmed();
    const QString account = edtChangesAccount->text();
    const QString employee = edtChangesEmployee->text().trimmed();
    // The dataset is closed before its SQL and parameters are replaced, and reopened only at the
    // end.
    m_rows.close();
    m_rows.setSql(
        wholeSql(!from.isEmpty(), !to.isEmpty(), !account.isEmpty(), !employee.isEmpty()));
    if (!from.isEmpty())
        m_rows.setParam(QStringLiteral("from"), DateText::usToIso(from, today));
    if (!to.isEmpty())
        m_rows.setParam(QStringLiteral("to"), dayAfter(DateText::usToDate(to, today)));
    if (!account.isEmpty())
        m_rows.setParam(QStringLiteral("account"), account);
    if (!employee.isEmpty())
        m_rows.setParam(QStringLiteral("employee"), employee);
    m_rows.open();
    titleColumns();
}
