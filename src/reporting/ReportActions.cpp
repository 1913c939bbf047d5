/*
 * Connects the Reports tab's buttons to handlers that show and hide its panels, fill the on-screen
 * report query (number 10) and preview printed reports. The constructor stores the form SQL of
 * queries 12 to 16, so print buttons without SQL of their own find it there. Each print closes its
 * query, binds parameters, opens it, links it to a report engine created on first use, shows the
 * preview and then closes both. The accrued-points search copies its dates and count into the
 * tab's parameter labels, which the points print and the engine's value source read later.
 */
#include "reporting/ReportActions.h"

#include "eeo/EeoClasses.h"
#include "reporting/ReportEngine.h"
#include "reporting/ReportError.h"
#include "reporting/ReportQueries.h"
#include "reporting/ReportsTab.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "ui/ClockDates.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/ErrorGuard.h"
#include "ui/Workspace.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace {

// The queries the print buttons hand to the engine; those with form SQL keep it for good.
constexpr int kPointsPrint = 12;

// Ties one tab button, reached through a pointer to member, to its query number, a source of SQL
// and its template file name.
struct PrintButton {
    QToolButton* ReportsTab::*button;
    int query;
    QString (*sql)(); // nullptr: the query's form SQL
    const char* file;
};

// There are ten entries here; together with PrintDispReport, which is wired separately, they make
// the eleven print buttons.
const PrintButton kPrintButtons[] = {
    {&ReportsTab::PrintActive, 11, [] { return ReportQueries::kPrintActive; }, "E_Active.lrf"},
    {&ReportsTab::SpeedButton2, 13, nullptr, "E_Inactive.lrf"},
    {&ReportsTab::SpeedButton3, 14, nullptr, "E_Retired.lrf"},
    {&ReportsTab::SpeedButton4, 15, nullptr, "E_Deceased.lrf"},
    {&ReportsTab::SpeedButton5, 17, [] { return ReportQueries::kPrintMinusYear; },
     "E_MinusYear.lrf"},
    {&ReportsTab::SpeedButton6, 16, nullptr, "E_Union.lrf"},
    {&ReportsTab::SpeedButton7, 18, [] { return ReportQueries::kPrintService; },
     "E_YearsOfService.lrf"},
    {&ReportsTab::SpeedButton8, 19, EeoClasses::eeo1Sql, "E_EEOC.lrf"},
    {&ReportsTab::SpeedButton1, 20, [] { return ReportQueries::kActiveDependents; },
     "E_DepenAge.lrf"},
    {&ReportsTab::SpeedButton9, 21, [] { return ReportQueries::kAllDependents; },
     "E_DepenAgeALL.lrf"},
};

} // namespace

ReportActions::ReportActions(ReportsTab& tab, Workspace& workspace)
    : QObject(&tab)
    , m_tab(tab)
    , m_ws(workspace) {
    // The form SQL of the print queries that keep theirs.
    m_ws.query(kPointsPrint).setSql(ReportQueries::kAccruedPoints);
    // Queries 13 to 16 have no SQL in the table above, so print uses what is set here.
    m_ws.query(13).setSql(ReportQueries::kPrintInactive);
    m_ws.query(14).setSql(ReportQueries::kPrintRetired);
    m_ws.query(15).setSql(ReportQueries::kPrintDeceased);
    m_ws.query(16).setSql(ReportQueries::kPrintUnion);
    wire();
}

ReportActions::~ReportActions() = default;

// The pattern rejects empty text, spaces and decimals before conversion; toInt then rejects values
// outside int, so "99999999999" passes the pattern yet gives nothing, while "-7" gives -7.
std::optional<int> ReportActions::wholeNumber(const QString& text) {
    static const QRegularExpression form(QStringLiteral(R"(^[+-]?[0-9]+$)"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

void ReportActions::wire() {
    MessageSink& messages = m_ws.messages;
    ReportsTab& t = m_tab;
    // Every handler is connected through connectGuarded with the workspace's message sink, and the
    // clicked flag is dropped.
    auto on = [&](QAbstractButton* button, std::function<void()> handler) {
        connectGuarded(button, &QAbstractButton::clicked, this, messages,
                       [handler = std::move(handler)](bool) { handler(); });
    };
    on(t.btnEvents, [this] { eventsClick(); });
    on(t.BitBtn14, [this] { m_tab.EventsPanel->hide(); });
    on(t.btnBirthday, [this] { eventList(ReportQueries::kBirthday); });
    on(t.btnAnnevers, [this] { eventList(ReportQueries::kAnniversary); });
    on(t.btnPossRetire, [this] { eventList(ReportQueries::kRetirement); });
    on(t.yearsofservBtn, [this] {
        m_tab.EReports->hide();
        m_tab.openReport(ReportQueries::kYearsOfService);
    });

    on(t.CalcAccruedDisipl, [this] { accruedPointsClick(); });
    on(t.CancelDatesPanel1, [this] {
        m_tab.DatesPanel1->hide();
        m_tab.EReports->hide();
    });
    on(t.CalculatePoints, [this] { calculatePointsClick(); });

    on(t.OpenDepenReports, [this] { dependentsClick(); });
    on(t.BitBtn12, [this] { m_tab.DepenRepPanel->hide(); });
    on(t.FindDepen, [this] {
        dependentList(QStringLiteral("Proceeding..Dependents Of Active Employees."),
                      ReportQueries::kActiveDependents);
    });
    on(t.FindDepend2, [this] {
        dependentList(QStringLiteral("Proceeding..Dependents Age All Listed."),
                      ReportQueries::kAllDependents);
    });

    // Capturing the entry by reference holds because the table has static storage duration.
    for (const PrintButton& button : kPrintButtons)
        on(m_tab.*button.button, [this, &button] {
            print(button.query, button.sql ? button.sql() : QString(),
                  QString::fromLatin1(button.file));
        });
    // No SQL is passed, so query 12 runs the accrued-points SQL set in the constructor, with the
    // parameters from the last search.
    on(t.PrintDispReport,
       [this] { print(kPointsPrint, QString(), QStringLiteral("DisiplinePoints.lrf")); });
}

void ReportActions::eventsClick() {
    m_tab.DatesPanel1->hide();
    m_tab.EReports->hide();
    // Query 10 is the one the accrued-points and dependents lists open, so showing the events
    // panel closes any such list.
    m_ws.query(10).close();
    m_tab.DepenRepPanel->hide();
    m_tab.EventsPanel->show();
}

// The list SQL goes to the tab's openReport after both panels are hidden.
void ReportActions::eventList(const QString& sql) {
    m_tab.EReports->hide();
    m_tab.EventsPanel->hide();
    m_tab.openReport(sql);
}

void ReportActions::accruedPointsClick() {
    m_tab.EventsPanel->hide();
    m_tab.DatesPanel1->show();
    m_tab.EReports->hide();
    m_tab.DepenRepPanel->hide();
    m_ws.query(10).close();
}

void ReportActions::calculatePointsClick() {
    Dataset& report = m_ws.query(10);
    // The query is closed before validation, so a rejected count leaves no stale list open.
    report.close();
    const std::optional<int> points = wholeNumber(m_tab.HowMany->text());
    if (!points) {
        m_ws.messages.inform(
            QStringLiteral("Invalid number input for accrued points. Please Reenter"));
        m_tab.HowMany->setFocus();
        return;
    }
    m_ws.messages.inform(QStringLiteral("Total Number Of Points To Search For Is Valid: ") +
                         QString::number(*points));
    report.setSql(ReportQueries::kAccruedPoints);
    report.setParam(QStringLiteral("start_date"), m_tab.StartDate1->text());
    report.setParam(QStringLiteral("end_date"), m_tab.EndDate1->text());
    report.setParam(QStringLiteral("Many"), double(*points));
    report.open();
    // These labels keep the search as it was run; print reads them for the points report even if
    // the boxes are edited afterwards.
    m_tab.StartDateParam->setText(m_tab.StartDate1->text());
    m_tab.EndDateParam->setText(m_tab.EndDate1->text());
    m_tab.ManyParam->setText(m_tab.HowMany->text());
    m_tab.DatesPanel1->hide();
    m_tab.showReportGrid();
    m_tab.PrintDispReport->show();
    m_tab.DBGrid8->setColumnTitle(1, QStringLiteral("Accrued Points"));
}

void ReportActions::dependentsClick() {
    m_tab.EventsPanel->hide();
    m_tab.EReports->hide();
    m_tab.DatesPanel1->hide();
    m_tab.DBGrid8->hide();
    m_tab.CloseReportBtn->hide();
    m_tab.DepenRepPanel->show();
}

void ReportActions::dependentList(const QString& proceeding, const QString& sql) {
    MessageSink& messages = m_ws.messages;
    messages.inform(QStringLiteral("To Get Correct Results, Go to Dependent Tab and Click On "
                                   "*Update All Ages Button* "));
    // Declining leaves the dependents panel open and the query untouched.
    if (!messages.confirm(QStringLiteral("Proceed"), QStringLiteral("Do you want to proceed?"))) {
        messages.inform(QStringLiteral("Operation cancelled."));
        return;
    }
    messages.inform(proceeding);
    Dataset& report = m_ws.query(10);
    report.close();
    report.setSql(sql);
    report.open();
    m_tab.DepenRepPanel->hide();
    m_tab.showReportGrid();
}

ReportEngine& ReportActions::engine() {
    // The engine is created once, on the first print, and reused; without a reports environment
    // this throws ReportError and nothing is created.
    if (!m_engine) {
        if (!m_ws.env.reports)
            throw ReportError(QStringLiteral("No report preview is available"));
        m_engine = std::make_unique<ReportEngine>(*m_ws.env.reports, m_ws.messages, m_ws.clock);
        // The report values: the last search's dates and the points box as it now stands.
        m_engine->setValueSource([this](const QString& name) -> std::optional<QString> {
            if (name == QLatin1String("StartDateParam"))
                return m_tab.StartDateParam->text();
            if (name == QLatin1String("EndDateParam"))
                return m_tab.EndDateParam->text();
            if (name == QLatin1String("ManyParam"))
                return m_tab.HowMany->text();
            return std::nullopt;
        });
    }
    return *m_engine;
}

void ReportActions::print(int queryNumber, const QString& sql, const QString& templateFile) {
    Dataset& query = m_ws.query(queryNumber);
    // Closing before setting SQL and parameters lets the same query serve each press.
    query.close();
    if (!sql.isEmpty())
        query.setSql(sql);
    ClockDates::bind(query, m_ws.clock.today());
    if (queryNumber == kPointsPrint) {
        const QString many = m_tab.ManyParam->text();
        const std::optional<int> points = wholeNumber(many);
        query.setParam(QStringLiteral("start_date"), m_tab.StartDateParam->text());
        query.setParam(QStringLiteral("end_date"), m_tab.EndDateParam->text());
        // Label text that is not a whole number throws ConversionError before the query is opened.
        if (!points)
            throw ConversionError(QStringLiteral("\"%1\" is an invalid integer").arg(many));
        query.setParam(QStringLiteral("Many"), double(*points));
    }
    query.open();
    ReportEngine& report = engine();
    report.setDataLink(&query);
    report.loadFromFile(m_ws.env.locations.templatePath(templateFile));
    report.showReport();
    // The query and the data link are released once the preview call returns.
    query.close();
    report.closeDataLink();
}
