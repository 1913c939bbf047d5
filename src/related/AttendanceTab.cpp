#include "related/AttendanceTab.h"

#include "employee/FieldChecks.h"
#include "related/EmployeeRow.h"
#include "store/Dataset.h"
#include "store/RecordNumbers.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/ErrorGuard.h"
#include "ui/FocusWatch.h"
#include "ui/NamedControls.h"
#include "ui/Workspace.h"

#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kIsoDateTip =
    QStringLiteral("For Instance: May 9 1955 may be entered 05/09/1955 or 5/9/1955");

DateEdit* isoDateBox(QWidget* parent, const QString& name) {
    auto* box = new DateEdit(name, DateEdit::Form::Iso, parent);
    box->setToolTip(kIsoDateTip);
    return box;
}

// The employee's name as the find and the ID check show it: no suffix.
QString shortName(const Dataset& row) {
    // Joined with single spaces, so an empty middle name leaves two spaces between the other
    // names.
    return QStringList{row.field(QStringLiteral("FirstName")),
                       row.field(QStringLiteral("MiddleName")),
                       row.field(QStringLiteral("LastName"))}
        .join(QLatin1Char(' '));
}

} // namespace

// The Attendance tab for one employee. It finds an employee by an ID prefix, writes a new absence
// from the entry panel, and lists and edits the employee's absences in a grid. The entry and
// history panels share the workspace's query 8 through history(). writeAbsence and the Find button
// close it before reusing it. The employee for the history and for rows added in the grid is the
// workspace's ID from idOn(5), which findEmployee, checkId, load and enterNewRecord set. New
// absences and grid rows get record numbers from nextRecordNumber. writeAbsence checks the number
// and inserts in one transaction, and rewriteHistory writes the grid's changes only when its
// button is pressed.
AttendanceTab::AttendanceTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("Attendance"), QStringLiteral("Attendance"), parent) {
    auto* outer = new QVBoxLayout(this);
    Panel15 = new QFrame(this);
    Panel15->setObjectName(QStringLiteral("Panel15"));
    outer->addWidget(Panel15);
    auto* layout = new QVBoxLayout(Panel15);

    auto* title = new QLabel(QStringLiteral("Attendance"), Panel15);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 4);
    title->setFont(titleFont);
    layout->addWidget(title);

    Tab5ID = makeIdBox(5);
    layout->addLayout(EmployeeRow::headerRow(Panel15, Tab5ID, QStringLiteral("AttndName"),
                                             AttndName, QStringLiteral("Label158"), Label158,
                                             QStringLiteral("Label159"), Label159));

    // The finding and the buttons on the left, over the entry panel; the history on the right.
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Enter An ID# To Locate"), Panel15));
    AttendanceID =
        namedTextBox(Panel15, QStringLiteral("AttendanceID"), QStringLiteral("Enter ID Here"));
    left->addWidget(AttendanceID);
    left->addWidget(new QLabel(QStringLiteral("Then Click Button Below"), Panel15));
    AttendFindBtn =
        namedButton(Panel15, QStringLiteral("AttendFindBtn"), QStringLiteral("Find Employee ID"));
    left->addWidget(AttendFindBtn);
    left->addSpacing(12);
    BitBtn8 = namedButton(Panel15, QStringLiteral("BitBtn8"), QStringLiteral("Enter New Record"));
    ViewHistoryBtn =
        namedButton(Panel15, QStringLiteral("ViewHistoryBtn"), QStringLiteral("History"));
    ChangeAttenRecord =
        namedButton(Panel15, QStringLiteral("ChangeAttenRecord"), QStringLiteral("Change Record"));
    left->addWidget(BitBtn8);
    left->addWidget(ViewHistoryBtn);
    left->addWidget(ChangeAttenRecord);
    left->addSpacing(12);
    buildEntryPanel();
    left->addWidget(AttendPanel);
    left->addStretch();

    auto* leftColumn = new QWidget(Panel15);
    leftColumn->setLayout(left);
    // The left column has a fixed width, so the history panel, added with stretch 1, takes the
    // remaining width.
    leftColumn->setFixedWidth(340);
    left->setContentsMargins(0, 0, 0, 0);
    body->addWidget(leftColumn);
    buildHistoryPanel();
    body->addWidget(AttendHistoryPanel, 1);
    layout->addLayout(body, 1);

    wireHandlers();
}

void AttendanceTab::buildEntryPanel() {
    // Both panels start hidden. The Find, Enter New Record and History buttons show them.
    AttendPanel = namedPanel(Panel15, QStringLiteral("AttendPanel"), PanelStart::Hidden,
                             PanelFill::Transparent);
    AttenID = namedTextBox(AttendPanel, QStringLiteral("AttenID"), QStringLiteral("Employee ID#"));
    MissedReason =
        namedTextBox(AttendPanel, QStringLiteral("MissedReason"), QStringLiteral("MissedReason"));
    AttendanceDate1 = isoDateBox(AttendPanel, QStringLiteral("AttendanceDate1"));
    AttendanceDate2 = isoDateBox(AttendPanel, QStringLiteral("AttendanceDate2"));
    AttenRecord = namedLabel(AttendPanel, QStringLiteral("AttenRecord"), QStringLiteral("Record"));
    WriteAttendButton = namedButton(AttendPanel, QStringLiteral("WriteAttendButton"),
                                    QStringLiteral("Write Record"));
    CloseAttendPanel =
        namedButton(AttendPanel, QStringLiteral("CloseAttendPanel"), QStringLiteral("Close"));

    auto* form = new QGridLayout(AttendPanel);
    form->addWidget(new QLabel(QStringLiteral("Employee ID #"), AttendPanel), 0, 0);
    form->addWidget(AttenID, 0, 1);
    form->addWidget(MissedReason, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("Begining Date"), AttendPanel), 2, 0);
    form->addWidget(AttendanceDate1, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("yyyy-mm-dd  ONLY"), AttendPanel), 3, 1);
    form->addWidget(new QLabel(QStringLiteral("End Date"), AttendPanel), 4, 0);
    form->addWidget(AttendanceDate2, 4, 1);
    form->addWidget(new QLabel(QStringLiteral("yyyy-mm-dd  ONLY"), AttendPanel), 5, 1);
    form->addWidget(new QLabel(QStringLiteral("Record #"), AttendPanel), 6, 0);
    form->addWidget(AttenRecord, 6, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(WriteAttendButton);
    buttons->addWidget(CloseAttendPanel);
    form->addLayout(buttons, 7, 0, 1, 2);
}

void AttendanceTab::buildHistoryPanel() {
    AttendHistoryPanel = namedPanel(Panel15, QStringLiteral("AttendHistoryPanel"),
                                    PanelStart::Hidden, PanelFill::Transparent);
    DBGrid6 = new DataGrid(m_ws.messages, AttendHistoryPanel);
    DBGrid6->setObjectName(QStringLiteral("DBGrid6"));
    // The grid works on the shared query 8, the same dataset that openHistory and writeAbsence
    // use.
    DBGrid6->setDataset(&history());
    DBGrid6->setRowEditing();
    // An added absence belongs to the listed employee and takes the entry panel's next record
    // number, past the number of any row added before it and not yet written.
    DBGrid6->setNewRowValues([this] {
        Dataset& list = history();
        long long number = nextRecordNumber();
        const int column = list.fieldIndex(QStringLiteral("QueryId"));
        // For example, if nextRecordNumber gives 7 and the grid already holds unsaved rows
        // numbered 7 and 8, the new row gets 9. When there is no QueryId column, the loop does not
        // run.
        for (int row = 0; column >= 0 && row < list.fetchedRowCount(); ++row)
            number = std::max(number, list.valueAt(row, column).toLongLong() + 1);
        return QVariantMap{{QStringLiteral("employeeid"), m_ws.employee().idOn(5)},
                           {QStringLiteral("QueryId"), number}};
    });
    DBGrid6->setToolTip(
        QStringLiteral("Type over a cell to change it; Insert adds a row, Ctrl+Delete removes the "
                       "selected row. Nothing is stored until Re-Write History."));
    EditAttendBtn = namedButton(AttendHistoryPanel, QStringLiteral("EditAttendBtn"),
                                QStringLiteral("Re-Write History"));
    BitBtn9 = namedButton(AttendHistoryPanel, QStringLiteral("BitBtn9"), QStringLiteral("Close"));
    auto* layout = new QVBoxLayout(AttendHistoryPanel);
    layout->addWidget(DBGrid6, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(EditAttendBtn);
    buttons->addWidget(BitBtn9);
    buttons->addStretch();
    layout->addLayout(buttons);
}

void AttendanceTab::wireHandlers() {
    MessageSink& messages = m_ws.messages;
    // Leaving either date box runs the ISO check, and a failing date keeps the focus in that box.
    for (DateEdit* box : {AttendanceDate1, AttendanceDate2})
        FieldChecks::checkIsoDateOnLeave(m_ws, box, FieldChecks::IsoWording::DateEntered);
    // Leaving the ID box runs checkId, which looks up the exact ID.
    connectGuarded(new FocusWatch(AttenID), &FocusWatch::left, this, messages,
                   [this] { checkId(); });
    connectGuarded(AttendFindBtn, &QPushButton::clicked, this, messages,
                   [this](bool) { findEmployee(); });
    connectGuarded(BitBtn8, &QPushButton::clicked, this, messages,
                   [this](bool) { enterNewRecord(); });
    connectGuarded(WriteAttendButton, &QPushButton::clicked, this, messages,
                   [this](bool) { writeAbsence(); });
    // Closing the entry panel only hides it and goes through no guard.
    connect(CloseAttendPanel, &QPushButton::clicked, AttendPanel, &QWidget::hide);
    connectGuarded(ViewHistoryBtn, &QPushButton::clicked, this, messages,
                   [this](bool) { viewHistory(); });
    connectGuarded(EditAttendBtn, &QPushButton::clicked, this, messages,
                   [this](bool) { rewriteHistory(); });
    connectGuarded(BitBtn9, &QPushButton::clicked, this, messages,
                   [this](bool) { closeHistoryPanel(); });
    connectGuarded(ChangeAttenRecord, &QPushButton::clicked, this, messages, [this](bool) {
        m_ws.messages.inform(
            QStringLiteral("Change Record Directly Within The Grid and Click on Re-Write Hitory"));
    });
}

Dataset& AttendanceTab::history() {
    // Workspace query 8 is held by the workspace, so its state carries over between calls.
    return m_ws.query(8);
}

void AttendanceTab::closeHistory() {
    history().close();
}

void AttendanceTab::openHistory() {
    Dataset& list = history();
    list.close();
    // The grid is made editable each time the list opens.
    DBGrid6->setEditable(true);
    // Absences starting on one day in the order stored; no start date last.
    list.setSql(QStringLiteral("SELECT employeeid, Startdate, EndDate, Reason, QueryId FROM "
                               "Attendance WHERE EmployeeID = :id ORDER BY StartDate DESC NULLS "
                               "LAST, QueryId"));
    // The list follows whichever ID was last given to the workspace for this tab.
    list.setParam(QStringLiteral("id"), m_ws.employee().idOn(5));
    list.open();
}

long long AttendanceTab::nextRecordNumber() {
    // A row removed through the history grid makes "count + 1" a number still stored, and the
    // number is the table's key: the next number is also past the highest one stored.
    Dataset numbers(m_ws.connection, QStringLiteral("AbsenceNumbers"));
    return RecordNumbers::next(numbers, QStringLiteral("Attendance"), QStringLiteral("QueryID"));
}

void AttendanceTab::setRecordNumber() {
    AttenRecord->setText(QString::number(nextRecordNumber()));
}

void AttendanceTab::load() {
    const QDate today = m_ws.clock.today();
    Label158->setText(EmployeeRow::todayIso(today));
    Label159->setText(EmployeeRow::todayUs(today));
    // The read below uses idOn(5), so the current employee's ID is set first.
    m_ws.setIds(m_ws.currentEmployee(), {2, 5});
    Dataset row(m_ws.connection, QStringLiteral("AttendanceEmployee"));
    readEmployeeById(row, m_ws.employee().idOn(5));
    AttndName->setText(EmployeeRow::fullName(row));
    row.close();
}

void AttendanceTab::findEmployee() {
    closeHistory();
    const QString term = AttendanceID->text();
    m_ws.messages.inform(QStringLiteral("Requested Results For Employees With ID ") + term);
    Dataset found(m_ws.connection, QStringLiteral("FoundEmployee"));
    // A typed search term: its own wildcards stay wildcards. Stored order decides the match.
    found.setSql(QStringLiteral("SELECT IDNumber, FirstName, MiddleName, LastName FROM Employee "
                                "WHERE IDNumber LIKE :term ORDER BY rowid LIMIT 1"));
    // The '%' makes the term a prefix. For example, "12" matches both "123" and "1200", and
    // whichever was stored first wins. An empty term matches the first stored employee.
    found.setParam(QStringLiteral("term"), term + QLatin1Char('%'));
    found.open();
    // The entry panel opens and gets a record number even when nothing is found. In that case the
    // not-found message is also shown.
    AttenID->setText(found.field(QStringLiteral("IDNumber")));
    if (found.isEmpty())
        m_ws.messages.inform(QStringLiteral("REQUESTED ID NOT FOUND"));
    m_ws.setIds(AttenID->text(), {5, 1});
    AttndName->setText(shortName(found));
    found.close();
    AttendPanel->show();
    setRecordNumber();
}

void AttendanceTab::checkId() {
    Dataset found(m_ws.connection, QStringLiteral("FoundEmployee"));
    // Unlike findEmployee, this looks up the exact ID typed into the entry panel.
    readEmployeeById(found, AttenID->text());
    if (found.isEmpty()) {
        found.close();
        m_ws.messages.inform(QStringLiteral("EMPLOYEE NOT FOUND - NOT A VALID ID NUMBER "));
        return;
    }
    const QString id = found.field(QStringLiteral("IDNumber"));
    m_ws.setIds(id, {5, 1, 2});
    AttndName->setText(shortName(found));
    found.close();
    m_ws.messages.inform(QStringLiteral("VALID ID NUMBER FOUND ") + id);
}

void AttendanceTab::enterNewRecord() {
    AttendPanel->show();
    AttendHistoryPanel->hide();
    AttenID->setText(m_ws.employee().idOn(5));
    m_ws.setIds(m_ws.employee().idOn(5), {1, 2});
    closeHistory();
    setRecordNumber();
    m_ws.messages.inform(
        QStringLiteral("DATE INTEGRITY REQUIRES DATE TO BE IN ISO FORMAT IE: YEAR-MONTH-DAY"));
}

void AttendanceTab::writeAbsence() {
    // The insert below reuses the history dataset, so any open history list is closed first.
    closeHistory();
    bool numbered = false;
    const long long record = AttenRecord->text().toLongLong(&numbered);
    // A record number that is not numeric skips the taken check and is stored as text.
    const QVariant queryId = numbered ? QVariant(record) : QVariant(AttenRecord->text());

    Dataset& absence = history();
    long long nextNumber = 0;
    // The number check and the insert are one transaction: another program cannot take the
    // number between them.
    m_ws.connection.writeTransaction([&] {
        const QString table = QStringLiteral("Attendance");
        const QString column = QStringLiteral("QueryID");
        Dataset numbers(m_ws.connection, QStringLiteral("AbsenceNumbers"));
        // When the number is already stored, the next free one is taken under the same lock and no
        // row is added.
        if (numbered && RecordNumbers::taken(numbers, table, column, record)) {
            nextNumber = RecordNumbers::next(numbers, table, column);
            return;
        }
        // Selects no row: the new absence is all this write needs.
        absence.setSql(QStringLiteral("SELECT * FROM Attendance WHERE 1 = 0"));
        absence.open();
        absence.append();
        absence.setField(column, queryId);
        absence.setField(QStringLiteral("EmployeeID"), AttenID->text());
        absence.setField(QStringLiteral("StartDate"), AttendanceDate1->text());
        absence.setField(QStringLiteral("EndDate"), AttendanceDate2->text());
        absence.setField(QStringLiteral("Reason"), MissedReason->text());
        absence.applyOrDiscard();
    });
    if (nextNumber > 0) {
        // The typed entry stays in the panel, under the next free number.
        AttenRecord->setText(QString::number(nextNumber));
        m_ws.messages.inform(RecordNumbers::takenMessage(QString::number(record), nextNumber));
        return;
    }
    // The commit happens only when the insert ran, and only then does the entry panel close.
    m_ws.commit();
    AttendPanel->hide();
    m_ws.messages.inform(QStringLiteral("Record Written"));
}

void AttendanceTab::viewHistory() {
    AttendPanel->hide();
    AttendHistoryPanel->show();
    openHistory();
}

void AttendanceTab::rewriteHistory() {
    DBGrid6->setEditable(true);
    // A cell still being typed into counts, a row added and left empty does not.
    DBGrid6->postEdits();
    // The grid's pending changes are applied and committed, and then the list is reopened so it
    // shows the stored rows in their sorted order.
    history().applyUpdates();
    m_ws.commit();
    openHistory();
}

void AttendanceTab::closeHistoryPanel() {
    AttendHistoryPanel->hide();
    // Hiding the panel also closes the shared query, so unsaved grid edits are not kept.
    closeHistory();
}
