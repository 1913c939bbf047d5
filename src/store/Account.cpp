/*
 * Converts account roles to and from their stored text, and reads accounts and the count of
 * Administrators from the Setup table. Both readers first ask SchemaUpgrade whether the database
 * has the role columns and pick their query by that answer. When those columns are absent, every
 * account counts as an Administrator that sees SS numbers.
 */
#include "store/Account.h"

#include "store/Dataset.h"
#include "store/SchemaUpgrade.h"

QString Account::roleText(Role role) {
    return role == Role::Clerk ? QStringLiteral("Clerk") : QStringLiteral("Administrator");
}

Account::Role Account::roleOf(const QString& stored) {
    return stored == QLatin1String("Clerk") ? Role::Clerk : Role::Administrator;
}

QString Account::loggedInText() const {
    return QStringLiteral("Logged in as %1 (%2)").arg(user, roleText(role));
}

namespace Accounts {

Account read(Connection& connection, const QVariant& rowKey) {
    const bool roles = SchemaUpgrade::shapeOf(connection).roles;
    Dataset row(connection, QStringLiteral("AccountRow"));
    row.setSql(roles
                   ? QStringLiteral("SELECT UserName, Role, SeesSSN FROM Setup WHERE rowid = :key")
                   : QStringLiteral("SELECT UserName FROM Setup WHERE rowid = :key"));
    row.setParam(QStringLiteral("key"), rowKey);
    row.open();
    Account account;
    // The early return leaves rowKey unset, so the caller's isKnown() is false for a row that is
    // gone.
    if (row.isEmpty())
        return account;
    account.user = row.field(QStringLiteral("UserName"));
    if (roles) {
        account.role = Account::roleOf(row.field(QStringLiteral("Role")));
        // Only the stored text "0" withholds sight of SS numbers; "1" or any other value grants
        // it.
        account.seesSsn = row.field(QStringLiteral("SeesSSN")) != QLatin1String("0");
    }
    account.rowKey = rowKey;
    row.close();
    return account;
}

qint64 administrators(Connection& connection) {
    const bool roles = SchemaUpgrade::shapeOf(connection).roles;
    Dataset count(connection, QStringLiteral("AdministratorCount"));
    // COALESCE counts a NULL Role as an Administrator, in line with roleOf, which maps empty text
    // to Administrator.
    count.setSql(roles ? QStringLiteral("SELECT count(*) FROM Setup WHERE COALESCE(Role, '') <> "
                                        "'Clerk'")
                       : QStringLiteral("SELECT count(*) FROM Setup"));
    count.open();
    // count(*) gives exactly one row, so cell (0, 0) is the whole answer.
    const qint64 found = count.valueAt(0, 0).toLongLong();
    count.close();
    return found;
}

QString lastAdministratorMessage() {
    return QStringLiteral("The last Administrator cannot be deleted or made a Clerk: make another "
                          "login an Administrator first. Nothing was changed.");
}

} // namespace Accounts
