/*
 * Shows and edits the current employee's EEO classification: a job category, a race chosen in
 * either the male or the female group, and an active mark, with three hidden panels for counting
 * active records by category, by race, and as a grouped EEO-1 table. load() fills the name label
 * and the choices from the stored EEOC row and keeps that row's key and values in m_shownKey and
 * m_shown. updateClick() reads the row again inside a write transaction, refuses to go on if its
 * key has changed, and writes the form through assignForm(). Workspace query 7 is reused for
 * loading, updating, counting and the grid, so each handler closes it before giving it new SQL.
 * Each panel opener hides the other two panels.
 */
#include "eeo/EeocTab.h"

#include "eeo/EeoClasses.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "store/LikeMatch.h"
#include "ui/DataGrid.h"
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

namespace {

// The word stored in the Active column for an active record. The counts filter on it, and it is
// compared with the Employee tab's displayed status.
const QString kActive = QStringLiteral("Active");
// Shown when a count is asked for but its group has no choice.
const QString kNoneSelected = QStringLiteral("No Category Selected");

// Creates a RadioGroup owned by parent and gives it an object name, so it can be found by name.
RadioGroup* radioGroup(QWidget* parent, const QString& name, const QString& title,
                       const QStringList& items) {
    auto* group = new RadioGroup(title, items, parent);
    group->setObjectName(name);
    return group;
}

// sizeStep is added to the point size of the inherited font, so the tab titles use 2 to stand out.
QLabel* boldLabel(QWidget* parent, const QString& text, int sizeStep = 0) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + sizeStep);
    label->setFont(bold);
    return label;
}

// A choice in either group clears the other, so at most one of them has a choice.
void makeExclusive(RadioGroup* a, RadioGroup* b, QObject* context, MessageSink& messages) {
    // The pair is wired in both directions by swapping the roles. If clearing a group emits
    // selectionChanged, that group's own handler sees index -1 and stops, so the two handlers
    // never set each other back and forth.
    for (auto [chosen, other] : {std::pair{a, b}, std::pair{b, a}})
        connectGuarded(chosen, &RadioGroup::selectionChanged, context, messages, [chosen, other] {
            // Only a real choice clears the partner group, not a clearing.
            if (chosen->itemIndex() >= 0)
                other->setItemIndex(-1);
        });
}

// The choice for a stored text: a blank text clears the group, a text that is not in the
// list leaves the choice as it is.
void chooseStored(RadioGroup* group, const QStringList& texts, const QString& stored,
                  const QString& blank = QString()) {
    // blank is the stored placeholder for "no choice", so a stored placeholder clears the group
    // just as an empty text does. An empty blank turns that test off, which is how categories are
    // read.
    if (stored.isEmpty() || (!blank.isEmpty() && stored == blank)) {
        group->setItemIndex(-1);
        return;
    }
    // The position in texts is used as the item index, so texts must be in the same order as the
    // captions the group was built from. An unknown text gives -1 and changes nothing.
    const int item = int(texts.indexOf(stored));
    if (item >= 0)
        group->setItemIndex(item);
}

// Opens the query, reads column 0 of row 0 as the count, and closes it again. An empty result
// counts as 0. The query is left closed, so the grid bound to it shows nothing afterwards.
qint64 countOf(Dataset& query) {
    query.open();
    const qint64 count = query.isEmpty() ? 0 : query.valueAt(0, 0).toLongLong();
    query.close();
    return count;
}

} // namespace

// Lays out the form on top and a row beneath it: the opener buttons, then the category and race
// panels held at the top, then the form-data panel, which gets stretch 1 so the grid takes the
// spare width.
EeocTab::EeocTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("EEOC"), QStringLiteral("EEOC"), parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(buildForm());

    auto* counts = new QHBoxLayout;
    auto* openers = new QVBoxLayout;
    ShowCatgPanel =
        namedButton(this, QStringLiteral("ShowCatgPanel"), QStringLiteral("Category Count"));
    ShowRacePanel =
        namedButton(this, QStringLiteral("ShowRacePanel"), QStringLiteral("Race Count"));
    EEOCForm = namedButton(this, QStringLiteral("EEOCForm"), QStringLiteral("EEOC Form"));
    openers->addWidget(ShowCatgPanel);
    openers->addWidget(ShowRacePanel);
    openers->addWidget(EEOCForm);
    openers->addStretch();
    counts->addLayout(openers);
    counts->addWidget(buildCategoryPanel(), 0, Qt::AlignTop);
    counts->addWidget(buildRacePanel(), 0, Qt::AlignTop);
    counts->addWidget(buildFormPanel(), 1);
    counts->addStretch(0);
    layout->addLayout(counts, 1);

    // Connections are made last because the handlers use member pointers that must already point
    // to built widgets.
    wireHandlers();
}

// A title row spanning five columns over four choice groups in row 1. The empty column 4 takes the
// stretch, so the groups stay on the left.
QWidget* EeocTab::buildForm() {
    auto* form = new QWidget(this);
    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    top->addWidget(boldLabel(form, QStringLiteral("EEOC DATA"), 2));
    top->addSpacing(24);
    top->addWidget(new QLabel(QStringLiteral("ID Number"), form));
    // Box 4 matches the {2, 4} that load() passes to setIds and the idOn(4) that assignForm()
    // reads for the written ID.
    Tab4ID = makeIdBox(4);
    top->addWidget(Tab4ID);
    auto* source = new QVBoxLayout;
    source->setSpacing(0);
    source->addWidget(new QLabel(QStringLiteral("Data Found In"), form));
    source->addWidget(new QLabel(QStringLiteral("Employee Record"), form));
    top->addLayout(source);
    top->addSpacing(24);
    UpdateEEOC =
        namedButton(form, QStringLiteral("UpdateEEOC"), QStringLiteral("Update Record For:"));
    top->addWidget(UpdateEEOC);
    // Until load() sets the employee's name, the label shows its own object name.
    EEOCNAME = boldLabel(form, QStringLiteral("EEOCNAME"));
    EEOCNAME->setObjectName(QStringLiteral("EEOCNAME"));
    top->addWidget(EEOCNAME);
    top->addStretch();
    grid->addLayout(top, 0, 0, 1, 5);

    // The groups show captions, while chooseStored() and assignForm() convert item indices through
    // categoryTexts() and raceTexts().
    RadioGroup5 = radioGroup(form, QStringLiteral("RadioGroup5"), QStringLiteral("Categories"),
                             EeoClasses::categoryCaptions());
    // The male and female groups share the race list; wireHandlers() makes them exclusive.
    RadioGroup6 = radioGroup(form, QStringLiteral("RadioGroup6"), QStringLiteral("Male"),
                             EeoClasses::raceCaptions());
    RadioGroup7 = radioGroup(form, QStringLiteral("RadioGroup7"), QStringLiteral("Female"),
                             EeoClasses::raceCaptions());
    // Item 0 ("True") is written as kActive and item 1 as "False"; see assignForm().
    RadioGroup8 = radioGroup(form, QStringLiteral("RadioGroup8"), QStringLiteral("Active"),
                             {QStringLiteral("True"), QStringLiteral("False")});
    grid->addWidget(RadioGroup5, 1, 0);
    grid->addWidget(RadioGroup6, 1, 1);
    grid->addWidget(RadioGroup7, 1, 2);
    grid->addWidget(RadioGroup8, 1, 3, Qt::AlignTop);
    grid->setColumnStretch(4, 1);
    return form;
}

// Starts hidden; ShowCatgPanel shows it. RadioGroup9 spans rows 1 to 4 beside the buttons, and the
// stretch on row 4 keeps the buttons at the top.
QWidget* EeocTab::buildCategoryPanel() {
    CatgPanel =
        namedPanel(this, QStringLiteral("CatgPanel"), PanelStart::Hidden, PanelFill::Background);
    RadioGroup9 = radioGroup(CatgPanel, QStringLiteral("RadioGroup9"), QStringLiteral("Categories"),
                             EeoClasses::categoryCaptions());
    ClearRadioGrp9 =
        namedButton(CatgPanel, QStringLiteral("ClearRadioGrp9"), QStringLiteral("Reset"));
    CalcCategory =
        namedButton(CatgPanel, QStringLiteral("CalcCategory"), QStringLiteral("Calculate"));
    CloseCatPanel =
        namedButton(CatgPanel, QStringLiteral("CloseCatPanel"), QStringLiteral("Close"));
    auto* grid = new QGridLayout(CatgPanel);
    grid->addWidget(
        boldLabel(CatgPanel,
                  QStringLiteral("Active Employee's Category Count -Select One From List")),
        0, 0, 1, 2);
    grid->addWidget(RadioGroup9, 1, 0, 4, 1);
    grid->addWidget(ClearRadioGrp9, 1, 1);
    grid->addWidget(CalcCategory, 2, 1);
    grid->addWidget(CloseCatPanel, 3, 1);
    grid->setRowStretch(4, 1);
    return CatgPanel;
}

// Starts hidden and is laid out like the category panel, but with a male and a female race group
// side by side.
QWidget* EeocTab::buildRacePanel() {
    RacePanel =
        namedPanel(this, QStringLiteral("RacePanel"), PanelStart::Hidden, PanelFill::Background);
    RadioGroup10 = radioGroup(RacePanel, QStringLiteral("RadioGroup10"), QStringLiteral("Male"),
                              EeoClasses::raceCaptions());
    RadioGroup11 = radioGroup(RacePanel, QStringLiteral("RadioGroup11"), QStringLiteral("Female"),
                              EeoClasses::raceCaptions());
    RaceCalculate =
        namedButton(RacePanel, QStringLiteral("RaceCalculate"), QStringLiteral("Calculate"));
    ClearRadioGrp10 =
        namedButton(RacePanel, QStringLiteral("ClearRadioGrp10"), QStringLiteral("Reset"));
    CloseRacePanel =
        namedButton(RacePanel, QStringLiteral("CloseRacePanel"), QStringLiteral("Close"));
    auto* grid = new QGridLayout(RacePanel);
    grid->addWidget(
        boldLabel(RacePanel, QStringLiteral("Active Employee Race Count - Pick From List")), 0, 0,
        1, 3);
    grid->addWidget(RadioGroup10, 1, 0, 4, 1);
    grid->addWidget(RadioGroup11, 1, 1, 4, 1);
    grid->addWidget(ClearRadioGrp10, 1, 2);
    grid->addWidget(RaceCalculate, 2, 2);
    grid->addWidget(CloseRacePanel, 3, 2);
    grid->setRowStretch(4, 1);
    return RacePanel;
}

// DBGrid5 is bound to query 7, so it shows whatever that shared query holds last. The grouped
// EEO-1 result appears only after eeocFormClick() opens it.
QWidget* EeocTab::buildFormPanel() {
    EEOCCalc =
        namedPanel(this, QStringLiteral("EEOCCalc"), PanelStart::Hidden, PanelFill::Background);
    DBGrid5 = new DataGrid(m_ws.messages, EEOCCalc);
    DBGrid5->setObjectName(QStringLiteral("DBGrid5"));
    DBGrid5->setDataset(&m_ws.query(7));
    BitBtn7 = namedButton(EEOCCalc, QStringLiteral("BitBtn7"), QStringLiteral("Close"));
    auto* grid = new QGridLayout(EEOCCalc);
    auto* title = new QVBoxLayout;
    title->setSpacing(0);
    title->addWidget(boldLabel(EEOCCalc, QStringLiteral("EEO-1"), 2));
    title->addWidget(boldLabel(EEOCCalc, QStringLiteral("Form")));
    title->addWidget(boldLabel(EEOCCalc, QStringLiteral("Data")));
    title->addStretch();
    title->addWidget(BitBtn7);
    grid->addLayout(title, 0, 0);
    grid->addWidget(DBGrid5, 0, 1);
    grid->setColumnStretch(1, 1);
    return EEOCCalc;
}

// Every handler goes through connectGuarded with the workspace message sink.
void EeocTab::wireHandlers() {
    MessageSink& messages = m_ws.messages;
    // The form's two race groups, and below them the race-count panel's two groups, each allow
    // only one choice across the pair.
    makeExclusive(RadioGroup6, RadioGroup7, this, messages);
    makeExclusive(RadioGroup10, RadioGroup11, this, messages);

    connectGuarded(UpdateEEOC, &QPushButton::clicked, this, messages,
                   [this](bool) { updateClick(); });

    // Besides swapping panels, this closes query 7, so the form grid no longer holds the grouped
    // result. The race opener does not close it.
    connectGuarded(ShowCatgPanel, &QPushButton::clicked, this, messages, [this](bool) {
        CatgPanel->show();
        RacePanel->hide();
        EEOCCalc->hide();
        m_ws.query(7).close();
    });
    connectGuarded(ClearRadioGrp9, &QPushButton::clicked, this, messages,
                   [this](bool) { RadioGroup9->setItemIndex(-1); });
    connectGuarded(CalcCategory, &QPushButton::clicked, this, messages,
                   [this](bool) { categoryCountClick(); });
    connectGuarded(CloseCatPanel, &QPushButton::clicked, this, messages,
                   [this](bool) { CatgPanel->hide(); });

    connectGuarded(ShowRacePanel, &QPushButton::clicked, this, messages, [this](bool) {
        RacePanel->show();
        CatgPanel->hide();
        EEOCCalc->hide();
    });
    // Reset clears both race groups at once.
    connectGuarded(ClearRadioGrp10, &QPushButton::clicked, this, messages, [this](bool) {
        RadioGroup11->setItemIndex(-1);
        RadioGroup10->setItemIndex(-1);
    });
    connectGuarded(RaceCalculate, &QPushButton::clicked, this, messages,
                   [this](bool) { raceCountClick(); });
    connectGuarded(CloseRacePanel, &QPushButton::clicked, this, messages,
                   [this](bool) { RacePanel->hide(); });

    connectGuarded(EEOCForm, &QPushButton::clicked, this, messages,
                   [this](bool) { eeocFormClick(); });
    connectGuarded(BitBtn7, &QPushButton::clicked, this, messages,
                   [this](bool) { EEOCCalc->hide(); });
}

// Fills the tab for the current employee. The name parts are joined with single spaces, and an
// empty part still adds its space: "Ann", "", "Lee", "" gives "Ann  Lee ".
void EeocTab::load() {
    const QString id = m_ws.currentEmployee();

    Dataset employee(m_ws.connection, QStringLiteral("EeocEmployee"));
    readEmployeeById(employee, id);
    QStringList name;
    for (const char* part : {"FirstName", "MiddleName", "LastName", "Suffix"})
        name << employee.field(QString::fromLatin1(part));
    EEOCNAME->setText(name.join(QLatin1Char(' ')));
    employee.close();

    // Gives ID boxes 2 and 4 the current employee's ID.
    m_ws.setIds(id, {2, 4});

    Dataset& record = m_ws.query(7);
    record.close();
    // The pattern comes from likeLiteral(id), with backslash declared as the escape character.
    // updateClick() looks the row up with "=" instead.
    record.setSql(QStringLiteral("SELECT * FROM EEOC WHERE IDNumber LIKE :id ESCAPE '\\'"));
    record.setParam(QStringLiteral("id"), likeLiteral(id));
    record.open();
    // The key is kept as 0 when the employee has no EEOC row; updateClick() reads 0 as "append a
    // new row".
    m_shownKey = record.rowId();
    // The values shown now, which guard the later update against a change made elsewhere.
    m_shown = record.shownRow();

    // The active mark follows the status the "Employee" tab shows, not the stored mark.
    RadioGroup8->setItemIndex(m_ws.employee().displayedStatus() == kActive ? 0 : 1);
    // A category has no placeholder, so only an empty stored text clears the choice. For races,
    // the noRace() text clears it as well.
    chooseStored(RadioGroup5, EeoClasses::categoryTexts(),
                 record.field(QStringLiteral("Categories")));
    chooseStored(RadioGroup6, EeoClasses::raceTexts(), record.field(QStringLiteral("Male")),
                 EeoClasses::noRace());
    chooseStored(RadioGroup7, EeoClasses::raceTexts(), record.field(QStringLiteral("Female")),
                 EeoClasses::noRace());
}

// Queries 2 and 7 are closed before query 7 is given the lookup SQL.
void EeocTab::updateClick() {
    for (int number : {2, 7})
        m_ws.query(number).close();

    Dataset& record = m_ws.query(7);
    // These receive the result inside the transaction and are adopted only after it returns, so a
    // throw keeps the loaded key and values.
    Dataset::ShownRow written;
    long long writtenKey = 0;
    // Looked up and written in one transaction: the write finds the record the check saw.
    m_ws.connection.writeTransaction([&] {
        // An exact match, unlike the LIKE match used by load().
        record.setSql(QStringLiteral("SELECT * FROM EEOC WHERE IDNumber = :id"));
        record.setParam(QStringLiteral("id"), m_ws.currentEmployee());
        record.open();
        // Another desk made the record the form showed as missing, or removed the one it showed.
        if (record.rowId() != m_shownKey) {
            // The query is closed before the throw. m_shownKey still holds the old key, so every
            // update is refused until load() runs again.
            record.close();
            throw DbError(m_ws.connection.changedMeanwhileMessage());
        }
        // With no record yet this appends one: the first update creates it.
        if (m_shownKey == 0)
            record.edit();
        else
            record.editAsShown(m_shown);
        // shownRow() is read after assignForm() has set the fields, so written holds the values as
        // written.
        record.applyOrDiscard([&] {
            assignForm(record);
            written = record.shownRow();
        });
        // For a newly appended row, this is the key the new row received.
        writtenKey = record.rowId();
    });
    // The form now shows what was written.
    m_shownKey = writtenKey;
    m_shown = written;
    // The workspace commit follows the transaction. The new key and values are adopted first, so
    // the next update is checked against them.
    m_ws.commit();
    m_ws.messages.inform(QStringLiteral("Record Updated and Re-Written"));
}

// The ID comes from box 4 and goes into IDNumber and QueryID unchanged, and into Counter as an
// integer. An ID such as "A12" throws ConversionError after those two text fields are set and
// before any choice is assigned.
void EeocTab::assignForm(Dataset& record) const {
    const QString id = m_ws.employee().idOn(4);
    record.setField(QStringLiteral("IDNumber"), id);
    record.setField(QStringLiteral("QueryID"), id);
    bool isNumber = false;
    const qint64 counter = id.toLongLong(&isNumber);
    if (!isNumber)
        throw ConversionError(QStringLiteral("\"%1\" is an invalid integer").arg(id));
    record.setField(QStringLiteral("Counter"), counter);
    // Item 0 of RadioGroup8 stores the word in kActive; any other state, including no choice,
    // stores "False".
    record.setField(QStringLiteral("Active"),
                    RadioGroup8->itemIndex() == 0 ? kActive : QStringLiteral("False"));

    const QStringList& races = EeoClasses::raceTexts();
    // With no category chosen, the stored category is left as it was.
    if (RadioGroup5->itemIndex() >= 0)
        record.setField(QStringLiteral("Categories"),
                        EeoClasses::categoryTexts().at(RadioGroup5->itemIndex()));
    const int male = RadioGroup6->itemIndex();
    const int female = RadioGroup7->itemIndex();
    // Male and Female are always written, using noRace() for no choice. Sex is set only by a group
    // that has a choice; if both had one, the later Female assignment would win. With neither, Sex
    // keeps its stored value.
    record.setField(QStringLiteral("Male"), male >= 0 ? races.at(male) : EeoClasses::noRace());
    if (male >= 0)
        record.setField(QStringLiteral("Sex"), QStringLiteral("Male"));
    record.setField(QStringLiteral("Female"),
                    female >= 0 ? races.at(female) : EeoClasses::noRace());
    if (female >= 0)
        record.setField(QStringLiteral("Sex"), QStringLiteral("Female"));
    // Race is set from the chosen item. If both groups had a choice, the higher index is written
    // last and wins; with neither, Race keeps its stored value. For example, male = 2 and female =
    // -1 writes races.at(2).
    for (int item = 0; item < races.size(); ++item)
        if (male == item || female == item)
            record.setField(QStringLiteral("Race"), races.at(item));
}

// Counts EEOC rows with the chosen category and the active word. Category text C with a count of 5
// reports "Number Of Active C's Are 5".
void EeocTab::categoryCountClick() {
    const int item = RadioGroup9->itemIndex();
    if (item < 0) {
        m_ws.messages.inform(kNoneSelected);
        return;
    }
    const QString category = EeoClasses::categoryTexts().at(item);
    Dataset& query = m_ws.query(7);
    query.close();
    query.setSql(
        QStringLiteral("SELECT COUNT(*) FROM EEOC WHERE categories = :cat AND active = :act"));
    query.setParam(QStringLiteral("cat"), category);
    query.setParam(QStringLiteral("act"), kActive);
    const qint64 count = countOf(query);
    m_ws.messages.inform(QStringLiteral("Number Of Active ") + category + QStringLiteral("'s ") +
                         QStringLiteral("Are ") + QString::number(count));
}

// If both race groups had a choice, the female one would win. Only the fixed column names Male and
// Female are put into the SQL text; the race itself is bound as a parameter.
void EeocTab::raceCountClick() {
    const int male = RadioGroup10->itemIndex();
    const int female = RadioGroup11->itemIndex();
    if (male < 0 && female < 0) {
        m_ws.messages.inform(kNoneSelected);
        return;
    }
    const QStringList& races = EeoClasses::raceTexts();
    const QString race = female >= 0 ? races.at(female) : races.at(male);

    // Both sexes are counted, whichever group the race was chosen in.
    Dataset& query = m_ws.query(7);
    // Two messages follow, male first, each from a fresh count on the reused query.
    for (const QString& sex : {QStringLiteral("Male"), QStringLiteral("Female")}) {
        query.close();
        query.setSql(
            QStringLiteral("SELECT COUNT(*) FROM EEOC WHERE %1 = :cat AND active = :act").arg(sex));
        query.setParam(QStringLiteral("cat"), race);
        query.setParam(QStringLiteral("act"), kActive);
        const qint64 count = countOf(query);
        m_ws.messages.inform(QStringLiteral("Number Of Active ") + sex + QLatin1Char(' ') + race +
                             QStringLiteral("'s ") + QStringLiteral("Are ") +
                             QString::number(count));
    }
}

// Shows the form panel alone and reopens query 7 with the grouped SQL. DBGrid5 is bound to query
// 7, so it displays one row per category, male race and female race combination among active
// records, with missing values sorted first.
void EeocTab::eeocFormClick() {
    EEOCCalc->show();
    CatgPanel->hide();
    RacePanel->hide();
    // The grid shows text columns in full already.
    Dataset& query = m_ws.query(7);
    query.close();
    query.setSql(QStringLiteral(
        "SELECT categories, Male, Female, COUNT(*) as Employee_Count FROM EEOC WHERE Active = "
        "'Active' GROUP BY categories, Male, Female ORDER BY categories NULLS FIRST, Male NULLS "
        "FIRST, Female NULLS FIRST;"));
    query.open();
}
