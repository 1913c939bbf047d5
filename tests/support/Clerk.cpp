/*
 * Drives the program under test the way a user would. The start methods set `main` and `ws`. The
 * tab methods, the main-window lookups, queryColumn and run all rely on those two, so one start
 * method must run first. Controls are found by objectName under the main window or a given parent,
 * then worked with QTest mouse and key clicks. After each action, settleAfter settles events by
 * the per-call Settle or by afterEach. The static grid readers go straight to the view's model,
 * fetching further rows only where they say so.
 */
#include "support/Clerk.h"

#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "store/Dataset.h"
#include "ui/PageControl.h"
#include "ui/RadioGroup.h"
#include "ui/Workspace.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

// Owns a fresh TestProgram. The member order builds m_own before `program` binds to it.
Clerk::Clerk()
    : m_own(std::make_unique<TestProgram>())
    , program(*m_own) {
}

// Leaves m_own empty, so the given program must outlive the clerk.
Clerk::Clerk(TestProgram& started)
    : program(started) {
}

Clerk::~Clerk() = default;

MainWindow& Clerk::startLoggedIn() {
    main = &program.startLoggedIn();
    ws = &main->workspace();
    // Cleared after the log-in, so texts() afterwards holds only the boxes the test itself causes.
    program.messages.clear();
    return *main;
}

MainWindow& Clerk::startLoggedInAs(const QString& user) {
    // The login window is shown and the main window is taken before the log-in, so `main` and `ws`
    // are set even while the main window is still hidden.
    program.start().show();
    main = &program.program().mainWindow();
    ws = &main->workspace();
    // The password follows addAccount's rule of the user name plus "-pw". A failed log-in ends the
    // test program.
    if (!logIn(user, user + QStringLiteral("-pw")))
        qFatal("%s could not log in", qPrintable(user));
    // Waits for the work the log-in started in the background before the test goes on.
    program.program().waitForBackgroundWork();
    program.messages.clear();
    return *main;
}

MainWindow& Clerk::startShown() {
    main = &program.start().mainWindow();
    ws = &main->workspace();
    main->show();
    program.messages.clear();
    return *main;
}

bool Clerk::logIn(const QString& user, const QString& password) {
    Vardeen& vardeen = program.program();
    LoginWindow& login = vardeen.login();
    QTest::keyClicks(control<QLineEdit>(&login, QStringLiteral("edtUsername")), user);
    QTest::keyClicks(control<QLineEdit>(&login, QStringLiteral("edtPassword")), password);
    QTest::mouseClick(control<QPushButton>(&login, QStringLiteral("btnLogin")), Qt::LeftButton);
    // Returns false whenever the main window is still hidden after the click.
    return vardeen.mainWindow().isVisible();
}

int Clerk::tabIndex(const QString& caption) const {
    // Checks the captions in tab order and returns the first match. A caption that matches no tab
    // ends the test program.
    PageControl* pages = control<PageControl>(QStringLiteral("PageControl1"));
    for (int index = 0; index < pages->count(); ++index)
        if (pages->tabText(index) == caption)
            return index;
    qFatal("no tab \"%s\"", qPrintable(caption));
}

// Uses the free chooseTab, which clicks the centre of the tab's rectangle on the tab bar.
void Clerk::chooseTab(const QString& caption) {
    ::chooseTab(main->PageControl1, tabIndex(caption));
}

void Clerk::showTab(const QString& caption) {
    main->PageControl1->showPage(main->PageControl1->widget(tabIndex(caption)));
}

bool Clerk::isShown(const QString& caption) const {
    // A caption that matches no tab ends the test program rather than returning false.
    return main->PageControl1->currentIndex() == tabIndex(caption);
}

QString Clerk::label(const QString& name) const {
    return control<QLabel>(name)->text();
}

void Clerk::click(QWidget* widget, Settle then) {
    QTest::mouseClick(widget, Qt::LeftButton);
    settleAfter(then);
}

void Clerk::clickNamed(QObject* parent, const QString& name, Settle then) {
    click(control<QAbstractButton>(parent, name), then);
}

void Clerk::choose(RadioGroup* group, int index, Settle then) {
    if (index < 0) {
        // Returns without settleAfter, since no click took place.
        group->setItemIndex(-1);
        return;
    }
    // Each radio button is found by an objectName equal to its item text.
    auto* item = control<QRadioButton>(group, group->itemText(index));
    // Clicks at x = 8, halfway down, to hit the indicator at the left rather than the widget's
    // centre. For example, a 20-pixel-high item is clicked at (8, 10).
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
    settleAfter(then);
}

void Clerk::choose(RadioGroup* group, const QString& item, Settle then) {
    // Uses the first item whose text matches. When none matches, missing ends the test program
    // with the group's name.
    for (int index = 0; index < group->count(); ++index)
        if (group->itemText(index) == item)
            return choose(group, index, then);
    missing(group, item);
}

void Clerk::type(QWidget* box, const QString& text, const Typing& how, Settle then) {
    // Focus is set only when a reason is given; the default leaves the focus where it is.
    if (how.focus != Qt::NoFocusReason)
        box->setFocus(how.focus);
    // clear and selectAll apply only to a QLineEdit; other boxes just receive the keys.
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        if (how.clear)
            line->clear();
        if (how.selectAll)
            line->selectAll();
    }
    QTest::keyClicks(box, text);
    // Moving the focus away lets whatever the box does on losing focus happen before the settle
    // step.
    if (how.leaveTo)
        how.leaveTo->setFocus(how.leaveReason);
    settleAfter(then);
}

void Clerk::pickRow(QTableView* grid, int row, int column, Settle then) {
    // Activates the layouts of the grid and of each ancestor, so visualRect below uses up-to-date
    // geometry.
    for (QWidget* widget = grid; widget; widget = widget->parentWidget())
        if (widget->layout())
            widget->layout()->activate();
    QCoreApplication::processEvents();
    QAbstractItemModel* model = grid->model();
    // Fetches batch after batch until the row exists or the model has nothing more to fetch.
    while (row >= model->rowCount() && model->canFetchMore({}))
        model->fetchMore({});
    // A negative column means the leftmost column that is not hidden.
    if (column < 0) {
        column = 0;
        while (grid->isColumnHidden(column))
            ++column;
    }
    const QModelIndex index = model->index(row, column);
    grid->scrollTo(index);
    // The view is scrolled first, so the cell's centre lies inside the viewport that receives the
    // click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    settleAfter(then);
}

QStringList Clerk::gridTitles(const QTableView* grid, bool shownOnly) {
    QStringList titles;
    const QAbstractItemModel* model = grid->model();
    for (int column = 0; column < model->columnCount(); ++column)
        if (!shownOnly || !grid->isColumnHidden(column))
            titles << model->headerData(column, Qt::Horizontal).toString();
    return titles;
}

void Clerk::fetchAll(QTableView* grid) {
    QAbstractItemModel* model = grid->model();
    // Fetches only at the root index and repeats until the model reports nothing more.
    while (model->canFetchMore({}))
        model->fetchMore({});
}

QStringList Clerk::gridColumn(QTableView* grid, int column) {
    fetchAll(grid);
    QStringList values;
    const QAbstractItemModel* model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->index(row, column).data().toString();
    return values;
}

QStringList Clerk::gridRow(const QTableView* grid, int row) {
    QStringList cells;
    const QAbstractItemModel* model = grid->model();
    for (int column = 0; column < model->columnCount(); ++column)
        cells << model->index(row, column).data().toString();
    return cells;
}

QList<QStringList> Clerk::gridRows(const QTableView* grid) {
    QList<QStringList> rows;
    // Does not fetch, so only the rows loaded so far are read.
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        rows << gridRow(grid, row);
    return rows;
}

QStringList Clerk::queryColumn(int number, const QString& field) const {
    Dataset& list = ws->query(number);
    list.fetchMore(100000);
    QStringList values;
    for (int row = 0; row < list.fetchedRowCount(); ++row)
        values << list.valueAt(row, list.fieldIndex(field)).toString();
    return values;
}

void Clerk::run(const QString& sql) {
    // A temporary dataset on the workspace's connection; it is released when run returns.
    Dataset statement(ws->connection, QStringLiteral("TestStatement"));
    statement.setSql(sql);
    statement.execSql();
}

QWidget* Clerk::mainWidget() const {
    // Ends the test program when no start method has run yet.
    if (!main)
        qFatal("the program is not started");
    return main;
}

void Clerk::settleAfter(Settle then) const {
    // Default resolves to afterEach. If afterEach is itself Default, nothing is settled.
    switch (then == Settle::Default ? afterEach : then) {
    case Settle::Events:
        QCoreApplication::processEvents();
        break;
    case Settle::Wait:
        QTest::qWait(0);
        break;
    case Settle::None:
    case Settle::Default:
        break;
    }
}

void Clerk::missing(QObject* parent, const QString& name) {
    // Names both the missing control and the parent's class and objectName.
    qFatal("no control \"%s\" in %s \"%s\"", qPrintable(name), parent->metaObject()->className(),
           qPrintable(parent->objectName()));
}
