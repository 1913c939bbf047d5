/*
 * Runs the history tab, which lists one employee's promotion, demotion and other job-change
 * entries and has a panel for adding one. load sets the tab IDs, shows the employee's name and
 * calls refreshList, which sets and reopens workspace query 9, the dataset the grid shows.
 * addRecord opens the panel, proposes a record number from the table's row count and preselects
 * Other. writeEntry reuses the same dataset to append the row, commits and then reopens it as the
 * list.
 */
#include "related/HistoryTab.h"

#include "employee/FieldChecks.h"
#include "related/EmployeeRow.h"
#include "store/Dataset.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/ErrorGuard.h"
#include "ui/NamedControls.h"
#include "ui/RadioGroup.h"
#include "ui/Workspace.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Kept in the same order as the radio labels, so a button's index picks its stored word: index 4,
// "Latteral Change", stores "LATTERAL CHANGE".
const QStringList HistoryTab::kStoredTypes = {
    QStringLiteral("NEW HIRE"), QStringLiteral("PROMOTION"),       QStringLiteral("DEMOTION"),
    QStringLiteral("TRANSFER"), QStringLiteral("LATTERAL CHANGE"), QStringLiteral("OTHER")};

namespace {

// Index of Other both in the radio labels and in kStoredTypes.
constexpr int kOther = 5;

} // namespace

HistoryTab::HistoryTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("History"), QStringLiteral("History"), parent) {
    auto* outer = new QVBoxLayout(this);
    Panel16 = new QFrame(this);
    Panel16->setObjectName(QStringLiteral("Panel16"));
    outer->addWidget(Panel16);
    auto* layout = new QVBoxLayout(Panel16);

    auto* title =
        new QLabel(QStringLiteral("HISTORY - PROMOTIONS - DEMOTIONS - JOB CHANGES"), Panel16);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 4);
    title->setFont(titleFont);
    layout->addWidget(title);

    // Tab6ID goes into the shared header row, which also creates PromoName, Label160 and Label161.
    Tab6ID = makeIdBox(6);
    layout->addLayout(EmployeeRow::headerRow(Panel16, Tab6ID, QStringLiteral("PromoName"),
                                             PromoName, QStringLiteral("Label160"), Label160,
                                             QStringLiteral("Label161"), Label161));

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    AddPromoRecord =
        namedButton(Panel16, QStringLiteral("AddPromoRecord"), QStringLiteral("Add Record"));
    left->addWidget(AddPromoRecord);
    // Panel33 is parented to Panel16, so Panel16 must exist before this call, and the call must
    // come before the panel is added to the left column.
    buildEntryPanel();
    left->addWidget(Panel33);
    left->addStretch();
    auto* leftColumn = new QWidget(Panel16);
    left->setContentsMargins(0, 0, 0, 0);
    leftColumn->setLayout(left);
    leftColumn->setFixedWidth(340);
    body->addWidget(leftColumn);

    DBGrid7 = new DataGrid(m_ws.messages, Panel16);
    DBGrid7->setObjectName(QStringLiteral("DBGrid7"));
    // The grid shows workspace query 9, the same dataset that refreshList and writeEntry reopen.
    DBGrid7->setDataset(&list());
    body->addWidget(DBGrid7, 1);
    layout->addLayout(body, 1);

    wireHandlers();
}

void HistoryTab::buildEntryPanel() {
    Panel33 = new QFrame(Panel16);
    Panel33->setObjectName(QStringLiteral("Panel33"));
    Panel33->setFrameShape(QFrame::StyledPanel);
    Panel33->hide();

    PromoType = new RadioGroup(QStringLiteral("TYPE"),
                               {QStringLiteral("New Hire"), QStringLiteral("Promotion"),
                                QStringLiteral("Demotion"), QStringLiteral("Transfer"),
                                QStringLiteral("Latteral Change"), QStringLiteral("Other")},
                               Panel33);
    PromoType->setObjectName(QStringLiteral("PromoType"));
    PromoDate = new DateEdit(QStringLiteral("PromoDate"), DateEdit::Form::Iso, Panel33);
    PromoDetail = new QLineEdit(QStringLiteral("Detail"), Panel33);
    PromoDetail->setObjectName(QStringLiteral("PromoDetail"));
    PromoRecordNum =
        namedLabel(Panel33, QStringLiteral("PromoRecordNum"), QStringLiteral("Record"));
    WriteNewPromo =
        namedButton(Panel33, QStringLiteral("WriteNewPromo"), QStringLiteral("Write Record"));
    CancelPromo = namedButton(Panel33, QStringLiteral("CancelPromo"), QStringLiteral("Close"));

    auto* form = new QGridLayout(Panel33);
    form->addWidget(PromoType, 0, 0, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Year-Month-Day"), Panel33), 1, 0);
    form->addWidget(PromoDate, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("Details"), Panel33), 2, 0);
    form->addWidget(PromoDetail, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("Record #"), Panel33), 3, 0);
    form->addWidget(PromoRecordNum, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(WriteNewPromo);
    buttons->addWidget(CancelPromo);
    form->addLayout(buttons, 4, 0, 1, 2);
}

void HistoryTab::wireHandlers() {
    MessageSink& messages = m_ws.messages;
    FieldChecks::checkIsoDateOnLeave(m_ws, PromoDate, FieldChecks::IsoWording::DateString);
    connectGuarded(AddPromoRecord, &QPushButton::clicked, this, messages,
                   [this](bool) { addRecord(); });
    connectGuarded(WriteNewPromo, &QPushButton::clicked, this, messages,
                   [this](bool) { writeEntry(); });
    // Close only hides the panel; the typed values stay for the next opening.
    connect(CancelPromo, &QPushButton::clicked, Panel33, &QWidget::hide);
}

Dataset& HistoryTab::list() {
    return m_ws.query(9);
}

void HistoryTab::refreshList() {
    Dataset& entries = list();
    // Closed before new SQL is set, since writeEntry leaves it open on its insert SQL and
    // addRecord leaves it closed.
    entries.close();
    // ISO dates in text order are in date order; entries of one day in the order stored.
    entries.setSql(QStringLiteral("SELECT employeeid, Date, Type, Detail FROM Promotions "
                                  "WHERE EmployeeID = :id ORDER BY Date DESC NULLS LAST, rowid"));
    entries.setParam(QStringLiteral("id"), m_ws.employee().idOn(6));
    entries.open();
}

void HistoryTab::load() {
    const QDate today = m_ws.clock.today();
    Label160->setText(EmployeeRow::todayIso(today));
    Label161->setText(EmployeeRow::todayUs(today));
    // The ID must be set on tab 6 before readEmployeeById reads it back through idOn(6).
    m_ws.setIds(m_ws.currentEmployee(), {2, 6, 3});
    Dataset row(m_ws.connection, QStringLiteral("HistoryEmployee"));
    readEmployeeById(row, m_ws.employee().idOn(6));
    PromoName->setText(EmployeeRow::fullName(row));
    row.close();
    refreshList();
}

void HistoryTab::addRecord() {
    Panel33->show();
    m_ws.setIds(m_ws.employee().idOn(6), {1, 2});
    // Closing the list empties the grid while the panel is open, until writeEntry refreshes it.
    list().close();
    Dataset count(m_ws.connection, QStringLiteral("HistoryCount"));
    count.setSql(QStringLiteral("SELECT count(*) FROM Promotions"));
    count.open();
    // The proposed number is the row count plus one: with 41 entries it shows 42.
    const long long rows = count.valueAt(0, 0).toLongLong();
    count.close();
    PromoRecordNum->setText(QString::number(rows + 1));
    PromoType->setItemIndex(kOther);
    m_ws.messages.inform(
        QStringLiteral("DATE INTEGRITY REQUIRES DATE IN ISO FORMAT IE: YEAR-MONTH-DAY"));
}

void HistoryTab::writeEntry() {
    bool numbered = false;
    // A record number that parses as an integer is stored as a number, so "42" becomes 42; any
    // other text is stored as it is.
    const long long record = PromoRecordNum->text().toLongLong(&numbered);
    const int type = PromoType->itemIndex();

    Dataset& entry = list();
    entry.close();
    // Selects no row: the new entry is all this write needs.
    entry.setSql(QStringLiteral("SELECT * FROM Promotions WHERE 1 = 0"));
    entry.open();
    entry.append();
    entry.setField(QStringLiteral("QueryID"),
                   numbered ? QVariant(record) : QVariant(PromoRecordNum->text()));
    entry.setField(QStringLiteral("EmployeeID"), m_ws.employee().idOn(6));
    entry.setField(QStringLiteral("Date"), PromoDate->text());
    // A negative itemIndex stores an empty Type.
    entry.setField(QStringLiteral("Type"), type >= 0 ? kStoredTypes.at(type) : QString());
    entry.setField(QStringLiteral("Detail"), PromoDetail->text());
    entry.applyOrDiscard();
    m_ws.commit();
    m_ws.messages.inform(QStringLiteral("Record Written"));
    // refreshList closes this dataset and reopens it with the listing SQL, so the grid shows the
    // new entry.
    refreshList();
}
