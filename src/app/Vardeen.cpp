#include "app/Vardeen.h"

#include "app/DatabaseCare.h"
#include "app/InactivityLock.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "store/DatabaseClock.h"
#include "store/DbError.h"
#include "store/PrivateFiles.h"
#include "store/Schema.h"
#include "ui/ErrorGuard.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

Vardeen::Vardeen(Environment environment, bool loadSettings)
    : m_env(std::move(environment)) {
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    if (loadSettings)
        m_env.settings = Settings::load(m_env.locations.settingsPath());
    PrivateFiles::restrictNewFiles();
    runGuarded(*m_env.messages, [this] { createMissingDatabase(); });
    if (m_env.databaseFollowsClock)
        DatabaseClock::setSource([clock = m_env.clock] { return clock->now(); });
    // Settings that may not be used end the program after one box: both windows would only
    // fail to connect again.
    m_refusal = m_env.settings.server.refusal;
    if (!m_refusal.isEmpty())
        m_env.messages->error(m_refusal);
    m_care = std::make_unique<DatabaseCare>(m_env);
    runGuarded(*m_env.messages, [this] { m_care->makeFilesPrivate(); });
    m_care->startCheck();
    m_login = std::make_unique<LoginWindow>(m_env);
    if (m_refusal.isEmpty())
        m_login->runCreationHandler();
    m_main = std::make_unique<MainWindow>(m_env);
    m_lock = std::make_unique<InactivityLock>(*m_login, *m_main);
    m_care->attach(*m_main);
    if (m_refusal.isEmpty())
        m_main->runCreationHandler();
    m_mainUnopened = !m_main->workspace().connection.isOpen();
    // Changes are recorded as the account logged in, and as the one that ended a lock.
    m_main->workspace().accountChanged.push_back(
        [this] { recordAs(m_main->workspace().account().user); });
    // After the recorder: the sealing is entered in the change log as the account's.
    m_main->workspace().accountChanged.push_back([this] { m_care->sealStoredNumbers(); });
    // A damaged file is not written, not even with a log-in's row.
    m_login->setLogInsRecorded([this] { return m_care->ownFileWritable(); });
    m_login->setOnLoggedIn([this] {
        // The database could not be reached at start; the log-in reached it, so the main
        // window gets its start state now (and a file its start check) instead of failing
        // every action.
        if (m_mainUnopened) {
            m_care->startCheck();
            m_main->runCreationHandler();
            m_mainUnopened = !m_main->workspace().connection.isOpen();
        }
        m_main->workspace().setAccount(m_login->account());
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

void Vardeen::recordAs(const QString& account) {
    m_main->workspace().connection.setRecorder(ChangeLog::Recorder{account, [clock = m_env.clock] {
                                                                       return clock->now();
                                                                   }});
}

void Vardeen::waitForBackgroundWork() {
    m_care->waitForStartCheck();
    m_care->finishDailyBackup();
}

void Vardeen::show() {
    if (!m_refusal.isEmpty()) {
        // Once the event loop runs, so the request is not lost.
        QTimer::singleShot(0, [end = m_env.endProgram] { end(); });
        return;
    }
    m_login->show();
}

void Vardeen::createMissingDatabase() {
    const QString path = m_env.databasePath();
    if (m_env.settings.server.isSet() || QFileInfo::exists(path))
        return;
    const QString folder = m_env.locations.dataFolder();
    PrivateFiles::makeFolder(folder);
    const KeyRing::Fresh ring =
        Schema::createDatabase(path, m_env.settings.initialAdminUser,
                               m_env.settings.initialAdminPassword, m_env.passwordIterations);
    // The one box that ever shows the recovery key.
    m_env.messages->inform(
        QStringLiteral("A new database was created at %1").arg(QDir::toNativeSeparators(path)) +
        QStringLiteral("\n\n") + KeyRing::recoveryKeyMessage(ring.recoveryKey));
}
