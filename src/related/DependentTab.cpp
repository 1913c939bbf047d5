/*
 * Builds the Dependent and Contact tab and runs its actions on the Dependent table. The
 * constructor builds the entry and selection panels before the tab that re-parents them, then
 * wires the handlers and maps the entry boxes to their columns in m_boxes. A grid click stores the
 * contact's rowid, and editing and deleting reopen that one row by rowid through openContact.
 * Adds, edits and deletes each set fields inside applyOrDiscard and call m_ws.commit before the
 * grid's shared query 5 is reopened. The age update recomputes every stored contact's age in SQL
 * inside one write transaction, logging each age it changes.
 */
#include "related/DependentTab.h"

#include "employee/FieldChecks.h"
#include "related/EmployeeRow.h"
#include "store/ChangeLog.h"
#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DateText.h"
#include "store/DbError.h"
#include "store/LikeMatch.h"
#include "ui/ClockDates.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/ErrorGuard.h"
#include "ui/MaskedEdit.h"
#include "ui/NamedControls.h"
#include "ui/RadioGroup.h"
#include "ui/ReadOnlyBox.h"
#include "ui/Workspace.h"

#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <array>

namespace {

// The grid's views of the Dependent columns (positions in the table's order, db/schema.sql).
constexpr int kEmergencyPosition = 1;
// Column positions hidden in the usual listing. The age listing below hides more of them,
// including position 1, the emergency column, which the usual listing shows.
const QList<int> kListHidden = {0, 3, 4, 11, 14};
const QList<int> kAgesHidden = {0, 1, 2, 4, 5, 8, 9, 11, 14};

// Whole years on today's date, one less before this year's birthday; a birthday not stored as
// mm/dd/yyyy gives no age.
const QString kAgeRule = QStringLiteral(
    "CASE WHEN ContactBirthday LIKE '__/__/____' THEN CAST(:thisYear - "
    "CAST(substr(ContactBirthday, 7, 4) AS INTEGER) - CASE WHEN :todayMonthDay < "
    "substr(ContactBirthday, 1, 2) || '-' || substr(ContactBirthday, 4, 2) THEN 1 ELSE 0 END AS "
    "TEXT) END");
// There is no WHERE clause, so ContactAge is rewritten on every Dependent row of every employee. A
// birthday that fails the LIKE pattern leaves the CASE with no branch, so its age becomes NULL.
// Example: birth year 1980 and :thisYear 2020 give 40, less 1 when :todayMonthDay sorts before the
// stored 'mm-dd', as '03-01' sorts before '05-09'. The comparison is on text, so :todayMonthDay
// must have the same zero-padded 'mm-dd' form that the substr calls build.
const QString kAgeUpdate =
    QStringLiteral("UPDATE Dependent SET ContactAge = ") + kAgeRule + QLatin1Char(';');
// The ages as stored and as the update makes them, for the change log.
const QString kAgeChanges = QStringLiteral("SELECT rowid AS RecordKey, IDQuery, ContactAge, ") +
                            kAgeRule + QStringLiteral(" AS NewAge FROM Dependent ORDER BY rowid");

// The box is named and captioned alike, and made read-only so it only shows a name set by the
// code.
QLineEdit* readOnlyBox(QWidget* parent, const QString& name) {
    QLineEdit* box = namedTextBox(parent, name, name);
    box->setReadOnly(true);
    return box;
}

// The mask takes the phone's ten digits in the shape shown. wireHandlers attaches the
// incomplete-entry report to both phone boxes.
MaskedEdit* phoneBox(QWidget* parent, const QString& name) {
    auto* box = new MaskedEdit(QStringLiteral("(000) 000-0000;1;_"), parent);
    box->setObjectName(name);
    return box;
}

// Item 0 is Yes and item 1 is No; markText and showMark depend on these indexes.
RadioGroup* yesNoGroup(QWidget* parent, const QString& name, const QString& title) {
    auto* group = new RadioGroup(title, {QStringLiteral("Yes"), QStringLiteral("No")}, parent);
    group->setObjectName(name);
    return group;
}

// A radio group and the column its choice is stored in: "Yes" stores `yes`, "No" stores
// "NO", no choice stores "NO DATA".
struct Mark {
    RadioGroup* group;
    QString column;
    QString yes;
};

// Pairs each of the three radio groups with its column and its 'yes' text. Both assignContact and
// openForEditing walk this array, so a mark added here is written and shown alike.
std::array<Mark, 3> marksOf(const DependentTab& tab) {
    return {Mark{tab.REmergGroup, QStringLiteral("IsEmergencyContact"), QStringLiteral("YES")},
            Mark{tab.RSpouseGroup, QStringLiteral("Married"), QStringLiteral("MARRIED")},
            Mark{tab.RDependGroup1, QStringLiteral("Dependent"), QStringLiteral("YES")}};
}

// Example: the spouse group on Yes gives 'MARRIED', on No gives 'NO', and with no item picked
// gives 'NO DATA'.
QString markText(const Mark& mark) {
    switch (mark.group->itemIndex()) {
    case 0:
        return mark.yes;
    case 1:
        return QStringLiteral("NO");
    default:
        return QStringLiteral("NO DATA");
    }
}

// Any other stored text leaves the group as the last use left it.
void showMark(const Mark& mark, const QString& stored) {
    // Index -1 clears the group, matching the 'NO DATA' that markText writes for no choice.
    if (stored == mark.yes)
        mark.group->setItemIndex(0);
    else if (stored == QLatin1String("NO"))
        mark.group->setItemIndex(1);
    else if (stored == QLatin1String("NO DATA"))
        mark.group->setItemIndex(-1);
}

// Whole years from the US birth date at midnight to now, as the entry stores them.
QString ageAtEntry(const QString& birthday, const QDateTime& now) {
    // usToDate is also given today's date. Any error it raises passes to the caller, which derives
    // the age before it starts a row.
    const QDate born = DateText::usToDate(birthday, now.date());
    return QString::number(DateText::wholeYearsBetween(QDateTime(born, QTime(0, 0)), now));
}

// "mm/dd/yyyy" with one or two digits for month and day and four for the year.
std::optional<QDate> readBirthDate(const QString& text) {
    // The pattern is compiled once and reused on every check. Example: '4/7/2022' matches with
    // month 4 and day 7, while '2022-04-07' or a two-digit year does not.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The captures are passed in year, month, day order. A matching text can still name no real
    // day, such as 02/30/2001, which QDate marks invalid.
    const QDate date(match.captured(3).toInt(), match.captured(1).toInt(),
                     match.captured(2).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// The dataset is closed first so the new statement and rowid parameter take effect. It then
// reopens on that one contact, or on no row if the contact is gone.
void openContact(Dataset& query, long long rowid) {
    query.close();
    query.setSql(QStringLiteral("SELECT * FROM Dependent WHERE rowid = :key"));
    query.setParam(QStringLiteral("key"), rowid);
    query.open();
}

} // namespace

// The panels are built before buildTab because it re-parents them into its layout, and handlers
// are wired only once every widget exists. The radio groups and the read-only Social Security box
// are not added to m_boxes: the marks are written through marksOf instead.
DependentTab::DependentTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("Dependent"), QStringLiteral("Dependent and Contact"),
              parent) {
    buildEntryPanel();
    buildSelectionPanel();
    buildTab();
    wireHandlers();

    m_boxes.add(ContactFirstName, QStringLiteral("ContactFName"));
    m_boxes.add(ContactLastName, QStringLiteral("ContactLName"));
    m_boxes.add(ContactRelationship, QStringLiteral("ContactRelationship"));
    m_boxes.add(ContactFullAddress, QStringLiteral("ContactAddress"));
    m_boxes.add(ContactPhoneMask, QStringLiteral("ContactPhone"));
    m_boxes.add(ContactPhoneMask2, QStringLiteral("ContactPhone2"));
    m_boxes.add(ContactBirthEdit, QStringLiteral("ContactBirthday"));
}

void DependentTab::buildTab() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    outer->addWidget(Panel4);

    auto* title = new QLabel(QStringLiteral("Dependant and Contacts"), Panel4);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 3);
    title->setFont(titleFont);

    // The ID box is built by the tab page and then moved onto Panel4 for the layout.
    Tab3ID = makeIdBox(3);
    Tab3ID->setParent(Panel4);
    IDNumber1 = new ReadOnlyBox(Panel4);
    IDNumber1->setObjectName(QStringLiteral("IDNumber1"));
    IDNumber1->setMaximumWidth(110);
    IDNumLabel = namedLabel(Panel4, QStringLiteral("IDNumLabel"), QStringLiteral("IDNumLabel"));
    QFont bold = IDNumLabel->font();
    bold.setBold(true);
    IDNumLabel->setFont(bold);
    DStatus = namedLabel(Panel4, QStringLiteral("DStatus"), QStringLiteral("DStatus"));
    Label80 = namedLabel(Panel4, QStringLiteral("Label80"), QStringLiteral("Label80"));
    Label81 = namedLabel(Panel4, QStringLiteral("Label81"), QStringLiteral("Label81"));

    AddContact = namedButton(Panel4, QStringLiteral("AddContact"), QStringLiteral("Add Contact"));
    EditDepenBtn =
        namedButton(Panel4, QStringLiteral("EditDepenBtn"), QStringLiteral("Edit Contact"));
    BitBtn6 =
        namedButton(Panel4, QStringLiteral("BitBtn6"), QStringLiteral("Delete Selected Record"));
    BitBtn13 = namedButton(Panel4, QStringLiteral("BitBtn13"),
                           QStringLiteral("Update Ages on Todays Date"));

    // The grid shows the workspace's shared query 5. listContacts reopens this dataset, and
    // selectContact reads its current row.
    DBGrid3 = new DataGrid(m_ws.messages, Panel4);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setDataset(&m_ws.query(5));
    DBGrid3->setTextElideMode(Qt::ElideNone);
    // Columns size to their text and nothing is elided, so a wide contact row may need sideways
    // scrolling.
    DBGrid3->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* layout = new QVBoxLayout(Panel4);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    auto* today = new QVBoxLayout;
    today->addWidget(Label80);
    today->addWidget(Label81);
    top->addLayout(today);
    layout->addLayout(top);

    auto* who = new QHBoxLayout;
    who->addWidget(new QLabel(QStringLiteral("ID Number"), Panel4));
    who->addWidget(IDNumber1);
    who->addSpacing(12);
    who->addWidget(IDNumLabel);
    who->addSpacing(12);
    who->addWidget(DStatus);
    who->addStretch();
    who->addWidget(new QLabel(QStringLiteral("Current Employee"), Panel4));
    who->addWidget(Tab3ID);
    layout->addLayout(who);

    auto* actions = new QHBoxLayout;
    for (QPushButton* b : {AddContact, EditDepenBtn, BitBtn6, BitBtn13})
        actions->addWidget(b);
    actions->addStretch();
    layout->addLayout(actions);

    auto* body = new QHBoxLayout;
    body->addWidget(DBGrid3, 1);
    auto* side = new QVBoxLayout;
    // Both panels sit to the right of the grid, with the entry panel above the selection panel.
    Panel21->setParent(Panel4);
    Edit_Delete_Panel->setParent(Panel4);
    side->addWidget(Panel21);
    side->addWidget(Edit_Delete_Panel);
    side->addStretch();
    body->addLayout(side);
    layout->addLayout(body, 1);
    // Re-parenting shows nothing by itself; both panels start hidden.
    Panel21->hide();
    Edit_Delete_Panel->hide();
}

void DependentTab::buildEntryPanel() {
    // The panel is shown by openForAdding or openForEditing. The same boxes serve both, and the
    // button left visible decides whether a press adds a row or edits one.
    Panel21 =
        namedPanel(this, QStringLiteral("Panel21"), PanelStart::Hidden, PanelFill::Background);
    Panel21->setFixedWidth(340);
    Label88 = namedLabel(Panel21, QStringLiteral("Label88"), QStringLiteral("ADD NEW"));
    QFont titleFont = Label88->font();
    titleFont.setBold(true);
    Label88->setFont(titleFont);
    Label88->setAlignment(Qt::AlignCenter);

    ContactFirstName = namedTextBox(Panel21, QStringLiteral("ContactFirstName"),
                                    QStringLiteral("ContactFirstName"));
    ContactLastName =
        namedTextBox(Panel21, QStringLiteral("ContactLastName"), QStringLiteral("ContactLastName"));
    ContactRelationship = namedTextBox(Panel21, QStringLiteral("ContactRelationship"),
                                       QStringLiteral("ContactRelationship"));
    ContactFullAddress = namedTextBox(Panel21, QStringLiteral("ContactFullAddress"),
                                      QStringLiteral("ContactFullAddress"));
    ContactPhoneMask = phoneBox(Panel21, QStringLiteral("ContactPhoneMask"));
    ContactPhoneMask2 = phoneBox(Panel21, QStringLiteral("ContactPhoneMask2"));
    ContactBirthEdit =
        new DateEdit(QStringLiteral("ContactBirthEdit"), DateEdit::Form::Us, Panel21);
    ContactBirthEdit->setToolTip(
        QStringLiteral("For Instance: May 9 1955 may be entered 05/09/1955 "));
    // Ten characters is the length of mm/dd/yyyy.
    ContactBirthEdit->setMaxLength(10);
    D_SSNum = new MaskedEdit(QStringLiteral("000-00-0000;1;_"), Panel21);
    D_SSNum->setObjectName(QStringLiteral("D_SSNum"));
    D_SSNum->setReadOnly(true);

    RDependGroup1 =
        yesNoGroup(Panel21, QStringLiteral("RDependGroup1"), QStringLiteral("Dependent"));
    REmergGroup =
        yesNoGroup(Panel21, QStringLiteral("REmergGroup"), QStringLiteral("Emergency Contact"));
    RSpouseGroup = yesNoGroup(Panel21, QStringLiteral("RSpouseGroup"), QStringLiteral("Spouse"));

    FinishDepenEntry =
        namedButton(Panel21, QStringLiteral("FinishDepenEntry"), QStringLiteral("Finished"));
    CompleteDependentEdit = namedButton(Panel21, QStringLiteral("CompleteDependentEdit"),
                                        QStringLiteral("Edit Complete"));
    CloseDepenPanel =
        namedButton(Panel21, QStringLiteral("CloseDepenPanel"), QStringLiteral("Cancel"));

    auto* layout = new QVBoxLayout(Panel21);
    layout->addWidget(Label88);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("First Name"), ContactFirstName);
    form->addRow(QStringLiteral("Last Name"), ContactLastName);
    form->addRow(QStringLiteral("Relationship"), ContactRelationship);
    form->addRow(QStringLiteral("Full Address"), ContactFullAddress);
    form->addRow(QStringLiteral("Phone 1 "), ContactPhoneMask);
    form->addRow(QStringLiteral("Phone 2 "), ContactPhoneMask2);
    form->addRow(QStringLiteral("Birthdate"), ContactBirthEdit);
    form->addRow(QStringLiteral("Social Security"), D_SSNum);
    layout->addLayout(form);
    auto* groups = new QHBoxLayout;
    groups->addWidget(RDependGroup1);
    groups->addWidget(REmergGroup);
    groups->addWidget(RSpouseGroup);
    layout->addLayout(groups);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FinishDepenEntry);
    buttons->addWidget(CompleteDependentEdit);
    buttons->addWidget(CloseDepenPanel);
    layout->addLayout(buttons);
}

void DependentTab::buildSelectionPanel() {
    // Shows the clicked contact's name with Edit, Delete and Cancel. The red-bordered confirmation
    // inside it is shown only by askDelete.
    Edit_Delete_Panel = namedPanel(this, QStringLiteral("Edit_Delete_Panel"), PanelStart::Hidden,
                                   PanelFill::Background);
    Edit_Delete_Panel->setFixedWidth(340);
    PulledName = readOnlyBox(Edit_Delete_Panel, QStringLiteral("PulledName"));
    PulledName->clear();
    Request_EditD =
        namedButton(Edit_Delete_Panel, QStringLiteral("Request_EditD"), QStringLiteral("Edit"));
    Request_DeleteD =
        namedButton(Edit_Delete_Panel, QStringLiteral("Request_DeleteD"), QStringLiteral("Delete"));
    Request_CancelD =
        namedButton(Edit_Delete_Panel, QStringLiteral("Request_CancelD"), QStringLiteral("Cancel"));

    DeletePanel = namedPanel(Edit_Delete_Panel, QStringLiteral("DeletePanel"), PanelStart::Hidden,
                             PanelFill::Background);
    DeletePanel->setStyleSheet(QStringLiteral("QFrame#DeletePanel { border: 2px solid #c00000; }"));
    DeletedPulledName = readOnlyBox(DeletePanel, QStringLiteral("DeletedPulledName"));
    DeletedPulledName->clear();
    DeletedPulledName->setAlignment(Qt::AlignCenter);
    DeleteDepen = namedButton(DeletePanel, QStringLiteral("DeleteDepen"), QStringLiteral("Delete"));
    DeleteDepen->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    Request_CancelD1 =
        namedButton(DeletePanel, QStringLiteral("Request_CancelD1"), QStringLiteral("Cancel"));

    auto* confirm = new QVBoxLayout(DeletePanel);
    auto* question = new QLabel(QStringLiteral("Delete ?"), DeletePanel);
    question->setAlignment(Qt::AlignCenter);
    confirm->addWidget(question);
    confirm->addWidget(DeletedPulledName);
    auto* confirmButtons = new QHBoxLayout;
    confirmButtons->addWidget(DeleteDepen);
    confirmButtons->addWidget(Request_CancelD1);
    confirm->addLayout(confirmButtons);

    auto* layout = new QVBoxLayout(Edit_Delete_Panel);
    layout->addWidget(new QLabel(QStringLiteral("Your Selection Was:"), Edit_Delete_Panel));
    layout->addWidget(PulledName);
    auto* choices = new QHBoxLayout;
    choices->addWidget(Request_EditD);
    choices->addWidget(Request_DeleteD);
    choices->addWidget(Request_CancelD);
    layout->addLayout(choices);
    layout->addWidget(DeletePanel);
}

void DependentTab::wireHandlers() {
    MessageSink& messages = m_ws.messages;

    // Both contact phones share the first phone's wording.
    FieldChecks::reportIncomplete(m_ws, ContactPhoneMask, FieldChecks::MaskPair::Phone1);
    FieldChecks::reportIncomplete(m_ws, ContactPhoneMask2, FieldChecks::MaskPair::Phone1);
    FieldChecks::reportIncomplete(m_ws, D_SSNum, FieldChecks::MaskPair::SocialSecurity);
    FieldChecks::noticeOnClick(m_ws, IDNumber1, FieldChecks::kReadOnlyNotice);
    FieldChecks::noticeOnClick(m_ws, D_SSNum, FieldChecks::kSecurityNotice);
    // The birth date is checked when focus leaves its box, not on each keystroke, so a half-typed
    // date raises no message.
    connectGuarded(ContactBirthEdit, &DateEdit::focusLeft, this, messages,
                   [this] { checkBirthDate(); });

    // Add Contact opens the entry panel. The edit and delete buttons only prompt, because editing
    // and deleting start with a click on a grid cell.
    connectGuarded(AddContact, &QPushButton::clicked, this, messages,
                   [this](bool) { openForAdding(); });
    connectGuarded(FinishDepenEntry, &QPushButton::clicked, this, messages,
                   [this](bool) { finishEntry(); });
    connectGuarded(CloseDepenPanel, &QPushButton::clicked, this, messages,
                   [this](bool) { Panel21->hide(); });
    connectGuarded(EditDepenBtn, &QPushButton::clicked, this, messages, [this](bool) {
        m_ws.messages.inform(QStringLiteral("Click On A Record Below You Wish To Edit"));
    });
    connectGuarded(BitBtn6, &QPushButton::clicked, this, messages, [this](bool) {
        m_ws.messages.inform(QStringLiteral("Click On A Record Below You Wish To Delete"));
    });
    connectGuarded(BitBtn13, &QPushButton::clicked, this, messages, [this](bool) { updateAges(); });

    // Any cell click selects that row's contact, whatever the cell's position.
    connectGuarded(DBGrid3, &DataGrid::cellClicked, this, messages,
                   [this](int, int) { selectContact(); });
    connectGuarded(Request_EditD, &QPushButton::clicked, this, messages,
                   [this](bool) { openForEditing(); });
    connectGuarded(CompleteDependentEdit, &QPushButton::clicked, this, messages,
                   [this](bool) { completeEdit(); });
    connectGuarded(Request_DeleteD, &QPushButton::clicked, this, messages,
                   [this](bool) { askDelete(); });
    connectGuarded(DeleteDepen, &QPushButton::clicked, this, messages,
                   [this](bool) { deleteSelected(); });
    // Both cancel buttons close the selection panel and its confirmation together.
    connectGuarded(Request_CancelD, &QPushButton::clicked, this, messages,
                   [this](bool) { closeSelection(); });
    connectGuarded(Request_CancelD1, &QPushButton::clicked, this, messages,
                   [this](bool) { closeSelection(); });
}

// Only sets the label; load replaces it with the employee's full name on the next tab change.
void DependentTab::setIdNumberLabel(const QString& text) {
    IDNumLabel->setText(text);
}

// --- Loading and the contact list ----------------------------------------------------------

void DependentTab::load() {
    m_ws.setIds(m_ws.currentEmployee(), {2, 6, 7, 3});

    // A separate dataset reads the employee so the shared contact query is left alone. It is
    // closed once the three labels are filled.
    Dataset employee(m_ws.connection, QStringLiteral("DependentsEmployee"));
    readEmployeeById(employee, m_ws.employee().idOn(3));
    IDNumLabel->setText(EmployeeRow::fullName(employee));
    DStatus->setText(employee.field(QStringLiteral("Status")));
    IDNumber1->setText(employee.field(QStringLiteral("IDNumber")));
    employee.close();

    refreshContacts();

    // Today is shown in both forms, taken from the same workspace clock the age checks use.
    const QDate today = m_ws.clock.today();
    Label80->setText(EmployeeRow::todayIso(today));
    Label81->setText(EmployeeRow::todayUs(today));
}

void DependentTab::listContacts(const QList<int>& hidden, bool titled) {
    // The range lets the index on IDQuery serve the literal match (store/LikeMatch.h); the
    // index would group the ID's spellings, so rowid keeps the stored order.
    Dataset& contacts = m_ws.query(5);
    // finishEntry stores this same idOn(3) value as a new contact's IDQuery, so added contacts
    // appear in this list.
    const QString id = m_ws.employee().idOn(3);
    const LikeRange range = likeRange(id);
    contacts.setSql(QStringLiteral("SELECT * FROM Dependent WHERE IDQuery LIKE :id ESCAPE '\\' "
                                   "AND IDQuery BETWEEN :low AND :high ORDER BY rowid"));
    contacts.setParam(QStringLiteral("id"), likeLiteral(id));
    contacts.setParam(QStringLiteral("low"), range.low);
    contacts.setParam(QStringLiteral("high"), range.high);
    contacts.open();
    // Each opening starts with every column shown under its own name.
    for (int position : hidden)
        DBGrid3->hideColumnAt(position);
    // Example: the usual listing keeps position 1 visible and titles it 'Emergency Contact'. After
    // a delete the list reopens with nothing hidden and no title.
    if (titled)
        DBGrid3->setColumnTitle(kEmergencyPosition, QStringLiteral("Emergency Contact"));
}

void DependentTab::refreshContacts() {
    listContacts(kListHidden, true);
}

// --- Entry panel -----------------------------------------------------------------------------

void DependentTab::openForAdding() {
    // Shows Finished and hides Edit Complete, so a press adds a row. The boxes keep whatever the
    // last use left in them.
    CloseDepenPanel->show();
    Panel21->show();
    Label88->setText(QStringLiteral("ADD NEW"));
    FinishDepenEntry->show();
    CompleteDependentEdit->hide();
}

void DependentTab::finishEntry() {
    const QString birthday = ContactBirthEdit->text();
    // An empty birthday stops the add with nothing written; the other boxes may be empty.
    if (birthday.isEmpty()) {
        m_ws.messages.inform(QStringLiteral("BIRTHDATE IS A MANDATORY ENTRY"));
        return;
    }
    // Read before the row is started, so an unreadable date leaves nothing pending.
    const QString age = ageAtEntry(birthday, m_ws.clock.now());
    const QString iso = DateText::usToIso(birthday, m_ws.clock.today());

    // LIMIT 0 opens the table's columns with no rows, giving an empty set to append the new
    // contact to.
    Dataset row(m_ws.connection, QStringLiteral("NewContact"));
    row.setSql(QStringLiteral("SELECT * FROM Dependent LIMIT 0"));
    row.open();
    row.append();
    row.applyOrDiscard([&] {
        // IDQuery ties the contact to the current employee. Every other field comes from the boxes
        // and from the age and ISO date derived above.
        row.setField(QStringLiteral("IDQuery"), m_ws.employee().idOn(3));
        assignContact(row, Boxes::Every, age, iso);
    });
    // The commit comes before the panel closes and the list reopens, so the new row appears in the
    // listing.
    m_ws.commit();
    Panel21->hide();
    refreshContacts();
}

QString DependentTab::written(const QString& column, Boxes boxes) const {
    // An add takes each box's text as shown. An edit takes the value m_boxes holds for the column,
    // the same source used for the full name and the edited birthday.
    return boxes == Boxes::Every ? m_boxes.text(column) : m_boxes.value(column).toString();
}

void DependentTab::assignContact(Dataset& row, Boxes boxes, const QString& age,
                                 const QString& iso) const {
    if (boxes == Boxes::Every)
        m_boxes.assignAll(row);
    else
        m_boxes.assignEdited(row);
    // Example: 'Ann' and 'Lee' give 'Ann Lee'; two empty boxes still store a single space.
    row.setField(QStringLiteral("FullName"), written(QStringLiteral("ContactFName"), boxes) +
                                                 QLatin1Char(' ') +
                                                 written(QStringLiteral("ContactLName"), boxes));
    row.setField(QStringLiteral("ContactAge"), age);
    row.setField(QStringLiteral("ISOContactBirthday"), iso);
    // Marks are written in both modes, so an edit always rewrites all three mark columns from the
    // groups.
    for (const Mark& mark : marksOf(*this))
        row.setField(mark.column, markText(mark));
}

// --- Selection, edit and delete --------------------------------------------------------------

void DependentTab::selectContact() {
    // Reads the current row of query 5, the grid's dataset.
    Dataset& contacts = m_ws.query(5);
    const QString name = contacts.field(QStringLiteral("FullName"));
    m_ws.messages.inform(QStringLiteral("Resolving Information For Contact ") + name);
    PulledName->setText(name);
    // From here on the rowid, not the name, identifies the contact. The name is kept only for
    // messages and the confirmation.
    m_selected = contacts.rowId();
    m_selectedName = name;
    // A confirmation left open from an earlier pick is hidden, so Delete must be asked for again.
    DeletePanel->hide();
    Edit_Delete_Panel->show();
}

void DependentTab::openForEditing() {
    Edit_Delete_Panel->hide();
    Panel21->show();
    Label88->setText(QStringLiteral("EDITING  MODE"));
    m_ws.messages.inform(QStringLiteral("Requested Name To Be Edited Was ") + m_selectedName);
    FinishDepenEntry->hide();
    CompleteDependentEdit->show();
    CloseDepenPanel->show();
    // With no contact picked, the panel still opens in edit mode, but no row is read and m_editing
    // stays as it was.
    if (!m_selected)
        return;

    Dataset row(m_ws.connection, QStringLiteral("EditedContact"));
    openContact(row, *m_selected);
    m_editing = m_selected;
    // The shown values are kept for completeEdit's guard; the dataset itself is closed below.
    m_editingShown = row.shownRow();
    m_boxes.fill([&row](const QString& column) { return row.value(column); });

    for (const Mark& mark : marksOf(*this))
        showMark(mark, row.field(mark.column));
    row.close();
}

void DependentTab::completeEdit() {
    if (!m_editing)
        return;
    Dataset row(m_ws.connection, QStringLiteral("EditedContact"));
    // The row is read again by rowid, because the dataset openForEditing used was closed.
    openContact(row, *m_editing);
    if (row.isEmpty()) {
        // Editing would append a contact that belongs to nobody.
        row.close();
        throw DbError(QStringLiteral("The contact being edited is no longer stored"));
    }

    // Read before the row is put into edit mode, so an unreadable date leaves nothing pending.
    const QString birthday = written(QStringLiteral("ContactBirthday"), Boxes::Edited);
    QString age;
    QString iso;
    // Any failure reading the date closes the row before the error is passed on, so no dataset
    // stays open.
    try {
        age = ageAtEntry(birthday, m_ws.clock.now());
        iso = DateText::usToIso(birthday, m_ws.clock.today());
    } catch (...) {
        row.close();
        throw;
    }

    // The edit starts only if the row still holds the values the panel was filled with; after that
    // only the changed boxes are written.
    row.editAsShown(m_editingShown);
    row.applyOrDiscard([&] { assignContact(row, Boxes::Edited, age, iso); });
    m_ws.commit();
    Panel21->hide();
    refreshContacts();
}

void DependentTab::askDelete() {
    // Uses the name captured at the grid click; no row is read until the delete is confirmed.
    DeletedPulledName->setText(m_selectedName);
    DeletePanel->show();
}

void DependentTab::deleteSelected() {
    if (!m_selected)
        return;
    // A record write, so the removal is recorded with it.
    Dataset row(m_ws.connection, QStringLiteral("ContactRemoval"));
    openContact(row, *m_selected);
    // The contact may have been removed elsewhere since the click; the error then carries the
    // connection's changed-meanwhile message.
    if (row.isEmpty()) {
        row.close();
        throw DbError(m_ws.connection.changedMeanwhileMessage());
    }
    row.remove();
    row.applyOrDiscard();
    m_ws.commit();
    // Clearing the selection makes a second press delete nothing. The name is kept for the
    // message.
    m_selected.reset();
    m_ws.messages.inform(QStringLiteral("Record For ") + m_selectedName +
                         QStringLiteral(" Deleted"));
    closeSelection();
    // The list reopens with no column hidden or retitled.
    listContacts({}, false);
}

void DependentTab::closeSelection() {
    DeletePanel->hide();
    Edit_Delete_Panel->hide();
}

// --- Ages and the birth date box -------------------------------------------------------------

void DependentTab::updateAges() {
    // Reading the log, running the update and recording the log happen in one write transaction,
    // so the ages and their change records are stored together.
    m_ws.connection.writeTransaction([&] {
        // Each age the update changes is recorded, read before the update with its rule.
        Dataset changes(m_ws.connection, QStringLiteral("AgeChanges"));
        changes.setSql(kAgeChanges);
        ClockDates::bind(changes, m_ws.clock.today());
        changes.open();
        std::vector<ChangeRow> log;
        // Rows whose age would not change are skipped: both values null, or both non-null with the
        // same text.
        for (; !changes.eof(); changes.next()) {
            const QVariant before = changes.value(QStringLiteral("ContactAge"));
            const QVariant after = changes.value(QStringLiteral("NewAge"));
            if (before.isNull() == after.isNull() && before.toString() == after.toString())
                continue;
            log.push_back(
                ChangeLog::changed(QStringLiteral("Dependent"),
                                   changes.value(QStringLiteral("RecordKey")).toLongLong(),
                                   changes.field(QStringLiteral("IDQuery")),
                                   QStringLiteral("ContactAge"), before, after));
        }
        changes.close();
        Dataset statement(m_ws.connection, QStringLiteral("AgeUpdate"));
        statement.setSql(kAgeUpdate);
        ClockDates::bind(statement, m_ws.clock.today());
        // The update runs after the read, so each logged 'before' value is the age as it was
        // stored.
        statement.execSql();
        ChangeLog::record(m_ws.connection, std::move(log));
    });
    m_ws.commit();
    m_ws.messages.inform(
        QStringLiteral("All Dependent Ages Have Been Brought Up-To-Date Based On Todays Date"));
    // The age listing hides more columns than the usual one.
    listContacts(kAgesHidden, true);
}

void DependentTab::checkBirthDate() {
    // Example: '4/7/2022' reads and is rewritten through usForm; '13/01/2022' or 'April 7' fails
    // and raises the message.
    if (const std::optional<QDate> date = readBirthDate(ContactBirthEdit->text())) {
        ContactBirthEdit->setText(DateText::usForm(*date));
        return;
    }
    m_ws.messages.inform(
        QStringLiteral("Invalid Date Format. Please use mm/dd/yyyy  IE: 04/07/2022"));
    // Focus returns to the box's line edit so the date can be corrected at once.
    ContactBirthEdit->lineEdit()->setFocus(Qt::OtherFocusReason);
}
