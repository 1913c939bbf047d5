#include "support/TestProgram.h"

#include "store/DateText.h"
#include "store/Schema.h"
#include "store/Utf8Text.h"

#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "ui/PageControl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTest>
#include <sqlite3.h>

namespace {

struct Handle {
    explicit Handle(const QString& path) {
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            qFatal("cannot open %s", qPrintable(path));
        // Fixtures need no crash safety: no waiting for the disk after each statement.
        sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    }
    ~Handle() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

sqlite3_stmt* prepared(sqlite3* db, const QString& sql, const QVariantList& values) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("bad fixture SQL %s: %s", qPrintable(sql), sqlite3_errmsg(db));
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        if (v.isNull())
            sqlite3_bind_null(stmt, i + 1);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
        else
            sqlite3_bind_text(stmt, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    return stmt;
}

} // namespace

TestProgram::TestProgram() {
    QVERIFY2(m_dir.isValid(), "no temporary folder");
    locations = FileLocations::portable(m_dir.path());
}

QString TestProgram::databasePath() const {
    return locations.databasePath();
}

void TestProgram::createDatabase(const QString& user, const QString& password) {
    Schema::createDatabase(databasePath(), user, password, 1000);
}

void TestProgram::exec(const QString& sql, const QVariantList& values) {
    Handle handle(databasePath());
    sqlite3_stmt* stmt = prepared(handle.db, sql, values);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        qFatal("fixture SQL failed %s: %s", qPrintable(sql), sqlite3_errmsg(handle.db));
}

QVariant TestProgram::scalar(const QString& sql, const QVariantList& values) {
    Handle handle(databasePath());
    sqlite3_stmt* stmt = prepared(handle.db, sql, values);
    QVariant result;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            result = qint64(sqlite3_column_int64(stmt, 0));
            break;
        case SQLITE_FLOAT:
            result = sqlite3_column_double(stmt, 0);
            break;
        default:
            result = textFromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                  sqlite3_column_bytes(stmt, 0));
        }
    }
    sqlite3_finalize(stmt);
    return result;
}

void TestProgram::writeSettings(const QList<QPair<QString, QString>>& values) {
    QSettings file(locations.settingsPath(), QSettings::IniFormat);
    for (const auto& [key, value] : values)
        file.setValue(key, value);
}

void TestProgram::addEmployee(int recordNum, const QString& id, const QString& first,
                              const QString& last, const QString& birth, const QString& hire,
                              const QString& status) {
    const QDate today = clock.today();
    auto iso = [&](const QString& us) {
        return us.isEmpty() ? QVariant() : QVariant(DateText::usToIso(us, today));
    };
    auto text = [](const QString& s) {
        return s.isEmpty() ? QVariant() : QVariant(s);
    };
    exec(QStringLiteral("INSERT INTO Employee (RecordNum, IDNumber, FirstName, LastName, "
                        "Birthdate, ISOBirthdate, HireDate, ISOHireDate, Status, Active) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {recordNum, id, first, last, text(birth), iso(birth), text(hire), iso(hire), text(status),
          status == QLatin1String("Active") ? QVariant(status) : QVariant()});
}

void TestProgram::installReports() {
    const QDir source(QStringLiteral(VARDEEN_REPORTS_DIR));
    const QDir folder(locations.reportsFolder());
    folder.mkpath(QStringLiteral("."));
    for (const QString& name : source.entryList({QStringLiteral("*.lrf")}, QDir::Files))
        QFile::copy(source.filePath(name), folder.filePath(name));
}

Vardeen& TestProgram::start() {
    Environment environment;
    environment.locations = locations;
    environment.messages = &messages;
    environment.clock = &clock;
    environment.reports = &reports;
    environment.files = &files;
    environment.databaseFollowsClock = databaseFollowsClock;
    environment.passwordIterations = 1000;
    environment.endProgram = [this] {
        ++endRequests;
    };
    m_program = std::make_unique<Vardeen>(environment);
    // The start check reads the file on a thread of its own; fixtures written after start()
    // must not meet its read lock.
    m_program->waitForBackgroundWork();
    return *m_program;
}

MainWindow& TestProgram::startLoggedIn() {
    Vardeen& vardeen = start();
    vardeen.show();
    return logIn();
}

MainWindow& TestProgram::logIn() {
    Vardeen& vardeen = *m_program;
    LoginWindow& login = vardeen.login();
    QTest::keyClicks(child<QLineEdit>(&login, QStringLiteral("edtUsername")),
                     QStringLiteral("admin"));
    QTest::keyClicks(child<QLineEdit>(&login, QStringLiteral("edtPassword")),
                     QStringLiteral("walnut784"));
    QTest::mouseClick(child<QPushButton>(&login, QStringLiteral("btnLogin")), Qt::LeftButton);
    // So does the daily backup a log-in starts.
    vardeen.waitForBackgroundWork();
    MainWindow& main = vardeen.mainWindow();
    if (main.isVisible()) {
        QApplication::setActiveWindow(&main);
        (void)QTest::qWaitForWindowActive(&main);
    }
    return main;
}

void chooseTab(PageControl* pages, int index) {
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}
