#include "store/Schema.h"

#include "store/DbError.h"
#include "store/PasswordHash.h"

#include <QFile>
#include <sqlite3.h>

namespace {

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw DbError(message);
    }
}

void insertAdmin(sqlite3* db, const QString& user, const QString& passwordForm) {
    sqlite3_stmt* stmt = nullptr;
    const char* sql = "INSERT INTO Setup (UserID, RealName, JobTitle, UserName, UserPass) "
                      "VALUES ('1', 'Administrator', 'Administrator', ?, ?)";
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    const QByteArray userBytes = user.toUtf8();
    const QByteArray passBytes = passwordForm.toUtf8();
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(stmt, 1, userBytes.constData(), int(userBytes.size()),
                               SQLITE_TRANSIENT);
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(stmt, 2, passBytes.constData(), int(passBytes.size()),
                               SQLITE_TRANSIENT);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw DbError(message);
}

} // namespace

void Schema::createDatabase(const QString& path, const QString& adminUser,
                            const QString& adminPassword, int iterations) {
    const QString passwordForm = PasswordHash::hash(
        adminPassword, iterations > 0 ? iterations : PasswordHash::kDefaultIterations);
    // Claiming the name atomically means an existing database is never touched.
    QFile claim(path);
    if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw DbError(QFile::exists(path)
                          ? QStringLiteral("%1 already exists; it was left as it is").arg(path)
                          : QStringLiteral("cannot create %1: %2").arg(path, claim.errorString()));
    claim.close();
    sqlite3* db = nullptr;
    const QByteArray pathBytes = path.toUtf8();
    int rc = sqlite3_open_v2(pathBytes.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    try {
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        exec(db, "BEGIN");
        exec(db, kSql);
        insertAdmin(db, adminUser, passwordForm);
        exec(db, "INSERT INTO Timer (ShutoffTime, AutoShutoff) VALUES (1800000, 'True')");
        exec(db, "COMMIT");
    } catch (...) {
        sqlite3_close_v2(db);
        QFile::remove(path);
        throw;
    }
    sqlite3_close_v2(db);
}
