#include "store/Schema.h"

#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "store/PasswordHash.h"

#include <QFile>
#include <sqlite3.h>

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
    try {
        Connection connection(Connection::Mode::Explicit);
        connection.setDatabasePath(path);
        connection.open();
        connection.startTransaction();
        connection.check(sqlite3_exec(connection.handle(), kSql, nullptr, nullptr, nullptr));
        Dataset statement(connection, QStringLiteral("create"));
        statement.setSql(QStringLiteral("INSERT INTO Setup (UserID, RealName, JobTitle, UserName, "
                                        "UserPass) VALUES ('1', 'Administrator', "
                                        "'Administrator', :user, :pass)"));
        statement.setParam(QStringLiteral("user"), adminUser);
        statement.setParam(QStringLiteral("pass"), passwordForm);
        statement.execSql();
        statement.setSql(QStringLiteral(
            "INSERT INTO Timer (ShutoffTime, AutoShutoff) VALUES (1800000, 'True')"));
        statement.execSql();
        connection.commit();
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}
