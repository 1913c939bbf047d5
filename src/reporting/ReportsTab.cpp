/*
 * Builds the Reports tab: a top row with the current-employee box and today's date in two forms, a
 * column of buttons that open panels, five panels that start hidden, and one report grid. The grid
 * and every query here share workspace dataset 10. openReport replaces that dataset's SQL, binds
 * clock dates, opens it and shows the grid. The status list buttons are driven by the kStatusLists
 * table: each one runs a count query, reports the count as a message, then lists the matching rows
 * in the grid. The constructor must build every widget before wireHandlers looks the list buttons
 * up by object name, and ReportActions is created last.
 */
#include "reporting/ReportsTab.h"

#include "eeo/EeoClasses.h"
#include "reporting/ReportActions.h"
#include "store/Dataset.h"
#include "store/DateText.h"
#include "ui/ClockDates.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/ErrorGuard.h"
#include "ui/NamedControls.h"
#include "ui/Workspace.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One count-and-list button of the employee reports panel.
struct StatusList {
    // The object name that wireHandlers passes to findChild. It must equal the name given in
    // buildEmployeeReports.
    const char* button;
    // Its first column of the first row is read as the count. An empty result counts as 0.
    QString countSql;
    // The count is appended straight after this text, so the text carries its own trailing space
    // or colon.
    QString message;
    // Opened in the report grid after the count has been shown.
    QString listSql;
};

// The US hire date rebuilt into the ISO form; an index on this very expression serves the
// comparison with a year ago and the list's order. The other lists come in record order, which
// their indexes give as well.
const QString kHireIso =
    QStringLiteral("substr(HireDate, 7, 4) || '-' || substr(HireDate, 1, 2) || '-' || "
                   "substr(HireDate, 4, 2)");
// Both sides are ISO text, so plain string comparison orders them by date. For example,
// "05/09/1955" becomes "1955-05-09". The :yearAgo placeholder gets no value here; both
// countAndList and openReport call ClockDates::bind with today's date before opening.
const QString kHiredWithinAYear = kHireIso + QStringLiteral(" > :yearAgo");

// Each status is compared as exact text, including the spelling 'InActive'. The order of this
// table does not affect the layout, which comes from the lists array in buildEmployeeReports.
const StatusList kStatusLists[] = {
    {"ListActive", QStringLiteral("SELECT count(*) FROM Employee where Status = 'Active'"),
     QStringLiteral("Number Of Active Employees Are "),
     QStringLiteral("SELECT IDNumber, Status, FirstName,MiddleName,LastName FROM Employee where "
                    "Status = 'Active' ORDER BY RecordNum")},
    {"ListInactive", QStringLiteral("SELECT count(*) FROM Employee where Status = 'InActive'"),
     QStringLiteral("Number Of Inactive Employees Are "),
     QStringLiteral("SELECT IDNumber, FirstName,MiddleName,LastName, TermDate FROM Employee "
                    "where Status = 'InActive' ORDER BY RecordNum")},
    {"ListRetired", QStringLiteral("SELECT count(*) FROM Employee where Status = 'Retired'"),
     QStringLiteral("Number Of Retired Employees Are "),
     QStringLiteral("SELECT IDNumber, FirstName,MiddleName,LastName, TermDate FROM Employee "
                    "where Status = 'Retired' ORDER BY RecordNum")},
    {"ListDead", QStringLiteral("SELECT count(*) FROM Employee where Status = 'Deceased'"),
     QStringLiteral("Number Of Deceased Employees Are "),
     QStringLiteral("SELECT IDNumber, FirstName,MiddleName,LastName, TermDate, DeathDate FROM "
                    "Employee where Status = 'Deceased' ORDER BY RecordNum")},
    {"AllunionBtn", QStringLiteral("SELECT count(*) FROM Employee where Payroll = 'Union'"),
     QStringLiteral("Number Of Union Employees Are "),
     QStringLiteral("SELECT IDNumber, FirstName,MiddleName,LastName, Status, HireDate FROM "
                    "Employee where Payroll = 'Union' ORDER BY RecordNum")},
    {"ListLessthanYear",
     QStringLiteral("SELECT COUNT(*) AS EmpCount FROM employee WHERE ") + kHiredWithinAYear,
     QStringLiteral("Employees with less then 1 year service: "),
     QStringLiteral("SELECT IDNumber, FirstName, LastName, HireDate FROM employee WHERE ") +
         kHiredWithinAYear + QStringLiteral(" ORDER BY ") + kHireIso +
         QStringLiteral(", RecordNum")},
};

QLabel* label(QWidget* parent, const QString& text) {
    return new QLabel(text, parent);
}

// The bold font starts from the label's own font, so only its weight changes.
QLabel* titleLabel(QWidget* parent, const QString& text) {
    auto* title = new QLabel(text, parent);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    return title;
}

// A small printer, drawn, so the print buttons need no image files.
QIcon printerIcon() {
    // Every call draws a fresh 20 by 20 pixmap, so each print button gets its own icon.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(Qt::white);
    // Coordinates end in .5 so that the 1 pixel antialiased outlines fall on pixel centres and
    // stay sharp.
    painter.drawRect(QRectF(5.5, 1.5, 9, 6)); // paper in
    painter.setBrush(QColor(120, 130, 150));
    painter.drawRoundedRect(QRectF(1.5, 7.5, 17, 7), 1.5, 1.5); // body
    painter.setBrush(Qt::white);
    // The outgoing sheet is drawn after the body, so it covers the lower edge of the body. The two
    // grey lines then sit on it like printed text.
    painter.drawRect(QRectF(5.5, 12.5, 9, 6)); // paper out
    painter.setPen(QColor(150, 150, 150));
    painter.drawLine(QPointF(7, 15), QPointF(13, 15));
    painter.drawLine(QPointF(7, 17), QPointF(13, 17));
    return QIcon(pixmap);
}

QToolButton* printButton(QWidget* parent, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(printerIcon());
    b->setIconSize(QSize(20, 20));
    // With autoRaise on, the button shows no frame until the pointer is over it.
    b->setAutoRaise(true);
    b->setToolTip(QStringLiteral("Print"));
    return b;
}

DateEdit* dateBox(QWidget* parent, const QString& name, DateEdit::Form form, const QString& hint) {
    auto* box = new DateEdit(name, form, parent);
    box->setPlaceholderText(hint);
    return box;
}

} // namespace

// Every panel and the grid are created hidden; the opener buttons and the handlers show them.
ReportsTab::ReportsTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("Reports"), QStringLiteral("Reports"), parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    // Top: the current employee and today's date in two forms.
    auto* top = new QHBoxLayout;
    Tab9ID = makeIdBox(9);
    top->addWidget(label(this, QStringLiteral("Current Employee")));
    top->addWidget(Tab9ID);
    top->addStretch();
    // The two date labels stay empty until load fills them.
    Label77 = new QLabel(this);
    Label77->setObjectName(QStringLiteral("Label77"));
    Label142 = new QLabel(this);
    Label142->setObjectName(QStringLiteral("Label142"));
    top->addWidget(Label77);
    top->addSpacing(24);
    top->addWidget(Label142);
    layout->addLayout(top);

    // Left: the buttons that open the panels; right: the panels, then the report grid.
    auto* body = new QHBoxLayout;
    auto* openers = new QVBoxLayout;
    BitBtn11 = namedButton(this, QStringLiteral("BitBtn11"), QStringLiteral("Employee Reports"));
    btnEvents = namedButton(this, QStringLiteral("btnEvents"), QStringLiteral("Events"));
    CalcAccruedDisipl =
        namedButton(this, QStringLiteral("CalcAccruedDisipl"), QStringLiteral("Disipline"));
    OpenDepenReports =
        namedButton(this, QStringLiteral("OpenDepenReports"), QStringLiteral("Dependents"));
    openers->addWidget(BitBtn11);
    openers->addWidget(btnEvents);
    auto* accrued = new QHBoxLayout;
    accrued->addWidget(CalcAccruedDisipl);
    accrued->addWidget(label(this, QStringLiteral("All Active")));
    openers->addLayout(accrued);
    openers->addWidget(OpenDepenReports);
    openers->addStretch();
    body->addLayout(openers);

    auto* right = new QVBoxLayout;
    auto* panels = new QHBoxLayout;
    // The panels sit side by side in one row, each hidden by its own build function.
    panels->addWidget(buildEmployeeReports());
    panels->addWidget(buildEventsPanel());
    panels->addWidget(buildDatesPanel());
    panels->addWidget(buildDependentsPanel());
    panels->addWidget(buildDeathPanel());
    panels->addStretch();
    right->addLayout(panels);

    auto* report = new QHBoxLayout;
    // The grid is bound to the same dataset that openReport and countAndList refill, so reopening
    // that dataset changes what the grid shows.
    DBGrid8 = new DataGrid(m_ws.messages, this);
    DBGrid8->setObjectName(QStringLiteral("DBGrid8"));
    DBGrid8->setDataset(&m_ws.query(10));
    DBGrid8->hide();
    CloseReportBtn =
        namedButton(this, QStringLiteral("CloseReportBtn"), QStringLiteral("Close Report"));
    CloseReportBtn->hide();
    // Print Report starts hidden, and closeReportClick hides it again. showReportGrid does not
    // show it.
    PrintDispReport =
        namedButton(this, QStringLiteral("PrintDispReport"), QStringLiteral("Print Report"));
    PrintDispReport->hide();
    auto* reportButtons = new QVBoxLayout;
    reportButtons->addWidget(CloseReportBtn);
    reportButtons->addWidget(PrintDispReport);
    reportButtons->addStretch();
    report->addWidget(DBGrid8, 1);
    report->addLayout(reportButtons);
    right->addLayout(report, 1);
    body->addLayout(right, 1);
    layout->addLayout(body, 1);

    // The search values kept for printing are never shown.
    StartDateParam =
        namedTextBox(this, QStringLiteral("StartDateParam"), QStringLiteral("STARTDATEPARAM"));
    EndDateParam =
        namedTextBox(this, QStringLiteral("EndDateParam"), QStringLiteral("ENDDATEPAPARM"));
    ManyParam = namedTextBox(this, QStringLiteral("ManyParam"), QStringLiteral("MANYPARAM"));
    // These boxes hold search values kept for printing and are never placed in a layout.
    for (QLineEdit* hidden : {StartDateParam, EndDateParam, ManyParam})
        hidden->hide();

    // wireHandlers finds the list buttons by object name, so it can only run after
    // buildEmployeeReports has created them.
    wireHandlers();
    // Created last, once every widget exists and the handlers here are connected.
    m_actions = new ReportActions(*this, m_ws);
}

QWidget* ReportsTab::buildEmployeeReports() {
    EReports =
        namedPanel(this, QStringLiteral("EReports"), PanelStart::Shown, PanelFill::Background);
    ListActive = namedButton(EReports, QStringLiteral("ListActive"), QStringLiteral("All Active"));
    ListInactive =
        namedButton(EReports, QStringLiteral("ListInactive"), QStringLiteral("All Inactive"));
    ListRetired =
        namedButton(EReports, QStringLiteral("ListRetired"), QStringLiteral("All Retired"));
    ListDead = namedButton(EReports, QStringLiteral("ListDead"), QStringLiteral("All Deceased"));
    AllunionBtn = namedButton(EReports, QStringLiteral("AllunionBtn"), QStringLiteral("All Union"));
    ListLessthanYear = namedButton(EReports, QStringLiteral("ListLessthanYear"),
                                   QStringLiteral("Less Than 1 Year"));
    yearsofservBtn =
        namedButton(EReports, QStringLiteral("yearsofservBtn"), QStringLiteral("Years of Service"));
    FixDeathDate =
        namedButton(EReports, QStringLiteral("FixDeathDate"), QStringLiteral("Change Death Date"));
    EEOCBtn = namedButton(EReports, QStringLiteral("EEOCBtn"), QStringLiteral("EEOC "));
    CloseEmpReports =
        namedButton(EReports, QStringLiteral("CloseEmpReports"), QStringLiteral("Cancel"));
    PrintActive = printButton(EReports, QStringLiteral("PrintActive"));
    SpeedButton2 = printButton(EReports, QStringLiteral("SpeedButton2"));
    SpeedButton3 = printButton(EReports, QStringLiteral("SpeedButton3"));
    SpeedButton4 = printButton(EReports, QStringLiteral("SpeedButton4"));
    SpeedButton5 = printButton(EReports, QStringLiteral("SpeedButton5"));
    SpeedButton6 = printButton(EReports, QStringLiteral("SpeedButton6"));
    SpeedButton7 = printButton(EReports, QStringLiteral("SpeedButton7"));
    SpeedButton8 = printButton(EReports, QStringLiteral("SpeedButton8"));

    // Two rows of four lists, each print button under its list button.
    const QPair<QPushButton*, QToolButton*> lists[] = {
        {ListActive, PrintActive},        {ListInactive, SpeedButton2},
        {ListRetired, SpeedButton3},      {ListDead, SpeedButton4},
        {ListLessthanYear, SpeedButton5}, {AllunionBtn, SpeedButton6},
        {yearsofservBtn, SpeedButton7},   {EEOCBtn, SpeedButton8}};
    auto* grid = new QGridLayout(EReports);
    grid->setAlignment(Qt::AlignTop);
    grid->setVerticalSpacing(2);
    grid->addWidget(titleLabel(EReports, QStringLiteral("Employee Reports")), 0, 0, 1, 5);
    // Buttons 0 to 3 go on row 1 with their print buttons on row 2, and buttons 4 to 7 on rows 3
    // and 4. For example, i = 7 puts EEOCBtn at row 3, column 3 and SpeedButton8 at row 4, column
    // 3.
    for (int i = 0; i < 8; ++i) {
        const int row = 1 + (i / 4) * 2;
        grid->addWidget(lists[i].first, row, i % 4);
        grid->addWidget(lists[i].second, row + 1, i % 4, Qt::AlignHCenter);
    }
    // Column 4 is left free by the loop, which only uses columns 0 to 3.
    grid->addWidget(FixDeathDate, 1, 4);
    grid->addWidget(CloseEmpReports, 3, 4);
    // The panel is hidden here whatever start state namedPanel was given; employeeReportsClick
    // shows it.
    EReports->hide();
    return EReports;
}

QWidget* ReportsTab::buildEventsPanel() {
    EventsPanel =
        namedPanel(this, QStringLiteral("EventsPanel"), PanelStart::Shown, PanelFill::Background);
    btnBirthday =
        namedButton(EventsPanel, QStringLiteral("btnBirthday"), QStringLiteral("Birthday"));
    btnAnnevers =
        namedButton(EventsPanel, QStringLiteral("btnAnnevers"), QStringLiteral("Anniversary"));
    btnPossRetire =
        namedButton(EventsPanel, QStringLiteral("btnPossRetire"), QStringLiteral("Retirement"));
    BitBtn14 = namedButton(EventsPanel, QStringLiteral("BitBtn14"), QStringLiteral("Close"));
    // The retirement note spans three stacked labels in row 3, with spacing removed so that it
    // reads as one text.
    auto* grid = new QGridLayout(EventsPanel);
    grid->setAlignment(Qt::AlignTop);
    grid->addWidget(titleLabel(EventsPanel, QStringLiteral("Future Events")), 0, 0, 1, 2);
    grid->addWidget(btnBirthday, 1, 0);
    grid->addWidget(label(EventsPanel, QStringLiteral("Within 30 Days")), 1, 1);
    grid->addWidget(btnAnnevers, 2, 0);
    grid->addWidget(label(EventsPanel, QStringLiteral("Within 30 Days")), 2, 1);
    grid->addWidget(btnPossRetire, 3, 0);
    auto* retirement = new QVBoxLayout;
    retirement->setSpacing(0);
    retirement->addWidget(label(EventsPanel, QStringLiteral("Age 59 1/2")));
    retirement->addWidget(label(EventsPanel, QStringLiteral("or Older")));
    retirement->addWidget(label(EventsPanel, QStringLiteral("Potential")));
    grid->addLayout(retirement, 3, 1);
    grid->addWidget(BitBtn14, 4, 0);
    EventsPanel->hide();
    return EventsPanel;
}

QWidget* ReportsTab::buildDatesPanel() {
    DatesPanel1 =
        namedPanel(this, QStringLiteral("DatesPanel1"), PanelStart::Shown, PanelFill::Background);
    // The period boxes are read by the search itself; leaving them checks nothing.
    const QString isoHint = QStringLiteral("YYYY-MM-DD");
    StartDate1 = dateBox(DatesPanel1, QStringLiteral("StartDate1"), DateEdit::Form::Iso, isoHint);
    EndDate1 = dateBox(DatesPanel1, QStringLiteral("EndDate1"), DateEdit::Form::Iso, isoHint);
    // A lower bound is set only on the end date; the start date has none.
    EndDate1->setMinimumDate(QDate(2020, 1, 1));
    HowMany = namedTextBox(DatesPanel1, QStringLiteral("HowMany"), QStringLiteral("Points"));
    // The fixed width keeps the points box narrow inside the sentence-like row of labels.
    HowMany->setFixedWidth(70);
    CalculatePoints =
        namedButton(DatesPanel1, QStringLiteral("CalculatePoints"), QStringLiteral("Calculate"));
    CancelDatesPanel1 =
        namedButton(DatesPanel1, QStringLiteral("CancelDatesPanel1"), QStringLiteral("Cancel"));

    auto* grid = new QGridLayout(DatesPanel1);
    grid->setAlignment(Qt::AlignTop);
    grid->setVerticalSpacing(2);
    grid->addWidget(titleLabel(DatesPanel1, QStringLiteral("Accrued Points Between These Dates")),
                    0, 0, 1, 2);
    grid->addWidget(label(DatesPanel1, QStringLiteral("Start Date")), 1, 0);
    grid->addWidget(label(DatesPanel1, QStringLiteral("End Date")), 1, 1);
    grid->addWidget(StartDate1, 2, 0);
    grid->addWidget(EndDate1, 2, 1);
    grid->addWidget(label(DatesPanel1, QStringLiteral("Year-Month-Day")), 3, 0);
    grid->addWidget(label(DatesPanel1, QStringLiteral("Year-Month-Day")), 3, 1);
    auto* threshold = new QHBoxLayout;
    threshold->addWidget(label(DatesPanel1, QStringLiteral("Find All Employees That Have ")));
    threshold->addWidget(label(DatesPanel1, QStringLiteral("Greater or Equal To")));
    threshold->addWidget(HowMany);
    threshold->addWidget(label(DatesPanel1, QStringLiteral("Accrued Points")));
    grid->addLayout(threshold, 4, 0, 1, 2);
    grid->addWidget(CalculatePoints, 5, 0);
    grid->addWidget(CancelDatesPanel1, 5, 1);
    DatesPanel1->hide();
    return DatesPanel1;
}

QWidget* ReportsTab::buildDependentsPanel() {
    DepenRepPanel =
        namedPanel(this, QStringLiteral("DepenRepPanel"), PanelStart::Shown, PanelFill::Background);
    FindDepen = namedButton(DepenRepPanel, QStringLiteral("FindDepen"),
                            QStringLiteral("Filter For Active Employees"));
    FindDepend2 = namedButton(DepenRepPanel, QStringLiteral("FindDepend2"),
                              QStringLiteral("Remove Employee Filter"));
    SpeedButton1 = printButton(DepenRepPanel, QStringLiteral("SpeedButton1"));
    SpeedButton9 = printButton(DepenRepPanel, QStringLiteral("SpeedButton9"));
    BitBtn12 = namedButton(DepenRepPanel, QStringLiteral("BitBtn12"), QStringLiteral("Cancel"));
    auto* grid = new QGridLayout(DepenRepPanel);
    grid->setAlignment(Qt::AlignTop);
    grid->addWidget(titleLabel(DepenRepPanel, QStringLiteral("Get Dependents Ages")), 0, 0, 1, 2);
    grid->addWidget(FindDepen, 1, 0);
    grid->addWidget(SpeedButton1, 1, 1);
    grid->addWidget(FindDepend2, 2, 0);
    grid->addWidget(SpeedButton9, 2, 1);
    grid->addWidget(BitBtn12, 3, 0);
    DepenRepPanel->hide();
    return DepenRepPanel;
}

QWidget* ReportsTab::buildDeathPanel() {
    DeathPanel =
        namedPanel(this, QStringLiteral("DeathPanel"), PanelStart::Shown, PanelFill::Background);
    DeathEdit1 = dateBox(DeathPanel, QStringLiteral("DeathEdit1"), DateEdit::Form::Us,
                         QStringLiteral("mm/dd/yyyy"));
    DeathEdit1->setToolTip(
        QStringLiteral("For Instance: May 9 1955 may be entered 05/09/1955 or 5/9/1955"));
    // Ten characters is exactly the length of mm/dd/yyyy, such as 05/09/1955.
    DeathEdit1->setMaxLength(10);
    DeathEdit1->setMinimumWidth(130);
    DeathNum = namedTextBox(DeathPanel, QStringLiteral("DeathNum"), QStringLiteral("ID#"));
    // The ID is read-only, so only the code sets which employee the new death date applies to.
    DeathNum->setReadOnly(true);
    ChangeDeathOK = namedButton(DeathPanel, QStringLiteral("ChangeDeathOK"), QStringLiteral("OK"));
    CloseDeath = namedButton(DeathPanel, QStringLiteral("CloseDeath"), QStringLiteral("Close"));
    auto* grid = new QGridLayout(DeathPanel);
    grid->setAlignment(Qt::AlignTop);
    grid->addWidget(titleLabel(DeathPanel, QStringLiteral("Change Death Date")), 0, 0, 1, 2);
    grid->addWidget(DeathEdit1, 1, 0);
    grid->addWidget(DeathNum, 1, 1);
    grid->addWidget(ChangeDeathOK, 2, 0);
    grid->addWidget(CloseDeath, 2, 1);
    DeathPanel->hide();
    return DeathPanel;
}

// Each handler is connected through connectGuarded together with the workspace's message sink. The
// death-date controls are connected separately by wireDeathDate.
void ReportsTab::wireHandlers() {
    MessageSink& messages = m_ws.messages;
    connectGuarded(BitBtn11, &QPushButton::clicked, this, messages,
                   [this](bool) { employeeReportsClick(); });
    // Cancel also hides the dates panel, which can be open next to the employee reports.
    connectGuarded(CloseEmpReports, &QPushButton::clicked, this, messages, [this](bool) {
        EReports->hide();
        DatesPanel1->hide();
    });
    connectGuarded(CloseReportBtn, &QPushButton::clicked, this, messages,
                   [this](bool) { closeReportClick(); });
    // The message is shown before the EEO-1 query runs and the grid opens.
    connectGuarded(EEOCBtn, &QPushButton::clicked, this, messages, [this](bool) {
        m_ws.messages.inform(QStringLiteral("Reporting Active Employees Only"));
        openReport(EeoClasses::eeo1Sql());
    });
    for (const StatusList& list : kStatusLists) {
        // Q_ASSERT checks only in debug builds that the button named in the table exists.
        auto* b = findChild<QPushButton*>(QString::fromLatin1(list.button));
        Q_ASSERT(b);
        // The lambda holds a reference to a table entry. The table has static storage, so the
        // reference stays valid for as long as the connection lives.
        connectGuarded(b, &QPushButton::clicked, this, messages, [this, &list](bool) {
            countAndList(list.countSql, list.message, list.listSql);
        });
    }
    wireDeathDate();
}

void ReportsTab::load() {
    const QDate today = m_ws.clock.today();
    // Both labels use the workspace clock, not the system clock. The first shows the ISO form, the
    // second the system locale's short form.
    Label77->setText(QStringLiteral("Today is ") + DateText::isoForm(today) +
                     QStringLiteral(" Traditional ISO"));
    Label142->setText(QStringLiteral("Today is ") +
                      QLocale::system().toString(today, QLocale::ShortFormat) +
                      QStringLiteral(" United States"));
    m_ws.setIds(m_ws.currentEmployee(), {2, 6, 3, 9});
}

// The dataset is shared, so it is closed before its SQL is replaced. Binding comes after setSql so
// that the new SQL's placeholders get values, and before open, which runs the query.
void ReportsTab::openReport(const QString& sql) {
    Dataset& report = m_ws.query(10);
    report.close();
    report.setSql(sql);
    ClockDates::bind(report, m_ws.clock.today());
    report.open();
    showReportGrid();
}

// Only the grid and Close Report are shown; Print Report stays hidden.
void ReportsTab::showReportGrid() {
    // The grid shows text columns in full already.
    DBGrid8->show();
    CloseReportBtn->show();
}

void ReportsTab::employeeReportsClick() {
    EventsPanel->hide();
    DatesPanel1->hide();
    EReports->show();
    // Opening the employee reports closes the shared dataset, so no earlier report stays open
    // behind the panel.
    m_ws.query(10).close();
    DepenRepPanel->hide();
}

// The dataset is left open; only the widgets are hidden.
void ReportsTab::closeReportClick() {
    DBGrid8->hide();
    CloseReportBtn->hide();
    DepenRepPanel->hide();
    PrintDispReport->hide();
}

// The panel is hidden first. The count and the list both run on dataset 10, one after the other,
// with dates bound each time.
void ReportsTab::countAndList(const QString& countSql, const QString& message,
                              const QString& listSql) {
    EReports->hide();
    Dataset& report = m_ws.query(10);
    report.close();
    report.setSql(countSql);
    ClockDates::bind(report, m_ws.clock.today());
    report.open();
    // For example, a count of 42 with the active-list message shows "Number Of Active Employees
    // Are 42".
    const qint64 count = report.isEmpty() ? 0 : report.valueAt(0, 0).toLongLong();
    report.close();
    m_ws.messages.inform(message + QString::number(count));
    // openReport closes the dataset again, sets the list SQL, binds the dates and shows the grid.
    openReport(listSql);
}
