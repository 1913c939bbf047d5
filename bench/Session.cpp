#include "Session.h"

#include "app/LoginWindow.h"
#include "app/Vardeen.h"
#include "ui/DataGrid.h"
#include "ui/DateEdit.h"
#include "ui/RadioGroup.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <stdexcept>
#include <utility>

class Session::Messages : public MessageSink {
public:
    void inform(const QString&) override { ++shown; }
    bool confirm(const QString&, const QString&) override {
        ++shown;
        return true;
    }
    void error(const QString& text) override {
        ++errors;
        lastError = text;
    }
    int shown = 0;
    int errors = 0;
    QString lastError;
};

class Session::Files : public FileChooser {
public:
    QString saveFile(const QString&, const QString&, const QString&) override { return take(); }
    QString openFile(const QString&, const QString&, const QString&) override { return take(); }
    QString take() { return std::exchange(next, QString()); }
    QString next;
};

Session::Session(const QString& programFolder)
    : m_messages(std::make_unique<Messages>())
    , m_files(std::make_unique<Files>()) {
    m_environment.programFolder = programFolder;
    m_environment.reportsFolder = programFolder + QStringLiteral("/reports");
    m_environment.messages = m_messages.get();
    m_environment.clock = &m_clock;
    m_environment.files = m_files.get();
    // The daily backup at log-in is measured by its own action, not inside the log-in.
    m_environment.settings.backupsKept = 0;
    m_environment.endProgram = [] {
    };
}

Session::~Session() = default;

void Session::missing(const QString& name) {
    throw std::runtime_error("no control named " + name.toStdString());
}

QWidget* Session::mainWindow() const {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("MainForm"))
            return window;
    missing(QStringLiteral("MainForm"));
}

void Session::startAndLogIn() {
    m_program = std::make_unique<Vardeen>(m_environment, false);
    m_program->show();
    LoginWindow& login = m_program->login();
    login.findChild<QLineEdit*>(QStringLiteral("edtUsername"))->setText(QStringLiteral("admin"));
    login.findChild<QLineEdit*>(QStringLiteral("edtPassword"))
        ->setText(QStringLiteral("walnut784"));
    QTest::mouseClick(login.findChild<QAbstractButton*>(QStringLiteral("btnLogin")),
                      Qt::LeftButton);
    if (!mainWindow()->isVisible())
        throw std::runtime_error("the log-in failed");
}

void Session::click(const QString& button) {
    QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton);
}

void Session::setText(const QString& box, const QString& text) {
    control<QLineEdit>(box)->setText(text);
}

void Session::setDate(const QString& box, const QString& text) {
    control<DateEdit>(box)->setText(text);
}

void Session::chooseTab(const QString& caption) {
    auto* pages = control<QTabWidget>(QStringLiteral("PageControl1"));
    QTabBar* bar = pages->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == caption) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            return;
        }
    missing(caption);
}

void Session::chooseItem(const QString& radioGroup, int index) {
    auto* group = control<RadioGroup>(radioGroup);
    auto* item = group->findChild<QRadioButton*>(group->itemText(index));
    if (!item)
        missing(group->itemText(index));
    item->click();
}

void Session::navigate(const QString& navigator, RecordNavigator::Button which) {
    QTest::mouseClick(control<RecordNavigator>(navigator)->button(which), Qt::LeftButton);
}

void Session::clickGridRow(const QString& gridName, int row) {
    auto* grid = control<DataGrid>(gridName);
    if (QWidget* panel = grid->parentWidget(); panel && panel->layout())
        panel->layout()->activate();
    QCoreApplication::processEvents();
    QAbstractItemModel* model = grid->model();
    const QModelIndex index = model->index(row, 0);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

void Session::trigger(const QString& action) {
    control<QAction>(action)->trigger();
}

void Session::answerFileChoice(const QString& path) {
    m_files->next = path;
}

int Session::messagesShown() const {
    return m_messages->shown;
}

int Session::errorsShown() const {
    return m_messages->errors;
}
