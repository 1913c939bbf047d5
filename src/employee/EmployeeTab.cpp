/*
 * The "Employee" tab's display builds its widgets, wires their handlers and fills the summary
 * labels from one dataset row in the way an EmployeeFill asks. The navigator, the results grid,
 * the record search and the picked-record select all share one dataset, query 4 of the workspace.
 * find() replaces that dataset's SQL with an EmployeeSearch query, and selectPicked() reads a
 * whole employee row into it. Edit5 carries the picked ID from pickRow() to selectPicked(), so a
 * pick must come before a select. Label28 holds the shown employee's ID, which the SS-number
 * handlers read back.
 */
#include "employee/EmployeeTab.h"

#include "employee/EditTab.h"
#include "employee/EmployeeSearch.h"
#include "store/ChangeLog.h"
#include "store/DateText.h"
#include "store/SchemaUpgrade.h"
#include "store/SealedSsn.h"
#include "ui/ChangeLogWindow.h"
#include "ui/DataGrid.h"
#include "ui/ErrorGuard.h"
#include "ui/NamedControls.h"
#include "ui/RadioGroup.h"
#include "ui/ReadOnlyBox.h"
#include "ui/RecordNavigator.h"
#include "ui/Workspace.h"

#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The labels' texts as on the empty form; a fill that resets age or service for a missing date
// writes these back.
const QString kAgeDesignText = QStringLiteral("Age");
const QString kServiceDesignText = QStringLiteral("Years of Service");
// What a date mask holds when nothing was typed into it.
const QString kEmptyDateMask = QStringLiteral("  /  /    ");

// The text can be selected with the mouse so it can be copied, but never edited; the object name
// is the one given, so each label keeps its field's name.
QLabel* displayLabel(QWidget* parent, const QString& name, const QString& designText) {
    auto* label = new QLabel(designText, parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The name as a fill words it.
QString nameOf(const Dataset& row, const EmployeeFill& how) {
    // The fill supplies the separators: afterFirstName follows the first name, and the middle name
    // with its space appears only when the fill asks. For example, "Ann", a separator of " ", no
    // middle name, "Lee" and an empty suffix give "Ann Lee " with a trailing space.
    QString name = row.field(QStringLiteral("FirstName")) + how.afterFirstName;
    if (how.middleName)
        name += row.field(QStringLiteral("MiddleName")) + QLatin1Char(' ');
    return name + row.field(QStringLiteral("LastName")) + QLatin1Char(' ') +
           row.field(QStringLiteral("Suffix"));
}

// The announcements of the filter's search kinds, in item order (worded unlike the edit tab's).
const QString kSearchAnnouncements[EmployeeSearch::kKinds] = {
    QStringLiteral("Showing Results For All Employees Ending With Last Name "),
    QStringLiteral("Requested Results For Employees With ID "),
    QStringLiteral("Requeted Results For The Following SS Number "),
};

} // namespace

// The widgets are built before the handlers are connected, because connectHandlers uses their
// pointers. The account callback keeps the SS label in step with each log-in.
EmployeeTab::EmployeeTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("Employee"), QStringLiteral("Employee"), parent) {
    buildDisplay();
    connectHandlers();
    m_ws.accountChanged.push_back([this] { showNumberForAccount(); });
}

void EmployeeTab::showNumberForAccount() {
    // The number was shown before the log-in, without the key and sight of the account now at
    // the desk; a number the last account revealed is hidden again.
    Label60->hide();
    // The body runs under runGuarded with the message sink, so a failed read goes there instead of
    // leaving the callback.
    runGuarded(m_ws.messages, [this] {
        const QString id = Label28->text();
        // With no employee shown or no open connection, the label keeps its old text and stays
        // hidden.
        if (id.isEmpty() || !m_ws.connection.isOpen())
            return;
        Dataset row(m_ws.connection, QStringLiteral("ShownNumber"));
        // Reading the row again takes the number as the current connection gives it now. If the
        // employee is gone, the old text stays, hidden.
        readEmployeeById(row, id, IdMatch::Equal);
        if (!row.isEmpty())
            Label60->setText(row.field(QStringLiteral("SSNum")));
    });
}

// Top row, then the display beside the search column, then the results panel, then the connection
// row. Every widget is parented, so Qt owns it.
void EmployeeTab::buildDisplay() {
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    Tab1ID = makeIdBox(1);
    top->addWidget(new QLabel(QStringLiteral("Current Employee"), this));
    top->addWidget(Tab1ID);
    top->addStretch();
    ISODate = displayLabel(this, QStringLiteral("ISODate"), QStringLiteral("ISODate"));
    TodaysDate = displayLabel(this, QStringLiteral("TodaysDate"), QStringLiteral("TodaysDate"));
    top->addWidget(ISODate);
    top->addSpacing(16);
    top->addWidget(TodaysDate);
    layout->addLayout(top);

    // The display with its navigator on the left, the search panels on the right.
    auto* middle = new QHBoxLayout;
    auto* display = new QVBoxLayout;
    middle->addLayout(display, 1);
    layout->addLayout(middle);

    Label56 = displayLabel(this, QStringLiteral("Label56"), QStringLiteral("***"));
    QFont bannerFont = Label56->font();
    bannerFont.setBold(true);
    bannerFont.setPointSize(bannerFont.pointSize() + 4);
    Label56->setFont(bannerFont);
    Label56->setStyleSheet(QStringLiteral("color: #a00000;"));
    display->addWidget(Label56);

    auto* summary = new QGroupBox(this);
    auto* columns = new QHBoxLayout(summary);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    columns->addLayout(left);
    columns->addSpacing(24);
    columns->addLayout(right);

    Label28 = displayLabel(summary, QStringLiteral("Label28"), QStringLiteral("ID Number"));
    Label40 = displayLabel(summary, QStringLiteral("Label40"), QStringLiteral("Status"));
    // The status label follows the current employee's changed signal and is not set by fill;
    // showStatus only sets the displayed status. The label is the context object, so the
    // connection ends with the label.
    connect(&m_ws.employee(), &CurrentEmployee::changed, Label40,
            [this] { Label40->setText(m_ws.employee().displayedStatus()); });
    Label29 = displayLabel(summary, QStringLiteral("Label29"), QStringLiteral("Name"));
    Label34 = displayLabel(summary, QStringLiteral("Label34"), QStringLiteral("JobPostion"));
    Label30 = displayLabel(summary, QStringLiteral("Label30"), QStringLiteral("Birthdate"));
    Label31 = displayLabel(summary, QStringLiteral("Label31"), kAgeDesignText);
    Label32 = displayLabel(summary, QStringLiteral("Label32"), QStringLiteral("Hire Date"));
    Label33 = displayLabel(summary, QStringLiteral("Label33"), kServiceDesignText);
    Label35 = displayLabel(summary, QStringLiteral("Label35"), QStringLiteral("Address1"));
    Label36 = displayLabel(summary, QStringLiteral("Label36"), QStringLiteral("Address2"));
    Label51 = displayLabel(summary, QStringLiteral("Label51"), QStringLiteral("City, State, Zip"));
    Label37 = displayLabel(summary, QStringLiteral("Label37"), QStringLiteral("PhoneNumber1"));
    Label38 = displayLabel(summary, QStringLiteral("Label38"), QStringLiteral("PhoneNumber2"));
    Label39 = displayLabel(summary, QStringLiteral("Label39"), QStringLiteral("Email"));
    Label60 = displayLabel(summary, QStringLiteral("Label60"), QStringLiteral("xxx-xx-xxxx"));
    // Label60 starts hidden; only toggleNumber shows it, and showNumberForAccount hides it again.
    Label60->hide();

    left->addRow(QStringLiteral("IDNumber:"), Label28);
    left->addRow(QStringLiteral("Employee Status: "), Label40);
    left->addRow(QStringLiteral("Employee Name:"), Label29);
    left->addRow(QStringLiteral("Job Title: "), Label34);
    left->addRow(QStringLiteral("Birthdate: "), Label30);
    left->addRow(QStringLiteral("Age:"), Label31);
    left->addRow(QStringLiteral("Hire Date: "), Label32);
    left->addRow(QStringLiteral("Years Of Service:"), Label33);
    right->addRow(QStringLiteral("Address 1: "), Label35);
    right->addRow(QStringLiteral("Address 2: "), Label36);
    right->addRow(QStringLiteral("City, State, Zip: "), Label51);
    right->addRow(QStringLiteral("Phone 1: "), Label37);
    right->addRow(QStringLiteral("Phone 2: "), Label38);
    right->addRow(QStringLiteral("EMail: "), Label39);

    auto* ssPrompt = new QWidget(summary);
    auto* ssPromptRow = new QHBoxLayout(ssPrompt);
    ssPromptRow->setContentsMargins(0, 0, 0, 0);
    Hide_SS = new QToolButton(ssPrompt);
    Hide_SS->setObjectName(QStringLiteral("Hide_SS"));
    Hide_SS->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Hide_SS->setToolTip(QStringLiteral("Show or hide the social security number"));
    Hide_SS->setAutoRaise(true);
    Label61 = new QLabel(QStringLiteral("Show SS#"), ssPrompt);
    Label61->setObjectName(QStringLiteral("Label61"));
    ssPromptRow->addWidget(Hide_SS);
    ssPromptRow->addWidget(Label61);
    // The button-and-caption widget takes the label side of this row, so the toggle sits beside
    // the number it shows.
    right->addRow(ssPrompt, Label60);

    EDRecord1 = new ReadOnlyBox(summary);
    EDRecord1->setObjectName(QStringLiteral("EDRecord1"));
    EDRecord1->setText(QStringLiteral("Record"));
    EDRecord1->setMaximumWidth(90);
    right->addRow(QStringLiteral("Record"), EDRecord1);
    display->addWidget(summary);

    auto* navigatorRow = new QHBoxLayout;
    // The navigator offers only moves and Refresh; it has no buttons that change rows.
    DBNavigator2 = new RecordNavigator(RecordNavigator::First | RecordNavigator::Prior |
                                           RecordNavigator::Next | RecordNavigator::Last |
                                           RecordNavigator::Refresh,
                                       this);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    // This is the same dataset the results grid shows, so a search changes what the navigator
    // browses, and moving here moves the grid's current row.
    DBNavigator2->setDataset(&employeeList());
    navigatorRow->addWidget(new QLabel(QStringLiteral("Browse Employees"), this));
    navigatorRow->addWidget(DBNavigator2);
    navigatorRow->addStretch();
    display->addLayout(navigatorRow);
    display->addStretch();

    middle->addWidget(buildSearchColumn());

    Panel9 = buildResultsPanel();
    layout->addWidget(Panel9, 1);
    layout->addStretch();

    // Edit5 holds the ID picked in the grid until selectPicked reads it. It is read-only, and
    // pickRow hides it after writing the ID.
    Edit5 = new QLineEdit(this);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    Edit5->setReadOnly(true);
    Edit5->setMaximumWidth(110);

    auto* connectionRow = new QHBoxLayout;
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DriveHDIcon),
                              QStringLiteral("Open Data Connection"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    edMess = new QLineEdit(this);
    edMess->setObjectName(QStringLiteral("edMess"));
    edMess->setReadOnly(true);
    CloseDatabase = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                    QStringLiteral("Close and Lock Database"), this);
    CloseDatabase->setObjectName(QStringLiteral("CloseDatabase"));
    connectionRow->addWidget(Edit5);
    connectionRow->addWidget(BitBtn1);
    connectionRow->addWidget(edMess, 1);
    connectionRow->addWidget(CloseDatabase);
    layout->addLayout(connectionRow);
}

QWidget* EmployeeTab::buildSearchColumn() {
    auto* column = new QWidget(this);
    column->setFixedWidth(250);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    Emp_Record_Search_Btn = namedButton(column, QStringLiteral("Emp_Record_Search_Btn"),
                                        QStringLiteral("Record Search"));
    Emp_Record_Search_Btn->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    layout->addWidget(Emp_Record_Search_Btn);
    btnChangeLog =
        namedButton(column, QStringLiteral("btnChangeLog"), QStringLiteral("Change Log"));
    layout->addWidget(btnChangeLog);

    // Both search panels start hidden; Record Search shows them together, and Cancel or Close
    // Search Results hides them together.
    Panel8 =
        namedPanel(column, QStringLiteral("Panel8"), PanelStart::Hidden, PanelFill::Transparent);
    Panel8->setFrameShape(QFrame::NoFrame);
    auto* filterLayout = new QVBoxLayout(Panel8);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    // The item index is the search kind: 0, 1 and 2 match EmployeeSearch's kinds. "Not Used" is
    // index 3, which equals kKinds, so find runs nothing for it.
    RadioGroup3 = new RadioGroup(QStringLiteral("Search Filter"),
                                 {QStringLiteral("By Last Name"), QStringLiteral("By ID Number"),
                                  QStringLiteral("By Soc Sec #"), QStringLiteral("Not Used")},
                                 Panel8);
    RadioGroup3->setObjectName(QStringLiteral("RadioGroup3"));
    filterLayout->addWidget(RadioGroup3);
    layout->addWidget(Panel8);

    Panel7 =
        namedPanel(column, QStringLiteral("Panel7"), PanelStart::Hidden, PanelFill::Transparent);
    auto* criteria = new QVBoxLayout(Panel7);
    criteria->addWidget(new QLabel(QStringLiteral("Enter Search Criteria"), Panel7));
    MainSearch = new QLineEdit(Panel7);
    MainSearch->setObjectName(QStringLiteral("MainSearch"));
    criteria->addWidget(MainSearch);
    auto* criteriaButtons = new QHBoxLayout;
    EmployeeFind = namedButton(Panel7, QStringLiteral("EmployeeFind"), QStringLiteral("Find"));
    CancelPanel7 = namedButton(Panel7, QStringLiteral("CancelPanel7"), QStringLiteral("Cancel"));
    criteriaButtons->addWidget(EmployeeFind);
    criteriaButtons->addWidget(CancelPanel7);
    criteria->addLayout(criteriaButtons);
    layout->addWidget(Panel7);
    layout->addStretch();
    return column;
}

QFrame* EmployeeTab::buildResultsPanel() {
    QFrame* results =
        namedPanel(this, QStringLiteral("Panel9"), PanelStart::Hidden, PanelFill::Transparent);
    auto* layout = new QVBoxLayout(results);
    layout->addWidget(new QLabel(QStringLiteral("Results"), results));
    DBGrid2 = new DataGrid(m_ws.messages, results);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    // Text columns show their full text.
    DBGrid2->setTextElideMode(Qt::ElideNone);
    DBGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    DBGrid2->setMinimumHeight(150);
    DBGrid2->setDataset(&employeeList());
    layout->addWidget(DBGrid2, 1);

    auto* buttons = new QHBoxLayout;
    auto* selectPlace = new QGridLayout;
    DBGrid2Select = namedButton(results, QStringLiteral("DBGrid2Select"),
                                QStringLiteral("First Select From Record Above"));
    SelectPrompt = new QLabel(QStringLiteral("CLICK ON ONE OF THE SELECTION ABOVE"), results);
    SelectPrompt->setObjectName(QStringLiteral("SelectPrompt"));
    SelectPrompt->hide();
    // The select button and its prompt share one grid cell; setSelectButtonShown shows exactly one
    // of them, so they swap in place.
    selectPlace->addWidget(DBGrid2Select, 0, 0);
    selectPlace->addWidget(SelectPrompt, 0, 0);
    buttons->addLayout(selectPlace);
    buttons->addStretch();
    BitBtn3 =
        namedButton(results, QStringLiteral("BitBtn3"), QStringLiteral("Close Search Results"));
    BitBtn3->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    buttons->addWidget(BitBtn3);
    layout->addLayout(buttons);
    return results;
}

void EmployeeTab::connectHandlers() {
    MessageSink& messages = m_ws.messages;
    // The guarded connections take the message sink. Plain connect is used only for handlers that
    // show or hide panels or forward a signal.
    connectGuarded(EDRecord1, &ReadOnlyBox::clicked, this, messages,
                   [this] { m_ws.messages.inform(QStringLiteral("READ ONLY CANNOT BE EDITED")); });
    connectGuarded(BitBtn1, &QPushButton::clicked, this, messages,
                   [this](bool) { openDataConnection(); });
    // The tab only forwards the request; it closes nothing itself.
    connect(CloseDatabase, &QPushButton::clicked, this, &EmployeeTab::shutdownRequested);

    connectGuarded(DBNavigator2, &RecordNavigator::buttonClicked, this, messages,
                   [this](RecordNavigator::Button which) {
                       // The move comes first, so showNavigatorRow fills the display from the row
                       // the navigator has just reached.
                       DBNavigator2->perform(which);
                       showNavigatorRow();
                   });
    connect(Emp_Record_Search_Btn, &QPushButton::clicked, this, [this] {
        Panel7->show();
        Panel8->show();
    });
    connect(CancelPanel7, &QPushButton::clicked, this, [this] {
        Panel7->hide();
        Panel8->hide();
    });
    connectGuarded(EmployeeFind, &QPushButton::clicked, this, messages, [this](bool) { find(); });
    connectGuarded(btnChangeLog, &QPushButton::clicked, this, messages,
                   [this](bool) { showChangeLog(); });
    connectGuarded(DBGrid2, &DataGrid::cellClicked, this, messages,
                   [this](int, int) { pickRow(); });
    connectGuarded(DBGrid2Select, &QPushButton::clicked, this, messages,
                   [this](bool) { selectPicked(); });
    // Closing hides the panels but leaves the employee list open with the search result still in
    // it.
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        Panel7->hide();
        Panel8->hide();
        Panel9->hide();
    });
    connectGuarded(Hide_SS, &QToolButton::clicked, this, messages,
                   [this](bool) { toggleNumber(); });
}

void EmployeeTab::toggleNumber() {
    const QString shown = Label60->text();
    // A full number is revealed only once its showing is in the change log.
    if (Label60->isHidden() && m_ws.connection.ssnSight().full &&
        SealedSsn::digitsOf(shown).size() > 4) {
        ChangeRow row =
            ChangeLog::event(QStringLiteral("SS number shown"),
                             QStringLiteral("Employee (Label60)"), QStringLiteral("1 number"));
        // The entry is tied to the shown employee through the ID in Label28.
        row.idNumber = Label28->text();
        ChangeLog::recordEvent(m_ws.connection, std::move(row));
    }
    // The toggle happens whether or not an entry was written.
    Label60->setHidden(!Label60->isHidden());
}

Dataset& EmployeeTab::employeeList() {
    // Query 4 is shared with the navigator and the grid. find closes it and reopens it with search
    // SQL, and selectPicked reads a full row into it.
    return m_ws.query(4);
}

void EmployeeTab::showToday(const QDate& today) {
    // Both labels show the same date, one in ISO form and one in US form.
    ISODate->setText(QStringLiteral("Today is ") + DateText::isoForm(today) +
                     QStringLiteral(" ISO Format"));
    TodaysDate->setText(QStringLiteral("Today is ") + DateText::usForm(today) +
                        QStringLiteral(" US Format"));
}

// The date texts are returned exactly as shown, so age and service are counted from what the
// labels hold.
EmployeeTab::ShownDates EmployeeTab::showCommonFields(const Dataset& row) {
    Label28->setText(row.field(QStringLiteral("IDNumber")));
    const ShownDates dates{row.field(QStringLiteral("Birthdate")),
                           row.field(QStringLiteral("Hiredate"))};
    Label30->setText(dates.birth);
    Label32->setText(dates.hire);
    Label34->setText(row.field(QStringLiteral("Title")));
    Label35->setText(row.field(QStringLiteral("Address1")));
    Label36->setText(row.field(QStringLiteral("Address2")));
    Label37->setText(row.field(QStringLiteral("Phone1")));
    Label38->setText(row.field(QStringLiteral("Phone2")));
    Label39->setText(row.field(QStringLiteral("Email")));
    // Only the text changes; a hidden number stays hidden until toggled.
    Label60->setText(row.field(QStringLiteral("SSNum")));
    return dates;
}

void EmployeeTab::showStatus(const Dataset& row, EmployeeFill::Status from) {
    CurrentEmployee& employee = m_ws.employee();
    // With Word, the Status column is shown as stored. Otherwise three flag columns are checked in
    // turn, and a later non-empty flag overrides an earlier one, so Retired beats InActive and
    // InActive beats Active. If all three are empty, the previous status stays.
    if (from == EmployeeFill::Status::Word) {
        employee.setDisplayedStatus(row.field(QStringLiteral("Status")));
        return;
    }
    if (!row.field(QStringLiteral("Active")).isEmpty())
        employee.setDisplayedStatus(QStringLiteral("Active"));
    if (!row.field(QStringLiteral("InActive")).isEmpty())
        employee.setDisplayedStatus(QStringLiteral("In Active"));
    if (!row.field(QStringLiteral("Retired")).isEmpty())
        employee.setDisplayedStatus(QStringLiteral("Retired"));
}

void EmployeeTab::showBanner(const Dataset& row, EmployeeFill::Banner banner) {
    using Banner = EmployeeFill::Banner;
    const QString deathDate = row.field(QStringLiteral("DeathDate"));
    if (banner == Banner::DeceasedColumn) {
        // A death date equal to the empty mask shows three spaces. Any other value shows the
        // Deceased column's text, a space and the date.
        Label56->setText(deathDate == kEmptyDateMask ? QStringLiteral("   ")
                                                     : row.field(QStringLiteral("Deceased")) +
                                                           QLatin1Char(' ') + deathDate);
        return;
    }
    if (banner == Banner::DeceasedFlag) {
        // Only whether the Deceased flag is empty decides the text here; the date follows the
        // fixed word.
        Label56->setText(row.field(QStringLiteral("Deceased")).isEmpty()
                             ? QStringLiteral("    ")
                             : QStringLiteral("Deceased  ") + deathDate);
        return;
    }
    // A Status value other than the four listed leaves the banner as it was.
    const QString status = row.field(QStringLiteral("Status"));
    if (status == QLatin1String("Deceased"))
        Label56->setText(banner == Banner::StatusWordAndDeathDate
                             ? QStringLiteral("DECEASED ") + deathDate
                             : QStringLiteral("DECEASED"));
    else if (status == QLatin1String("InActive"))
        Label56->setText(QStringLiteral("INACTIVE STATUS"));
    else if (status == QLatin1String("Retired"))
        Label56->setText(QStringLiteral("RETIRED"));
    else if (status == QLatin1String("Active"))
        Label56->setText(QStringLiteral("ACTIVE"));
}

void EmployeeTab::fill(const Dataset& row, const EmployeeFill& how) {
    // The common fields come first because they return the dates that age and service are counted
    // from.
    const ShownDates dates = showCommonFields(row);
    Label29->setText(nameOf(row, how));
    Label51->setText(row.field(QStringLiteral("City")) + how.afterCity +
                     row.field(QStringLiteral("State")) + how.afterState +
                     row.field(QStringLiteral("ZipCode")));
    showStatus(row, how.status);
    if (how.recordNumber)
        EDRecord1->setText(row.field(QStringLiteral("RecordNum")));
    if (how.chooseEditStatus)
        m_ws.tab<EditTab>().chooseStatus(row.field(QStringLiteral("Status")));
    showBanner(row, how.banner);
    // The shown row is taken once, so both branches below hand the current employee the same row.
    const Dataset::ShownRow shown = row.shownRow();
    // When the fill does not close the search, the current employee is updated before age and
    // service. When it does, the update waits until the panels are hidden.
    if (!how.closesSearch)
        m_ws.employee().show(shown, how.copies);

    showAgeAndService(row, dates, how);

    if (how.closesSearch) {
        Panel7->hide();
        Panel8->hide();
        Panel9->hide();
        m_ws.employee().show(shown, how.copies);
    }
    // Reopening the lists comes last, after the display and the current employee are set.
    if (how.reopensLists)
        m_ws.reopenEmployeeLists();
}

void EmployeeTab::showMostRecent(const Dataset& row) {
    fill(row, EmployeeFill::startUp());
}

void EmployeeTab::load() {
    Dataset row(m_ws.connection, QStringLiteral("ShownEmployee"));
    // The row is read by the ID the current employee holds for tab 1. If no row matches, the
    // display is left unchanged.
    readEmployeeById(row, m_ws.employee().idOn(1), IdMatch::Equal);
    if (!row.isEmpty())
        fill(row, EmployeeFill::tabShown());
}

void EmployeeTab::showNavigatorRow() {
    Dataset& list = employeeList();
    // A closed or empty list leaves the display as it is.
    if (!list.isOpen() || list.isEmpty())
        return;
    // A search result holds a few columns only: the display needs the employee's whole row.
    if (list.fieldIndex(QStringLiteral("RecordNum")) < 0) {
        Dataset row(m_ws.connection, QStringLiteral("ShownEmployee"));
        // The current row's ID is used to read the employee's full row into a separate dataset, so
        // the list itself is not disturbed.
        readEmployeeById(row, list.field(QStringLiteral("IDNumber")), IdMatch::Equal);
        if (!row.isEmpty())
            fill(row, EmployeeFill::navigator());
        return;
    }
    fill(list, EmployeeFill::navigator());
}

void EmployeeTab::find() {
    Dataset& list = employeeList();
    // The list is closed first, so the grid empties even when no search runs. Hiding the select
    // button brings back its prompt.
    list.close();
    setSelectButtonShown(false);
    const int filter = RadioGroup3->itemIndex();
    const QString term = MainSearch->text();
    // "Not Used" runs no search and shows no prompt.
    if (!EmployeeSearch::requestComplete(m_ws.messages, filter >= 0, term) ||
        filter >= EmployeeSearch::kKinds)
        return;

    m_ws.messages.inform(kSearchAnnouncements[filter] + term);
    EmployeeSearch::setResults(list, filter, term);
    // The SQL and parameters must be set before the list is opened.
    list.open();
    m_ws.tab<EditTab>().closeRecordsSearch();
    Panel9->show();
}

void EmployeeTab::setSelectButtonShown(bool shown) {
    DBGrid2Select->setVisible(shown);
    SelectPrompt->setVisible(!shown);
}

void EmployeeTab::pickRow() {
    // The ID is taken from the list's current row after the grid click.
    m_ws.messages.inform(QStringLiteral("Getting Information"));
    m_ws.tab<EditTab>().offerPickedRecord();
    const QString id = employeeList().field(QStringLiteral("IDNumber"));
    Edit5->setText(id);
    Edit5->hide();
    m_ws.messages.inform(QStringLiteral("Resolving Information For ID ") + id);
    // The button text names the picked ID, for example "Edit Record ID # 1042?" for ID 1042.
    setSelectButtonShown(true);
    DBGrid2Select->setText(QStringLiteral("Edit Record ID # ") + id + QLatin1Char('?'));
}

void EmployeeTab::selectPicked() {
    // An empty Edit5 means no row was picked, so the select does nothing.
    if (Edit5->text().isEmpty())
        return;
    Dataset& list = employeeList();
    // The full row is read into the shared list itself, replacing the search result that the grid
    // and navigator showed.
    readEmployeeById(list, Edit5->text());
    if (list.isEmpty()) // the picked employee is gone: nothing to show
        return;
    fill(list, EmployeeFill::selection());
}

void EmployeeTab::showAgeAndService(const Dataset& row, const ShownDates& dates,
                                    const EmployeeFill& how) {
    using AbsentDate = EmployeeFill::AbsentDate;
    // NullShowsDesign treats a date as absent only when it is NULL; the other modes treat empty
    // text as absent.
    const auto present = [&](const QString& column) {
        return how.absentDate == AbsentDate::NullShowsDesign ? !row.isNull(column)
                                                             : !row.field(column).isEmpty();
    };
    // Only EmptyKeepsLabel leaves a label with whatever it showed before when its date is absent.
    const bool resets = how.absentDate != AbsentDate::EmptyKeepsLabel;
    const bool hasBirth = present(QStringLiteral("Birthdate"));
    const bool hasHire = present(QStringLiteral("HireDate"));
    // One reading of the clock serves both counts, so age and service are taken at the same
    // moment.
    const QDateTime now = m_ws.clock.now();
    if (hasBirth)
        showAge(dates.birth, now);
    else if (resets)
        Label31->setText(kAgeDesignText);
    if (hasHire) {
        showService(dates.hire, now);
        if (how.hidesPickedId)
            Edit5->hide();
    } else if (resets) {
        Label33->setText(kServiceDesignText);
    }
}

void EmployeeTab::showAge(const QString& birthText, const QDateTime& now) {
    // The US-form label text is turned into a date, with today's date also passed in. Years are
    // counted from midnight of that day.
    const QDate birth = DateText::usToDate(birthText, now.date());
    Label31->setText(
        QString::number(DateText::wholeYearsBetween(QDateTime(birth, QTime(0, 0)), now)));
}

void EmployeeTab::showService(const QString& hireText, const QDateTime& now) {
    const QDate hired = DateText::usToDate(hireText, now.date());
    const int years = DateText::wholeYearsBetween(QDateTime(hired, QTime(0, 0)), now);
    // Under one whole year, for example a hire five months ago that counts as 0, shows the words
    // instead of a number.
    Label33->setText(years < 1 ? QStringLiteral("Less Than One Year Service")
                               : QString::number(years));
}

void EmployeeTab::showConnectionMessage(const QString& text) {
    edMess->setText(text);
}

void EmployeeTab::openDataConnection() {
    // Failures are reported in edMess only, never in an error box.
    try {
        // Any open connection is closed first, so the alternate path from the settings takes
        // effect on reopening.
        Connection& connection = m_ws.connection;
        if (connection.isOpen())
            connection.close();
        connection.setDatabasePath(m_ws.env.settings.alternateDatabasePath);
        connection.open();
        // The schema upgrade runs before "OK" is shown, so a failed upgrade reports its error
        // instead of "OK".
        SchemaUpgrade::run(connection);
        edMess->setText(QStringLiteral("Connection = OK!"));
    } catch (const std::exception& e) {
        edMess->setText(QString::fromUtf8(e.what()));
    }
}

void EmployeeTab::showChangeLog() {
    // The ID comes from the current employee's record under the key "idnumber". An empty ID means
    // no employee is shown.
    const QString id = m_ws.employee().record().value(QStringLiteral("idnumber")).toString();
    if (id.isEmpty()) {
        m_ws.messages.inform(QStringLiteral("No employee is shown."));
        return;
    }
    // The window is parented to the tab, so it is destroyed with the tab; each click opens another
    // window.
    auto* window = new ChangeLogWindow(m_ws, id, this);
    window->show();
}
