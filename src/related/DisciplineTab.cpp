/*
 * Builds the discipline tab for the current employee and runs its three side panels: a violation
 * entry form, a date-range request and its answer. load fills today's labels and the employee's
 * name, sets the tab's ID and then calls showPointTotal and listViolations. Both of those read
 * that ID back and match it with the same LIKE-plus-range filter. The list lives in workspace
 * query 6, which the grid shows, so reopening that dataset redraws the grid. finishEntry validates
 * Points, appends one row, commits and refreshes both the total and the list, while
 * calculateBetween sums points between two dates and swaps DatesPanel for AccruedPanel when a sum
 * exists.
 */
#include "related/DisciplineTab.h"

#include "employee/FieldChecks.h"
#include "related/EmployeeRow.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "store/LikeMatch.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/ErrorGuard.h"
#include "ui/FocusWatch.h"
#include "ui/NamedControls.h"
#include "ui/Workspace.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

// Text written into Points when a typed value fails readPoints; it parses back as 0, so it passes
// the check in finishEntry unless edited again.
const QString kDefaultPoints = QStringLiteral("0.0");

// Every date box here uses the ISO form; only DisiplineDate passes a tip, so StartDate and EndDate
// get an empty one.
DateEdit* isoDateBox(QWidget* parent, const QString& name, const QString& tip = QString()) {
    auto* box = new DateEdit(name, DateEdit::Form::Iso, parent);
    box->setToolTip(tip);
    return box;
}

// Read-only boxes start with their own names as text.
QLineEdit* box(QWidget* parent, const QString& name, const QString& text, bool readOnly) {
    auto* b = new QLineEdit(text, parent);
    b->setObjectName(name);
    // The ID and name boxes are filled by code and made read-only, while Reason and Points are
    // typed by the user.
    b->setReadOnly(readOnly);
    return b;
}

// A number with "." for fractions; no thousands separators, nothing infinite.
std::optional<double> readPoints(const QString& text) {
    // QLocale::c() is copied, so the option affects only this parse: "1,250" is rejected outright
    // instead of reading 1250, and "1.25" reads 1.25 whatever the user's locale.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Shortest decimal form at the 15 significant digits a double holds reliably: no exponent,
// no trailing zeros, no point for a whole number (3.25, 4; 1.1 + 2.2 reads 3.3).
QString shortestDecimal(double value) {
    // Zero is answered directly because log10(0) is minus infinity and the int cast below would be
    // undefined.
    if (value == 0)
        return QStringLiteral("0");
    // magnitude is the power of ten of the leading digit, so 14 - magnitude decimals give 15
    // significant digits: 3.25 has magnitude 0 and gets 14 decimals, 0.05 has -2 and gets 16; from
    // magnitude 14 up no decimals are used, and 1e20 prints as 100000000000000000000.
    const int magnitude = int(std::floor(std::log10(std::abs(value))));
    QString text = QString::number(value, 'f', std::max(0, 14 - magnitude));
    // Zeros are trimmed only when a point exists, so a whole number such as 100 keeps its zeros; 4
    // prints as 4.00000000000000 and trims to 4.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// A sum of points as text the way the file has always shown it: 15 significant digits and
// always a decimal point (4.0, 2.5, 1.0e+20), whichever database engine added it up.
QString realText(double value) {
    if (value == 0)
        return QStringLiteral("0.0");
    // 'g' with 15 digits drops trailing zeros and switches to an exponent for very large or small
    // sums: 4 reads "4", 2.5 reads "2.5", 1e20 reads "1e+20".
    QString text = QString::number(value, 'g', 15);
    // Only the part before any exponent is checked for a point, so "1e+20" becomes "1.0e+20" and
    // "4" becomes "4.0", while "2.5" is left as it is.
    const qsizetype exponent = text.indexOf(QLatin1Char('e'));
    const QStringView mantissa = QStringView(text).left(exponent < 0 ? text.size() : exponent);
    if (!mantissa.contains(QLatin1Char('.')))
        text.insert(mantissa.size(), QStringLiteral(".0"));
    return text;
}

} // namespace

DisciplineTab::DisciplineTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("Disipline"), QStringLiteral("Disipline"), parent) {
    // The side panels are built before buildTab because buildTab reparents AddDisplinePanel,
    // DatesPanel and AccruedPanel into its side column; wireHandlers runs last since it connects
    // to widgets from all three build steps.
    buildEntryPanel();
    buildDatesPanels();
    buildTab();
    wireHandlers();
}

void DisciplineTab::buildTab() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    DisiplinePanel = new QFrame(this);
    DisiplinePanel->setObjectName(QStringLiteral("DisiplinePanel"));
    outer->addWidget(DisiplinePanel);

    auto* title = new QLabel(QStringLiteral("Disipline"), DisiplinePanel);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 3);
    title->setFont(titleFont);

    // Tab7ID comes from makeIdBox(7) and is moved onto DisiplinePanel so it sits in the employee
    // line.
    Tab7ID = makeIdBox(7);
    Tab7ID->setParent(DisiplinePanel);
    DisiplineNameLabel = namedLabel(DisiplinePanel, QStringLiteral("DisiplineNameLabel"),
                                    QStringLiteral("DisiplineNameLabel"));
    QFont bold = DisiplineNameLabel->font();
    bold.setBold(true);
    DisiplineNameLabel->setFont(bold);
    Label147 = namedLabel(DisiplinePanel, QStringLiteral("Label147"), QStringLiteral("Label147"));
    Label157 = namedLabel(DisiplinePanel, QStringLiteral("Label157"), QStringLiteral("Label157"));
    // Label95 holds placeholder text until load sets it to "None Found" and showPointTotal
    // replaces that with the sum.
    Label95 = namedLabel(DisiplinePanel, QStringLiteral("Label95"),
                         QStringLiteral("Zero Points Accrued"));
    Label95->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label95->setMinimumWidth(160);
    // The total is drawn in the title's enlarged bold font.
    QFont totalFont = titleFont;
    Label95->setFont(totalFont);
    Label96 = namedLabel(DisiplinePanel, QStringLiteral("Label96"),
                         QStringLiteral("Total Points Accrued"));
    AddDisipline = namedButton(DisiplinePanel, QStringLiteral("AddDisipline"),
                               QStringLiteral("Add Violation"));
    BitBtn4 = namedButton(DisiplinePanel, QStringLiteral("BitBtn4"),
                          QStringLiteral("Accrued Points Between Dates"));

    // The grid shows workspace query 6; listViolations sets and reopens that same dataset, so the
    // grid follows every refresh. It is read-only.
    DBGrid4 = new DataGrid(m_ws.messages, DisiplinePanel);
    DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
    DBGrid4->setDataset(&m_ws.query(6));
    DBGrid4->setEditable(false);
    DBGrid4->setTextElideMode(Qt::ElideNone);
    DBGrid4->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* layout = new QVBoxLayout(DisiplinePanel);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    auto* today = new QVBoxLayout;
    today->addWidget(Label147);
    today->addWidget(Label157);
    top->addLayout(today);
    layout->addLayout(top);

    auto* who = new QHBoxLayout;
    who->addWidget(new QLabel(QStringLiteral("Current Employee"), DisiplinePanel));
    who->addWidget(Tab7ID);
    who->addSpacing(12);
    who->addWidget(DisiplineNameLabel);
    who->addStretch();
    who->addWidget(Label96);
    who->addWidget(Label95);
    layout->addLayout(who);

    auto* actions = new QHBoxLayout;
    actions->addWidget(AddDisipline);
    actions->addWidget(BitBtn4);
    actions->addStretch();
    layout->addLayout(actions);

    auto* body = new QHBoxLayout;
    body->addWidget(DBGrid4, 1);
    auto* side = new QVBoxLayout;
    // All three panels start hidden in one column beside the grid; the handlers show and hide them
    // in turn.
    for (QFrame* frame : {AddDisplinePanel, DatesPanel, AccruedPanel}) {
        frame->setParent(DisiplinePanel);
        frame->hide();
        side->addWidget(frame);
    }
    side->addStretch();
    body->addLayout(side);
    layout->addLayout(body, 1);
}

void DisciplineTab::buildEntryPanel() {
    AddDisplinePanel = namedPanel(this, QStringLiteral("AddDisplinePanel"), PanelStart::Hidden,
                                  PanelFill::Background);
    AddDisplinePanel->setFixedWidth(330);
    // ID and Name are read-only: openEntryPanel and finishEntry write the tab's ID, and load
    // writes the employee's name.
    DisiplineID =
        box(AddDisplinePanel, QStringLiteral("DisiplineID"), QStringLiteral("DisiplineID"), true);
    DisiplineName = box(AddDisplinePanel, QStringLiteral("DisiplineName"),
                        QStringLiteral("DisiplineName"), true);
    DisiplineReason = box(AddDisplinePanel, QStringLiteral("DisiplineReason"),
                          QStringLiteral("DisiplineReason"), false);
    DisiplineDate = isoDateBox(
        AddDisplinePanel, QStringLiteral("DisiplineDate"),
        QStringLiteral("For Instance: May 9 1955 may be entered 05/09/1955 or 5/9/1955"));
    // Points starts empty, which readPoints rejects, so entering and leaving it untouched makes
    // pointsLeft write 0.0.
    Points = box(AddDisplinePanel, QStringLiteral("Points"), QString(), false);
    FinishDisipline = namedButton(AddDisplinePanel, QStringLiteral("FinishDisipline"),
                                  QStringLiteral("Finished"));
    CancelDisipline =
        namedButton(AddDisplinePanel, QStringLiteral("CancelDisipline"), QStringLiteral("Cancel"));

    auto* layout = new QVBoxLayout(AddDisplinePanel);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("ID#"), DisiplineID);
    form->addRow(QStringLiteral("Name"), DisiplineName);
    form->addRow(QStringLiteral("Reason"), DisiplineReason);
    form->addRow(QStringLiteral("Violation Date"), DisiplineDate);
    form->addRow(QString(), new QLabel(QStringLiteral("Year-Month-Day"), AddDisplinePanel));
    form->addRow(QStringLiteral("Points"), Points);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FinishDisipline);
    buttons->addWidget(CancelDisipline);
    layout->addLayout(buttons);
}

void DisciplineTab::buildDatesPanels() {
    DatesPanel =
        namedPanel(this, QStringLiteral("DatesPanel"), PanelStart::Hidden, PanelFill::Background);
    DatesPanel->setFixedWidth(330);
    // AccruedID is refreshed from the tab's ID whenever the panel opens or a sum is calculated.
    AccruedID = box(DatesPanel, QStringLiteral("AccruedID"), QStringLiteral("AccruedID"), true);
    StartDate = isoDateBox(DatesPanel, QStringLiteral("StartDate"));
    EndDate = isoDateBox(DatesPanel, QStringLiteral("EndDate"));
    EndDate->setMinimumDate(QDate(2020, 1, 1));
    CalculateBetween =
        namedButton(DatesPanel, QStringLiteral("CalculateBetween"), QStringLiteral("Calculate"));
    CancelDatesPanel =
        namedButton(DatesPanel, QStringLiteral("CancelDatesPanel"), QStringLiteral("Cancel"));

    auto* dates = new QVBoxLayout(DatesPanel);
    auto* title = new QLabel(QStringLiteral("Accrued Points Between These Dates"), DatesPanel);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    dates->addWidget(title);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("ID# :"), AccruedID);
    form->addRow(QStringLiteral("Start Date"), StartDate);
    form->addRow(QStringLiteral("End Date"), EndDate);
    form->addRow(QString(), new QLabel(QStringLiteral("Year-Month-Day"), DatesPanel));
    dates->addLayout(form);
    auto* dateButtons = new QHBoxLayout;
    dateButtons->addWidget(CalculateBetween);
    dateButtons->addWidget(CancelDatesPanel);
    dates->addLayout(dateButtons);

    // AccruedPanel shows the answer; all its fields are written by calculateBetween.
    AccruedPanel =
        namedPanel(this, QStringLiteral("AccruedPanel"), PanelStart::Hidden, PanelFill::Background);
    AccruedPanel->setFixedWidth(330);
    DisiplineID2 =
        box(AccruedPanel, QStringLiteral("DisiplineID2"), QStringLiteral("DisiplineID2"), true);
    AccruedName =
        box(AccruedPanel, QStringLiteral("AccruedName"), QStringLiteral("AccruedName"), true);
    // The two period labels keep their initial text until calculateBetween copies the start and
    // end text into them.
    Label107 = namedLabel(AccruedPanel, QStringLiteral("Label107"), QStringLiteral("12-12-1899"));
    Label109 = namedLabel(AccruedPanel, QStringLiteral("Label109"), QStringLiteral("12-12-1899"));
    DisplayPoints =
        box(AccruedPanel, QStringLiteral("DisplayPoints"), QStringLiteral("DisplayPoints"), true);
    DisplayPoints->setFont(bold);
    CloseAccuredPanel =
        namedButton(AccruedPanel, QStringLiteral("CloseAccuredPanel"), QStringLiteral("Close"));

    auto* result = new QVBoxLayout(AccruedPanel);
    auto* forId = new QHBoxLayout;
    forId->addWidget(new QLabel(QStringLiteral("Total Accrued Points For ID# "), AccruedPanel));
    forId->addWidget(DisiplineID2);
    result->addLayout(forId);
    result->addWidget(AccruedName);
    auto* between = new QHBoxLayout;
    between->addWidget(new QLabel(QStringLiteral("Points Between "), AccruedPanel));
    between->addWidget(Label107);
    between->addWidget(new QLabel(QStringLiteral("And "), AccruedPanel));
    between->addWidget(Label109);
    between->addStretch();
    result->addLayout(between);
    result->addWidget(DisplayPoints);
    result->addWidget(CloseAccuredPanel);
}

void DisciplineTab::wireHandlers() {
    MessageSink& messages = m_ws.messages;
    // All three date boxes get the same ISO check when they lose focus.
    for (DateEdit* date : {DisiplineDate, StartDate, EndDate})
        FieldChecks::checkIsoDateOnLeave(m_ws, date, FieldChecks::IsoWording::DateString);

    connectGuarded(AddDisipline, &QPushButton::clicked, this, messages,
                   [this](bool) { openEntryPanel(); });
    // FocusWatch reports focus leaving Points and entering Finished; both handlers reset an
    // invalid Points value to 0.0, and finishEntry still validates on its own.
    connectGuarded(new FocusWatch(Points), &FocusWatch::left, this, messages,
                   [this] { pointsLeft(); });
    connectGuarded(new FocusWatch(FinishDisipline), &FocusWatch::entered, this, messages,
                   [this] { finishEntered(); });
    connectGuarded(FinishDisipline, &QPushButton::clicked, this, messages,
                   [this](bool) { finishEntry(); });
    // Cancel only hides the panel; Reason, date and Points keep what was typed for the next
    // opening, and only the ID is rewritten by openEntryPanel.
    connectGuarded(CancelDisipline, &QPushButton::clicked, this, messages,
                   [this](bool) { AddDisplinePanel->hide(); });
    connectGuarded(BitBtn4, &QPushButton::clicked, this, messages,
                   [this](bool) { openDatesPanel(); });
    connectGuarded(CalculateBetween, &QPushButton::clicked, this, messages,
                   [this](bool) { calculateBetween(); });
    connectGuarded(CancelDatesPanel, &QPushButton::clicked, this, messages,
                   [this](bool) { DatesPanel->hide(); });
    connectGuarded(CloseAccuredPanel, &QPushButton::clicked, this, messages,
                   [this](bool) { AccruedPanel->hide(); });
}

// --- Loading, total and list -----------------------------------------------------------------

void DisciplineTab::load() {
    const QDate today = m_ws.clock.today();
    Label147->setText(EmployeeRow::todayIso(today));
    Label157->setText(EmployeeRow::todayUs(today));

    // The name is taken before the dataset is closed, since fullName reads fields from the open
    // row.
    Dataset employee(m_ws.connection, QStringLiteral("DisciplineEmployee"));
    readEmployeeById(employee, m_ws.currentEmployee());
    const QString name = EmployeeRow::fullName(employee);
    employee.close();
    DisiplineNameLabel->setText(name);
    // setIds must run before showPointTotal and listViolations, which both read the ID back
    // through idOn(7).
    m_ws.setIds(m_ws.currentEmployee(), {7});
    DisiplineName->setText(name);

    m_ws.reopenEmployeeLists();

    // SUM over no matching rows yields NULL, and showPointTotal then leaves the label alone, so
    // "None Found" stays for an employee with no violations.
    Label95->setText(QStringLiteral("None Found"));
    showPointTotal();
    listViolations();
}

void DisciplineTab::showPointTotal() {
    // The range lets the index on IDNumber serve the literal match (store/LikeMatch.h).
    Dataset sum(m_ws.connection, QStringLiteral("PointTotal"));
    // The same ID is used twice: escaped as a LIKE literal and as the source of the BETWEEN
    // bounds.
    const QString id = m_ws.employee().idOn(7);
    const LikeRange range = likeRange(id);
    sum.setSql(QStringLiteral("SELECT SUM(Points) FROM Disipline WHERE IDNumber LIKE :id "
                              "ESCAPE '\\' AND IDNumber BETWEEN :low AND :high"));
    sum.setParam(QStringLiteral("id"), likeLiteral(id));
    sum.setParam(QStringLiteral("low"), range.low);
    sum.setParam(QStringLiteral("high"), range.high);
    sum.open();
    // SUM gives one row; a NULL value means no row matched and the label keeps its previous text.
    // For points 1.5 and 2.25 it reads 3.75.
    const QVariant total = sum.valueAt(0, 0);
    sum.close();
    if (!total.isNull())
        Label95->setText(shortestDecimal(total.toDouble()));
}

void DisciplineTab::listViolations() {
    // As the total; rowid keeps the stored order across the ID's spellings.
    Dataset& violations = m_ws.query(6);
    const QString id = m_ws.employee().idOn(7);
    const LikeRange range = likeRange(id);
    violations.setSql(QStringLiteral("SELECT * FROM Disipline WHERE IDNumber LIKE :id ESCAPE "
                                     "'\\' AND IDNumber BETWEEN :low AND :high ORDER BY rowid"));
    violations.setParam(QStringLiteral("id"), likeLiteral(id));
    violations.setParam(QStringLiteral("low"), range.low);
    violations.setParam(QStringLiteral("high"), range.high);
    violations.open();
}

// --- Entry panel -----------------------------------------------------------------------------

void DisciplineTab::openEntryPanel() {
    AddDisplinePanel->show();
    // The ID is rewritten on each opening, so it follows the tab's current ID rather than the one
    // from the last opening.
    DisiplineID->setText(m_ws.employee().idOn(7));
    m_ws.messages.inform(
        QStringLiteral("DATA INTERGRITY REQUIRES DATE IN ISO FORMAT -> YEAR-MONTH-DAY"));
}

void DisciplineTab::pointsLeft() {
    // A valid number sends focus straight to Finished; otherwise two messages are shown and the
    // box is reset to 0.0.
    if (readPoints(Points->text())) {
        FinishDisipline->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_ws.messages.inform(
        QStringLiteral("Not a valid number. Use Decimal Places For Fractions IE: 1.25"));
    m_ws.messages.inform(QStringLiteral("Invalid value. Defaulting to 0.0"));
    Points->setText(kDefaultPoints);
}

void DisciplineTab::finishEntered() {
    // Runs whenever Finished gains focus, including through pointsLeft's setFocus; a valid value
    // is left as it is, and an invalid one is replaced by 0.0 with one message.
    if (readPoints(Points->text()))
        return;
    m_ws.messages.inform(QStringLiteral("Invalid Points value. Defaulting to 0."));
    Points->setText(kDefaultPoints);
}

void DisciplineTab::finishEntry() {
    // The ID is refreshed first so the stored row carries idOn(7) as it stands at the click.
    DisiplineID->setText(m_ws.employee().idOn(7));
    // Points is checked before any dataset opens, so a bad value leaves the table untouched; "abc"
    // throws a ConversionError quoting the text.
    const std::optional<double> points = readPoints(Points->text());
    if (!points)
        throw ConversionError(QStringLiteral("\"%1\" is not a valid number").arg(Points->text()));

    Dataset row(m_ws.connection, QStringLiteral("NewViolation"));
    // LIMIT 0 opens the table's columns with no rows, giving append an empty row to fill.
    row.setSql(QStringLiteral("SELECT * FROM Disipline LIMIT 0"));
    row.open();
    row.append();
    // The five field writes run inside applyOrDiscard; Points is stored as the parsed double, so
    // "2.50" is stored as 2.5.
    row.applyOrDiscard([&] {
        row.setField(QStringLiteral("IDNumber"), DisiplineID->text());
        row.setField(QStringLiteral("Name"), DisiplineName->text());
        row.setField(QStringLiteral("Reason"), DisiplineReason->text());
        row.setField(QStringLiteral("DisiplineDate"), DisiplineDate->text());
        row.setField(QStringLiteral("Points"), *points);
    });
    // Only after commit are the panel hidden and the total and list re-queried, so the new row
    // shows in both.
    m_ws.commit();
    AddDisplinePanel->hide();
    showPointTotal();
    listViolations();
}

// --- Points between dates --------------------------------------------------------------------

void DisciplineTab::openDatesPanel() {
    DatesPanel->show();
    // The date boxes keep whatever they held from the last calculation.
    AccruedID->setText(m_ws.employee().idOn(7));
}

void DisciplineTab::calculateBetween() {
    AccruedID->setText(m_ws.employee().idOn(7));
    Dataset sum(m_ws.connection, QStringLiteral("PointsBetweenDates"));
    // This query matches IDNumber exactly and compares the date text with BETWEEN, which includes
    // both ends; ISO text order is date order, so 2021-01-01 to 2021-12-31 covers the whole year.
    sum.setSql(QStringLiteral("SELECT SUM(points) AS Total FROM Disipline WHERE IDNumber = :EmpID "
                              "AND DisiplineDate BETWEEN :Start AND :End"));
    sum.setParam(QStringLiteral("EmpID"), m_ws.employee().idOn(7));
    sum.setParam(QStringLiteral("Start"), StartDate->text());
    sum.setParam(QStringLiteral("End"), EndDate->text());
    sum.open();
    const QVariant total = sum.valueAt(0, 0);
    sum.close();

    // A sum of REAL values reads 4.0, not 4.
    const QString totalText = total.isNull() ? QString() : realText(total.toDouble());

    // With no sum the dates panel stays open for new dates; with one it gives way to the answer
    // panel.
    if (total.isNull()) {
        m_ws.messages.inform(QStringLiteral("No Points Found Between These Dates"));
    } else {
        DatesPanel->hide();
        AccruedPanel->show();
    }
    // The answer fields are written in both cases; with no sum DisplayPoints is left empty.
    DisiplineID2->setText(m_ws.employee().idOn(7));
    AccruedName->setText(DisiplineNameLabel->text());
    DisplayPoints->setText(totalText);
    Label107->setText(StartDate->text());
    Label109->setText(EndDate->text());
    // The list is re-queried at the end, so the grid shows all of the employee's violations, not
    // only those in the period.
    listViolations();
}
