#pragma once

#include "support/TestProgram.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class MainWindow;
class QAbstractButton;
class QTableView;
class RadioGroup;
class Workspace;

// How the clerk types into a box.
struct Typing {
    Qt::FocusReason focus = Qt::NoFocusReason; // the box gets the focus first, unless none
    bool selectAll = false;                    // so the keys replace the box's text
    bool clear = false;                        // the box is emptied first
    QWidget* leaveTo = nullptr;                // then the focus moves on to it
    Qt::FocusReason leaveReason = Qt::OtherFocusReason;
};

// The clerk at the program: starts it, chooses tabs by their captions, finds controls by
// objectName and works them with the mouse and the keyboard as a user does. A tab's tests build
// their own short sequences on it.
class Clerk {
    std::unique_ptr<TestProgram> m_own; // before `program`, which may refer to it

public:
    // What follows each click, choice, pick and typed text, so its handlers have run.
    enum class Settle {
        None,   // nothing: the next step follows at once
        Events, // the pending events are processed
        Wait,   // QTest::qWait(0): events and deferred deletions
        Default // afterEach
    };

    // A program of the clerk's own (reached as `program`) or one the test holds.
    Clerk();
    explicit Clerk(TestProgram& started);
    virtual ~Clerk();
    Clerk(const Clerk&) = delete;
    Clerk& operator=(const Clerk&) = delete;

    // Starts the program and logs in as the initial administrator; the messages so far are
    // cleared.
    MainWindow& startLoggedIn();
    // Starts the program and logs in as an account TestProgram::addAccount made; the messages
    // so far are cleared.
    MainWindow& startLoggedInAs(const QString& user);
    // Starts the program and shows the main window without a log-in; the messages so far are
    // cleared.
    MainWindow& startShown();
    // Types the user name and password into the shown login window and clicks "Login"; true
    // when the main window then shows.
    bool logIn(const QString& user, const QString& password);

    // The user's choice of the tab with that caption: a click on its tab, so the tab change runs.
    void chooseTab(const QString& caption);
    // The program's own switch to the tab, without a tab change.
    void showTab(const QString& caption);
    bool isShown(const QString& caption) const;
    int tabIndex(const QString& caption) const;

    // A control of the main window (or of `parent`) by its objectName; a missing one ends the
    // test program with its name.
    template <typename T> T* control(const QString& name) const {
        return control<T>(mainWidget(), name);
    }
    template <typename T> static T* control(QObject* parent, const QString& name) {
        T* found = parent->findChild<T*>(name);
        if (!found)
            missing(parent, name);
        return found;
    }
    // The text of a label of the main window.
    QString label(const QString& name) const;

    void click(QWidget* widget, Settle then = Settle::Default);
    // A click on the button of that name within `parent` (a tab, a panel).
    void clickNamed(QObject* parent, const QString& name, Settle then = Settle::Default);
    // A click on the item's round indicator, as a user chooses it; -1 clears the choice, which
    // no click can.
    void choose(RadioGroup* group, int index, Settle then = Settle::Default);
    void choose(RadioGroup* group, const QString& item, Settle then = Settle::Default);

    // Types the text key by key.
    void type(QWidget* box, const QString& text, const Typing& how = {},
              Settle then = Settle::Default);

    // A click on the row's cell in `column`, or in the first shown column. The grid's layout is
    // brought up to date first (a panel just shown gets its geometry on the next layout pass),
    // its rows fetched as far as the row and the row scrolled into view.
    void pickRow(QTableView* grid, int row, int column = -1, Settle then = Settle::Default);

    // A grid's column titles, every column or the shown ones.
    static QStringList gridTitles(const QTableView* grid, bool shownOnly = false);
    // A column of every row, fetched to the end, in the grid's order.
    static QStringList gridColumn(QTableView* grid, int column);
    // The cells of a row, and of every row fetched so far.
    static QStringList gridRow(const QTableView* grid, int row);
    static QList<QStringList> gridRows(const QTableView* grid);
    static void fetchAll(QTableView* grid);

    // A field of every row of the workspace's query of that number, fetched to the end.
    QStringList queryColumn(int number, const QString& field) const;

    // SQL on the program's own connection (a connection of the test's own would wait for the
    // program's readers).
    void run(const QString& sql);
    // Every box shown so far, in order.
    QStringList texts() const { return program.messages.texts(); }

    // What follows each action unless it says otherwise.
    Settle afterEach = Settle::None;
    TestProgram& program;
    MainWindow* main = nullptr;
    Workspace* ws = nullptr;

private:
    QWidget* mainWidget() const;
    void settleAfter(Settle then) const;
    [[noreturn]] static void missing(QObject* parent, const QString& name);
};
