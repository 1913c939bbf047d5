/*
 * Edits one Employee row in boxes, with a status choice and a payroll choice. A row is found by
 * "Get Last Employee Record", by the navigator over query 3, or by a records search whose grid
 * picks an ID; Panel12, the new-employee panel, is kept centred over the edit area by the event
 * filter. Each fill copies the row into a RowCopy, fills the boxes through m_boxes, sets the
 * choices and keeps the row as m_shown. writeChanges() reads the row again by record number, edits
 * it against m_shown, and writes only the edited boxes plus status, flags, payroll and the ISO
 * twins of edited dates. It then commits and reopens the employee lists. m_record is reused for
 * counting, lookup and writing, so each step closes it first.
 */
#include "employee/EditTab.h"

#include "employee/EmployeeSearch.h"
#include "employee/EmployeeTab.h"
#include "employee/FieldChecks.h"
#include "employee/NewEmployeePanel.h"
#include "store/Dataset.h"
#include "store/DateText.h"
#include "store/FieldRules.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/ErrorGuard.h"
#include "ui/MaskedEdit.h"
#include "ui/NamedControls.h"
#include "ui/QueuedReports.h"
#include "ui/RadioGroup.h"
#include "ui/ReadOnlyBox.h"
#include "ui/RecordNavigator.h"
#include "ui/Workspace.h"

#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Tooltip for the birth and hire date boxes.
const QString kUsDateTip = QStringLiteral("For Instance: May 9 1955 may be entered 05/09/1955");
// Tooltip for the re-hire and termination date boxes.
const QString kLaterDateTip = QStringLiteral("IE: MAY 5 2022 MIGHT BE ENTERED AS 05/05/2022");
// The masks for the phone boxes and the social security box.
const QString& kPhoneMask = FieldRules::kPhoneMask;
const QString& kSocSecMask = FieldRules::kSocSecMask;
// Reported when edRecords is empty or its record number names no row.
const QString kInvalidRecord = QStringLiteral("Invalid Record - Cannot Be Updated");

// Status items of RadioGroup2, in order, with the stored status word and flag column of each.
const QStringList& kStatusWords = FieldRules::statusWords();
// The four flag columns, in the order the flag fill reads them (items 0 to 3).
const QStringList& kStatusFlags = FieldRules::statusFlags();
// Payroll items of RadioGroup4, as stored.
const QStringList& kPayrollWords = FieldRules::payrollWords();

// The announcements of RadioGroup1's search kinds, in item order (worded unlike the Employee
// tab's).
const QString kSearchAnnouncements[EmployeeSearch::kKinds] = {
    QStringLiteral("Showing Results For All Employees Ending With Last Name "),
    QStringLiteral("Requested Results For Employee With ID "),
    QStringLiteral("Requested Results For The Following SS Number "),
};

// The fields of a dataset's current row, read once, by lower-case column name. A fill works
// from this copy, so a reaction to a changed choice cannot move the row under it.
class RowCopy {
public:
    // Takes the row's values once at construction. Later choice changes that move the dataset do
    // not change this copy.
    explicit RowCopy(Dataset& row)
        : m_values(row.shownRow()) {}
    // The requested name is lowered before lookup, so "IDNumber" and "idnumber" find the same
    // entry.
    QVariant value(const QString& column) const { return m_values.value(column.toLower()); }
    // A NULL becomes an empty text, so callers such as payrollItem() and chooseStatus() treat NULL
    // and empty alike.
    QString text(const QString& column) const {
        const QVariant v = value(column);
        return v.isNull() ? QString() : v.toString();
    }
    bool isNull(const QString& column) const { return m_values.value(column.toLower()).isNull(); }
    // The copy that fills become m_shown, the values that writeChanges() edits against.
    const Dataset::ShownRow& values() const { return m_values; }

private:
    Dataset::ShownRow m_values;
};

// The two ways a fill reads the stored Payroll. Both clear the choice when it is empty or NULL.
enum class PayrollMatch {
    // The loading step shows the employee as stored: any letter case matches, and a word that
    // matches no item shows no choice.
    AnyCase,
    // A fill from a row matches the stored word exactly and leaves the choice as it was when
    // none matches; "Write Changes" then stores what the list shows.
    Exact,
};

// The payroll item for a stored Payroll, or `current` where the choice stays.
int payrollItem(const QString& stored, PayrollMatch match, int current) {
    // An empty text, which includes NULL read through RowCopy::text(), clears the choice in both
    // modes.
    if (stored.isEmpty())
        return -1;
    const Qt::CaseSensitivity sensitivity =
        match == PayrollMatch::AnyCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // The first word equal under the chosen case rule wins. A stored word that differs from an
    // item only in letter case matches under AnyCase but not under Exact.
    for (int i = 0; i < kPayrollWords.size(); ++i)
        if (stored.compare(kPayrollWords.at(i), sensitivity) == 0)
            return i;
    // No match gives no choice when loading, but keeps the current choice in a fill from a row.
    return match == PayrollMatch::AnyCase ? -1 : current;
}

// A US-form date box with its tooltip.
DateEdit* usDateBox(QWidget* parent, const QString& name, const QString& tip) {
    auto* box = new DateEdit(name, DateEdit::Form::Us, parent);
    box->setToolTip(tip);
    return box;
}

// A read-only box in bold red, used for the ID and the record number, with its starting text.
ReadOnlyBox* redBox(QWidget* parent, const QString& name, const QString& startText) {
    auto* box = new ReadOnlyBox(parent);
    box->setObjectName(name);
    box->setText(startText);
    box->setStyleSheet(QStringLiteral("color: #d00000; font-weight: bold;"));
    return box;
}

// A right-aligned label column whose fields grow with the width.
QFormLayout* formColumn() {
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(5);
    return form;
}

} // namespace

// m_record is a dataset owned by the tab on the workspace connection. It serves the count, the
// last-record lookup, the ID lookup and the write in turn.
EditTab::EditTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("New_Data"), QStringLiteral("Add New or Edit"), parent)
    , m_record(workspace.connection, QStringLiteral("EmployeeRecord"), this) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    // Top bar: new-employee flow, "Get Last Employee Record", the search button, mode caption.
    Panel12 = new NewEmployeePanel(m_ws, *this, this);
    // The panel starts hidden. Its AddNew button, arrows and captions are placed in the top bar
    // below.
    Panel12->hide();
    // Kept so that pointAtFirstEntry() can show the arrow.
    FirstArrow = Panel12->FirstArrow;
    Query = namedButton(this, QStringLiteral("Query"), QStringLiteral("Get Last Employee Record"));
    // Read-only; getLastEmployeeRecord() writes "No record found." here.
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setMaximumWidth(140);
    Search = namedButton(this, QStringLiteral("Search"), QStringLiteral("Records Search"));
    // Box 2 holds the current ID: load() reads idOn(2) after setIds.
    Tab2ID = makeIdBox(2);
    QFont captionFont = font();
    captionFont.setBold(true);
    captionFont.setPointSize(captionFont.pointSize() + 2);
    // The panel's two captions get the larger bold font of the top bar they are placed in.
    Panel12->Label62->setFont(captionFont);
    Panel12->Label26->setFont(captionFont);

    auto* top = new QHBoxLayout;
    top->addWidget(Panel12->AddNew);
    top->addWidget(FirstArrow);
    top->addSpacing(8);
    top->addWidget(Query);
    top->addWidget(Panel12->SecondArrow);
    top->addWidget(Edit1);
    top->addSpacing(8);
    top->addWidget(Search);
    top->addStretch();
    top->addWidget(Panel12->Label62);
    top->addWidget(Panel12->Label26);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("Current Employee"), this));
    top->addWidget(Tab2ID);
    layout->addLayout(top);

    // The edit area; Panel12 is centred over it.
    m_editArea = new QWidget(this);
    m_editArea->setObjectName(QStringLiteral("EditArea"));
    buildEditArea(m_editArea);
    layout->addWidget(m_editArea);

    // Navigator, write button and the death-date panel under the edit area.
    DBNavigator1 = new RecordNavigator(RecordNavigator::First | RecordNavigator::Prior |
                                           RecordNavigator::Next | RecordNavigator::Last |
                                           RecordNavigator::Refresh,
                                       this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    // The navigator moves query 3. Each click first performs the move and then refills the boxes
    // from query 3 by status word.
    DBNavigator1->setDataset(&m_ws.query(3));
    DBNavigator1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Post = namedButton(this, QStringLiteral("Post"), QStringLiteral("Write Changes"));
    QFont postFont = Post->font();
    postFont.setBold(true);
    Post->setFont(postFont);

    // The death-date panel sits beside the write button and starts hidden. buildDeathDate() runs
    // once Deathdate and its row exist.
    Panel6 = new QFrame(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFrameShape(QFrame::StyledPanel);
    Panel6->setAutoFillBackground(true);
    auto* deathRow = new QHBoxLayout(Panel6);
    deathRow->setContentsMargins(6, 4, 6, 4);
    auto* deathLabel = new QLabel(QStringLiteral("Enter Date Of Death"), Panel6);
    QFont bold = deathLabel->font();
    bold.setBold(true);
    deathLabel->setFont(bold);
    Deathdate = usDateBox(Panel6, QStringLiteral("Deathdate"), QString());
    deathRow->addWidget(deathLabel);
    deathRow->addWidget(Deathdate);
    buildDeathDate();
    Panel6->hide();

    auto* actions = new QHBoxLayout;
    actions->addWidget(DBNavigator1);
    actions->addSpacing(12);
    actions->addWidget(Post);
    actions->addSpacing(12);
    actions->addWidget(Panel6);
    actions->addStretch();
    layout->addLayout(actions);

    StaticText2 = new QLabel(
        QStringLiteral("SECURITY WARNING:  ID NUMBER AND SS# CANNOT BE CHANGED ONCE WRITTEN"),
        this);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setFont(bold);
    StaticText2->setStyleSheet(QStringLiteral("color: #d00000;"));
    layout->addWidget(StaticText2);

    // Must run before the search row is laid out, because it creates SearchBox and Panel1.
    buildSearch();
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(SearchBox);
    searchRow->addWidget(Panel1, 1);
    searchRow->addStretch(0); // keeps the search group on the left while it is alone
    layout->addLayout(searchRow, 1);
    layout->addStretch();

    // Panel12 was created before the edit area and the later widgets, so it is raised to be drawn
    // above them.
    Panel12->raise();
    // The edit area's resize and move, and the panel's show and layout requests, place the panel
    // again; a press on FirstName gives the no-record notice.
    m_editArea->installEventFilter(this);
    Panel12->installEventFilter(this);
    FirstName->installEventFilter(this);
    // Binding comes before wiring, since the handlers fill and write through m_boxes.
    bindBoxes();
    wireHandlers();
}

void EditTab::bindBoxes() {
    // In the order "Write Changes" assigns them.
    m_boxes.add(IDNumber, QStringLiteral("IDNumber"));
    // The box order matches the column order in which edited boxes are assigned.
    m_boxes.add(SocSecMask1, QStringLiteral("SSNum"));
    m_boxes.add(FirstName, QStringLiteral("FirstName"));
    m_boxes.add(MiddleName, QStringLiteral("MiddleName"));
    m_boxes.add(LastName, QStringLiteral("LastName"));
    m_boxes.add(Suffix, QStringLiteral("Suffix"));
    m_boxes.add(Title, QStringLiteral("Title"));
    m_boxes.add(BirthEdit1, QStringLiteral("Birthdate"));
    m_boxes.add(HireEdit, QStringLiteral("HireDate"));
    m_boxes.add(ReHireEdit, QStringLiteral("ReHireDate"));
    m_boxes.add(TermDateEdit, QStringLiteral("TermDate"));
    m_boxes.add(TermReason, QStringLiteral("TermReason"));
    m_boxes.add(Address1, QStringLiteral("Address1"));
    m_boxes.add(Address2, QStringLiteral("Address2"));
    m_boxes.add(City, QStringLiteral("City"));
    m_boxes.add(State, QStringLiteral("State"));
    m_boxes.add(ZipCode, QStringLiteral("ZipCode"));
    m_boxes.add(EMail, QStringLiteral("Email"));
    m_boxes.add(Phone1Mask, QStringLiteral("Phone1"));
    m_boxes.add(Phone2Mask, QStringLiteral("Phone2"));
    // "SecurityLevel" is the column that fillBoxes() can leave out.
    m_boxes.add(SecLevel, QStringLiteral("SecurityLevel"));
    // Deathdate lives in Panel6 but is filled and written like the edit-area boxes.
    m_boxes.add(Deathdate, QStringLiteral("DeathDate"));
}

// Without the security level, "SecurityLevel" is passed as an exclusion, so SecLevel keeps its
// text. RecordNum goes only to edRecords, and a NULL leaves it empty, which writeChanges() then
// refuses.
void EditTab::fillBoxes(const RecordBoxes::Row& row, bool withSecurityLevel) {
    m_boxes.fill(row, withSecurityLevel ? QStringList() : QStringList{"SecurityLevel"});
    const QVariant record = row(QStringLiteral("RecordNum"));
    edRecords->setText(record.isNull() ? QString() : record.toString());
}

// Three equal-width columns: person, dates and contacts, then address with the status and payroll
// groups.
void EditTab::buildEditArea(QWidget* area) {
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(14);

    IDNumber = redBox(area, QStringLiteral("IDNumber"), QStringLiteral("ID Number"));
    SocSecMask1 = new MaskedEdit(kSocSecMask, area);
    SocSecMask1->setObjectName(QStringLiteral("SocSecMask1"));
    // The SSN box is read-only; a click on it gives the security notice.
    SocSecMask1->setReadOnly(true);
    FirstName = namedTextBox(area, QStringLiteral("FirstName"), QStringLiteral("FirstName"));
    MiddleName = namedTextBox(area, QStringLiteral("MiddleName"), QStringLiteral("MiddleName"));
    LastName = namedTextBox(area, QStringLiteral("LastName"), QStringLiteral("LastName"));
    Suffix = namedTextBox(area, QStringLiteral("Suffix"), QStringLiteral("Suffix"));
    Title = namedTextBox(area, QStringLiteral("Title"), QStringLiteral("Title"));
    SecLevel = namedTextBox(area, QStringLiteral("SecLevel"), QString());
    // Only digits are accepted, and an empty box is allowed.
    SecLevel->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), SecLevel));
    // Starts empty, so firstNameClick() and writeChanges() treat the tab as having no record until
    // a fill sets it.
    edRecords = redBox(area, QStringLiteral("edRecords"), QString());

    BirthEdit1 = usDateBox(area, QStringLiteral("BirthEdit1"), kUsDateTip);
    // Ten characters is the length of MM/DD/YYYY.
    BirthEdit1->setMaxLength(10);
    HireEdit = usDateBox(area, QStringLiteral("HireEdit"), kUsDateTip);
    HireEdit->setMaxLength(10);
    ReHireEdit = usDateBox(area, QStringLiteral("ReHireEdit"), kLaterDateTip);
    ReHireEdit->setMaxLength(10);
    // Re-hire and termination dates are limited to the years 1930 to 2300; setDateLimits() sets
    // the hire and death minimums from today.
    ReHireEdit->setMinimumDate(QDate(1930, 1, 1));
    ReHireEdit->setMaximumDate(QDate(2300, 1, 1));
    TermDateEdit = usDateBox(area, QStringLiteral("TermDateEdit"), kLaterDateTip);
    TermDateEdit->setMinimumDate(QDate(1930, 1, 1));
    TermDateEdit->setMaximumDate(QDate(2300, 1, 1));
    TermReason = namedTextBox(area, QStringLiteral("TermReason"), QStringLiteral("TermReason"));
    Phone1Mask = new MaskedEdit(kPhoneMask, area);
    Phone1Mask->setObjectName(QStringLiteral("Phone1Mask"));
    Phone2Mask = new MaskedEdit(kPhoneMask, area);
    Phone2Mask->setObjectName(QStringLiteral("Phone2Mask"));
    EMail = namedTextBox(area, QStringLiteral("EMail"), QStringLiteral("EMail"));

    Address1 = namedTextBox(area, QStringLiteral("Address1"), QStringLiteral("Address1"));
    Address2 = namedTextBox(area, QStringLiteral("Address2"), QStringLiteral("Address2"));
    City = namedTextBox(area, QStringLiteral("City"), QStringLiteral("City"));
    State = namedTextBox(area, QStringLiteral("State"), QStringLiteral("State"));
    ZipCode = namedTextBox(area, QStringLiteral("ZipCode"), QStringLiteral("ZipCode"));

    // Hidden; only load() puts the stored ISO birthdate here.
    ISOBirthday = new DateEdit(QStringLiteral("ISOBirthday"), DateEdit::Form::Iso, area);
    ISOBirthday->hide();

    RadioGroup2 = new RadioGroup(QStringLiteral("Status"),
                                 {QStringLiteral("ACTIVE"), QStringLiteral("INACTIVE"),
                                  QStringLiteral("RETIRED"), QStringLiteral("DECEASED"),
                                  QStringLiteral("PART TIME")},
                                 area);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    // The Employee tab gets the starting index and then every change, so its status follows this
    // group.
    m_ws.employee().setStatusChoice(RadioGroup2->itemIndex());
    connect(RadioGroup2, &RadioGroup::selectionChanged, this,
            [this] { m_ws.employee().setStatusChoice(RadioGroup2->itemIndex()); });
    // The payroll items are matched against the stored Payroll through kPayrollWords by index.
    RadioGroup4 = new RadioGroup(QStringLiteral("Payroll"),
                                 {QStringLiteral("HOURLY"), QStringLiteral("SALARIED"),
                                  QStringLiteral("UNION"), QStringLiteral("COMMISSION")},
                                 area);
    RadioGroup4->setObjectName(QStringLiteral("RadioGroup4"));

    auto* person = formColumn();
    person->addRow(QStringLiteral("ID/Clock Number"), IDNumber);
    person->addRow(QStringLiteral("Social Security"), SocSecMask1);
    person->addRow(QStringLiteral("First Name"), FirstName);
    person->addRow(QStringLiteral("Middel Name"), MiddleName);
    person->addRow(QStringLiteral("Last Name"), LastName);
    person->addRow(QStringLiteral("Suffix"), Suffix);
    person->addRow(QStringLiteral("Title/Postion"), Title);
    person->addRow(QStringLiteral("Security Level"), SecLevel);
    person->addRow(QStringLiteral("Record Number"), edRecords);

    auto* dates = formColumn();
    dates->addRow(QStringLiteral("Birthdate"), BirthEdit1);
    dates->addRow(QStringLiteral("Hire Date"), HireEdit);
    dates->addRow(QStringLiteral("Re-Hire Date"), ReHireEdit);
    dates->addRow(QStringLiteral("Termination Date"), TermDateEdit);
    dates->addRow(QStringLiteral("Termination Reason"), TermReason);
    dates->addRow(QStringLiteral("Phone 1"), Phone1Mask);
    dates->addRow(QStringLiteral("Phone 2"), Phone2Mask);
    dates->addRow(QStringLiteral("E-Mail"), EMail);

    auto* address = formColumn();
    address->addRow(QStringLiteral("Address (1)"), Address1);
    address->addRow(QStringLiteral("Address (2)"), Address2);
    address->addRow(QStringLiteral("City"), City);
    address->addRow(QStringLiteral("State"), State);
    address->addRow(QStringLiteral("Zip Code"), ZipCode);
    auto* choices = new QHBoxLayout;
    choices->addWidget(RadioGroup2);
    choices->addWidget(RadioGroup4);
    address->addRow(choices);

    grid->addLayout(person, 0, 0, Qt::AlignTop);
    grid->addLayout(dates, 0, 1, Qt::AlignTop);
    grid->addLayout(address, 0, 2, Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
}

// The search group and the results panel both start hidden; Search shows the first, and a
// completed find shows the second.
void EditTab::buildSearch() {
    SearchBox = new QGroupBox(QStringLiteral("Records Search"), this);
    SearchBox->setObjectName(QStringLiteral("SearchBox"));
    RadioGroup1 = new RadioGroup(
        QStringLiteral("Search By"),
        {QStringLiteral("By Last Name"), QStringLiteral("By ID Number"), QStringLiteral("By SS#")},
        SearchBox);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    SearchEditBox = namedTextBox(SearchBox, QStringLiteral("SearchEditBox"), QString());
    FindButton = namedButton(SearchBox, QStringLiteral("FindButton"), QStringLiteral("Find"));
    CloseFindPanel =
        namedButton(SearchBox, QStringLiteral("CloseFindPanel"), QStringLiteral("Close"));
    auto* searchLayout = new QVBoxLayout(SearchBox);
    searchLayout->addWidget(RadioGroup1);
    searchLayout->addWidget(new QLabel(QStringLiteral("ENTER YOUR SEARCH TERM HERE"), SearchBox));
    searchLayout->addWidget(SearchEditBox);
    auto* searchButtons = new QHBoxLayout;
    searchButtons->addWidget(FindButton);
    searchButtons->addWidget(CloseFindPanel);
    searchLayout->addLayout(searchButtons);
    searchLayout->addStretch();
    // Fixed width, so the results panel takes the rest of the row.
    SearchBox->setFixedWidth(260);
    SearchBox->hide();

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    DBGrid1 = new DataGrid(m_ws.messages, Panel1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Results come from query 2, which findButtonClick() fills.
    DBGrid1->setDataset(&m_ws.query(2));
    EditRecordBtn = namedButton(Panel1, QStringLiteral("EditRecordBtn"),
                                QStringLiteral("Select One From Above and Click Here"));
    ClosePanel =
        namedButton(Panel1, QStringLiteral("ClosePanel"), QStringLiteral("Or Close This Search"));
    auto* results = new QGridLayout(Panel1);
    results->setContentsMargins(4, 4, 4, 4);
    results->addWidget(DBGrid1, 0, 0);
    results->addWidget(
        new QLabel(QStringLiteral("Select A Record From Above You Wish To Edit Or View"), Panel1),
        1, 0);
    auto* resultButtons = new QVBoxLayout;
    resultButtons->addWidget(EditRecordBtn);
    resultButtons->addWidget(ClosePanel);
    resultButtons->addStretch();
    results->addLayout(resultButtons, 0, 1, 2, 1);
    results->setRowStretch(0, 1);
    results->setColumnStretch(0, 1);
    Panel1->hide();
}

void EditTab::wireHandlers() {
    MessageSink& messages = m_ws.messages;

    // Field checks of this tab.
    FieldChecks::reportIncomplete(m_ws, Phone1Mask, FieldChecks::MaskPair::Phone1);
    FieldChecks::reportIncomplete(m_ws, Phone2Mask, FieldChecks::MaskPair::Phone2);
    FieldChecks::reportIncomplete(m_ws, SocSecMask1, FieldChecks::MaskPair::SocialSecurity);
    // The ID and record-number boxes are read-only and explain that when clicked.
    FieldChecks::noticeOnClick(m_ws, IDNumber, FieldChecks::kReadOnlyNotice);
    FieldChecks::noticeOnClick(m_ws, edRecords, FieldChecks::kReadOnlyNotice);
    FieldChecks::noticeOnClick(m_ws, SocSecMask1, FieldChecks::kSecurityNotice);

    // Edit and write-back.
    connectGuarded(Query, &QPushButton::clicked, this, messages,
                   [this](bool) { getLastEmployeeRecord(); });
    // Performs the move before refilling, so the fill reads the row the navigator moved to,
    // including SecLevel.
    connectGuarded(DBNavigator1, &RecordNavigator::buttonClicked, this, messages,
                   [this](RecordNavigator::Button which) {
                       DBNavigator1->perform(which);
                       fillFromRow(m_ws.query(3), StatusMode::ByStatusWord);
                   });
    connectGuarded(Post, &QPushButton::clicked, this, messages, [this](bool) { writeChanges(); });

    // Records search.
    connectGuarded(Search, &QPushButton::clicked, this, messages,
                   [this](bool) { SearchBox->show(); });
    connectGuarded(CloseFindPanel, &QPushButton::clicked, this, messages,
                   [this](bool) { SearchBox->hide(); });
    // Item 2, "By SS#", reminds the user of the dashed format when clicked.
    connectGuarded(RadioGroup1, &RadioGroup::itemClicked, this, messages, [this](int index) {
        if (index == 2)
            m_ws.messages.inform(
                QStringLiteral("Enter SS# with dashes between numbers IE: 111-11-1111"));
    });
    connectGuarded(FindButton, &QPushButton::clicked, this, messages,
                   [this](bool) { findButtonClick(); });
    connectGuarded(DBGrid1, &DataGrid::cellClicked, this, messages,
                   [this](int, int) { gridCellClick(); });
    connectGuarded(EditRecordBtn, &QPushButton::clicked, this, messages,
                   [this](bool) { editRecordBtnClick(); });
    connectGuarded(ClosePanel, &QPushButton::clicked, this, messages,
                   [this](bool) { Panel1->hide(); });
}

// The hire date may be no earlier than ten days before today, and the death date no earlier than
// 180 days before today. The new-employee panel sets its own limits.
void EditTab::setDateLimits(const QDate& today) {
    Panel12->setDateLimits(today);
    HireEdit->setMinimumDate(today.addDays(-10));
    Deathdate->setMinimumDate(today.addDays(-180));
}

// --- Panel12 over the edit area ---------------------------------------------------------

bool EditTab::eventFilter(QObject* watched, QEvent* event) {
    // Move and resize of the edit area, and show and layout requests of the panel, keep Panel12
    // centred.
    const QEvent::Type type = event->type();
    if ((watched == m_editArea && (type == QEvent::Resize || type == QEvent::Move)) ||
        (watched == Panel12 && (type == QEvent::Show || type == QEvent::LayoutRequest))) {
        placeNewEmployeePanel();
    } else if (watched == FirstName && type == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Like the read-only boxes: the notice comes once the press has been handled.
        postReport(this, [this] { runGuarded(m_ws.messages, [this] { firstNameClick(); }); });
    }
    // Every event is passed on, so none is consumed here.
    return TabPage::eventFilter(watched, event);
}

// Takes the larger of the panel's size hint and minimum size hint, caps it at the tab size,
// centres it on the edit area and clamps it inside the tab. With a tab 800 wide and a panel 300
// wide, an area centre at x 400 gives x 250, while a centre at x 100 gives -50, clamped to 0.
void EditTab::placeNewEmployeePanel() {
    // Returns when either pointer is null.
    if (!Panel12 || !m_editArea)
        return;
    QSize size = Panel12->sizeHint().expandedTo(Panel12->minimumSizeHint());
    size = size.boundedTo(this->size());
    const QRect area = m_editArea->geometry();
    int x = area.center().x() - size.width() / 2;
    int y = area.center().y() - size.height() / 2;
    x = std::clamp(x, 0, std::max(0, width() - size.width()));
    y = std::clamp(y, 0, std::max(0, height() - size.height()));
    const QRect target(QPoint(x, y), size);
    // The geometry is set only when it differs, which avoids a needless relayout on every event.
    if (Panel12->geometry() != target)
        Panel12->setGeometry(target);
    Panel12->raise();
}

// --- Edit and write-back -------------------------------------------------------------------

void EditTab::load() {
    // After setting boxes 2, 6, 7 and 3 to the current ID, an empty box 2 means there is nothing
    // to load.
    m_ws.setIds(m_ws.currentEmployee(), {2, 6, 7, 3});
    if (m_ws.employee().idOn(2).isEmpty())
        return;

    Dataset& query = m_record;
    // Uses an exact ID match; a missing row leaves the boxes as they were.
    readEmployeeById(query, m_ws.employee().idOn(2), IdMatch::Equal);
    if (query.isEmpty()) {
        query.close();
        return;
    }
    // After the copy, a status word that is not in the list still picks item 0 when the Active
    // column is not empty.
    const RowCopy row(query);

    // The status choice comes first, before the date of death box is filled.
    if (!chooseStatus(row.text(QStringLiteral("Status"))) &&
        !row.text(QStringLiteral("Active")).isEmpty())
        RadioGroup2->setItemIndex(0);

    // Any letter case matches here; see PayrollMatch.
    RadioGroup4->setItemIndex(payrollItem(row.text(QStringLiteral("Payroll")),
                                          PayrollMatch::AnyCase, RadioGroup4->itemIndex()));

    // The loading step also fills SecLevel.
    fillBoxes([&row](const QString& column) { return row.value(column); }, true);
    ISOBirthday->setText(row.text(QStringLiteral("ISOBirthdate")));
    // The ISO birthdate box is filled, and the copy becomes m_shown, before the lookup dataset is
    // closed.
    m_shown = row.values();

    query.close();
}

// The caller opens and closes the dataset. With ByFlags and no flag set, and with ByStatusWord and
// an unknown word, the status choice stays as it was.
void EditTab::fillFromRow(Dataset& dataset, StatusMode mode) {
    const RowCopy row(dataset);

    // 1. The boxes; SecLevel only by status word.
    fillBoxes([&row](const QString& column) { return row.value(column); },
              mode == StatusMode::ByStatusWord);
    m_shown = row.values();

    // 2. The status choice.
    if (mode == StatusMode::ByFlags) {
        // Each set flag chooses its item in turn, so the last one decides.
        for (int i = 0; i < kStatusFlags.size(); ++i)
            if (!row.text(kStatusFlags.at(i)).isEmpty())
                RadioGroup2->setItemIndex(i);
    } else {
        // An unknown word leaves the choice, unlike load(), which then falls back to item 0.
        chooseStatus(row.text(QStringLiteral("Status")));
    }

    // 3. The payroll choice.
    RadioGroup4->setItemIndex(payrollItem(row.text(QStringLiteral("Payroll")), PayrollMatch::Exact,
                                          RadioGroup4->itemIndex()));

    // 4. The current employee.
    m_ws.setIds(row.text(QStringLiteral("IDNumber")), {1, 2, 3});
}

QString EditTab::idNumberShown() const {
    return IDNumber->text();
}

// The match is exact and case-sensitive. On a miss, the choice is left alone and false is
// returned.
bool EditTab::chooseStatus(const QString& statusWord) {
    const int item = int(kStatusWords.indexOf(statusWord));
    if (item < 0)
        return false;
    RadioGroup2->setItemIndex(item);
    return true;
}

// Small hooks that each only hide or show one widget.
void EditTab::closeDeathDatePanel() {
    Panel6->hide();
}

void EditTab::closeNewEmployeePanel() {
    Panel12->hide();
}

void EditTab::pointAtFirstEntry() {
    FirstArrow->show();
}

void EditTab::closeRecordsSearch() {
    SearchBox->hide();
}

void EditTab::offerPickedRecord() {
    EditRecordBtn->show();
}

// The record count is read only on an open connection, and a failure there goes to the Employee
// tab's connection message without stopping the fill. When the table is empty, "0" stays in
// edRecords and Edit1 reports no record.
void EditTab::getLastEmployeeRecord() {
    // The arrow that points here has done its work.
    Panel12->SecondArrow->hide();

    Dataset& query = m_record;
    if (m_ws.connection.isOpen()) {
        try {
            query.close();
            query.setSql(QStringLiteral("SELECT count(*) FROM Employee"));
            query.open();
            // A successful fill below replaces this count with the row's RecordNum.
            edRecords->setText(query.isEmpty() ? QStringLiteral("0")
                                               : query.valueAt(0, 0).toString());
        } catch (const std::exception& e) {
            m_ws.tab<EmployeeTab>().showConnectionMessage(QString::fromUtf8(e.what()));
        }
    }

    query.close();
    // Takes the row with the highest RecordNum and fills it by flags, which leaves SecLevel
    // untouched.
    query.setSql(QStringLiteral("SELECT * FROM Employee ORDER BY RecordNum DESC LIMIT 1"));
    query.open();
    if (query.isEmpty()) {
        query.close();
        Edit1->setText(QStringLiteral("No record found."));
        return;
    }
    fillFromRow(query, StatusMode::ByFlags);
    query.close();
}

// Only a tab still without a record number gives this hint.
void EditTab::firstNameClick() {
    if (edRecords->text().isEmpty())
        m_ws.messages.inform(QStringLiteral("There are no records to edit. Please see above and "
                                            "click on \"Enter New Employee\""));
}

// The record number shown decides which row is written.
void EditTab::writeChanges() {
    const QString record = edRecords->text();
    if (record.isEmpty()) {
        m_ws.messages.inform(kInvalidRecord);
        return;
    }

    Dataset& query = m_record;
    query.close();
    query.setSql(QStringLiteral("SELECT * FROM Employee WHERE RecordNum = :RecNum"));
    bool isNumber = false;
    const qint64 number = record.toLongLong(&isNumber);
    // A numeric text is bound as an integer; any other text is bound as it is and can be expected
    // to match no row.
    query.setParam(QStringLiteral("RecNum"), isNumber ? QVariant(number) : QVariant(record));
    query.open();
    if (query.isEmpty()) {
        // Decided: a record number that names no row is refused, nothing is appended.
        query.close();
        m_ws.messages.inform(kInvalidRecord);
        return;
    }

    // The row is edited against m_shown, the values last shown.
    editEmployeeAsShown(query, m_shown);
    Dataset::ShownRow written;
    query.applyOrDiscard([&] {
        const auto assign = [&query](const char* column, const QString& text) {
            query.setField(QString::fromLatin1(column), text);
        };
        // Only what was edited since the fill: a box shows a stored value in its own form
        // (a mask, a length limit), and that form must not replace the value.
        m_boxes.assignEdited(query);

        // Status and flags; "PART TIME" and no choice leave the flags as stored.
        const int status = RadioGroup2->itemIndex();
        // The status word is written for any choice. Items below the flag count also rewrite all
        // four flags, for example item 1 stores its word in flag column 1 and clears the other
        // three. "PART TIME" and no choice leave the flags untouched.
        if (status >= 0) {
            assign("Status", kStatusWords.at(status));
            if (status < kStatusFlags.size())
                for (int i = 0; i < kStatusFlags.size(); ++i)
                    query.setField(kStatusFlags.at(i),
                                   i == status ? kStatusWords.at(i) : QString());
        }
        const int payroll = RadioGroup4->itemIndex();
        // Unlike status, no payroll choice writes an empty Payroll.
        assign("Payroll", payroll >= 0 ? kPayrollWords.at(payroll) : QString());

        // ISO twins of the edited US dates; an empty one leaves its twin as stored, a bad one
        // stops the write. A date nobody edited keeps both forms as stored.
        const QDate today = m_ws.clock.today();
        // Each ISO column paired with the US column it is derived from.
        const std::pair<const char*, const char*> twins[] = {{"ISOBirthdate", "Birthdate"},
                                                             {"ISORehireDate", "ReHireDate"},
                                                             {"ISOHireDate", "HireDate"},
                                                             {"ISOTermDate", "TermDate"},
                                                             {"ISODeathDate", "DeathDate"}};
        for (const auto& [iso, us] : twins) {
            if (!m_boxes.isEdited(QString::fromLatin1(us)))
                continue;
            // This reads the US text that the edited box has just assigned.
            const QString usText = query.field(QString::fromLatin1(us));
            if (!usText.isEmpty())
                assign(iso, DateText::usToIso(usText, today));
        }
        // Taken after every assignment, so m_shown becomes the values as written once the commit
        // has run.
        written = query.shownRow();
    });
    m_ws.commit();
    m_shown = written;

    m_ws.messages.inform(QStringLiteral("Record Updated and Re-Written"));
    m_ws.messages.inform(QStringLiteral("Update EEOC Record If Status Has Changed"));
    // Record number 1 gets the password reminder as well.
    if (record == QLatin1String("1"))
        m_ws.messages.inform(
            QStringLiteral("Now would be a good time to go to setup and change your password"));

    m_ws.reopenEmployeeLists();
}

// --- Records search --------------------------------------------------------------------------

void EditTab::findButtonClick() {
    // Query 2 is closed, and the edit button hidden, even when the request is incomplete, so the
    // old results are gone in either case.
    Dataset& results = m_ws.query(2);
    results.close();
    const int kind = RadioGroup1->itemIndex();
    const QString term = SearchEditBox->text();
    const bool complete = EmployeeSearch::requestComplete(m_ws.messages, kind >= 0, term);
    EditRecordBtn->hide();
    if (!complete)
        return;

    // The grid shows text columns in full already.
    m_ws.messages.inform(kSearchAnnouncements[kind] + term);
    // Kind and term set the query before it opens; the search group then gives way to the results
    // panel.
    EmployeeSearch::setResults(results, kind, term);
    results.open();
    SearchBox->hide();
    Panel1->show();
}

// Reads IDNumber from query 2's current row and shows it on the edit button, for example "Edit
// Record ID # 123?".
void EditTab::gridCellClick() {
    m_ws.messages.inform(QStringLiteral("Getting Information"));
    EditRecordBtn->show();
    m_selectedId = m_ws.query(2).field(QStringLiteral("IDNumber"));
    m_ws.messages.inform(QStringLiteral("Resolving Information For ID ") + m_selectedId);
    EditRecordBtn->setText(QStringLiteral("Edit Record ID # ") + m_selectedId + QLatin1Char('?'));
}

// Does nothing until a grid cell has set an ID. The lookup uses readEmployeeById's default match,
// not the exact match used by load(), and fills by flags.
void EditTab::editRecordBtnClick() {
    if (m_selectedId.isEmpty())
        return;
    Dataset& query = m_record;
    readEmployeeById(query, m_selectedId);
    Panel1->hide();
    fillFromRow(query, StatusMode::ByFlags);
    query.close();
}
