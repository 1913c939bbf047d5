#include "app/Vardeen.h"

#include "app/DatabaseCare.h"
#include "app/InactivityLock.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "store/DatabaseClock.h"

#include <QApplication>

Vardeen::Vardeen(Environment environment, bool loadSettings)
    : m_env(std::move(environment)) {
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    if (loadSettings)
        m_env.settings = Settings::load(m_env.programFolder);
    if (m_env.databaseFollowsClock)
        DatabaseClock::setSource([clock = m_env.clock] { return clock->now(); });
    m_care = std::make_unique<DatabaseCare>(m_env);
    m_care->startCheck();
    m_login = std::make_unique<LoginWindow>(m_env);
    m_login->runCreationHandler();
    m_main = std::make_unique<MainWindow>(m_env);
    m_lock = std::make_unique<InactivityLock>(*m_login, *m_main);
    m_care->attach(*m_main);
    m_main->runCreationHandler();
    m_login->setOnLoggedIn([this] {
        m_main->show();
        m_lock->loggedIn();
        m_care->loggedIn();
    });
}

Vardeen::~Vardeen() {
    m_lock.reset();
    m_care.reset();
    // The main window goes first: its queries belong to a connection it owns.
    m_main.reset();
    m_login.reset();
    if (m_env.databaseFollowsClock)
        DatabaseClock::setSource({});
}

void Vardeen::waitForBackgroundWork() {
    m_care->waitForStartCheck();
    m_care->finishDailyBackup();
}

void Vardeen::show() {
    m_login->show();
}
