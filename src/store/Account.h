#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class Connection;

// A login account as the program acts on it: who, and what they may do. An Administrator
// keeps the accounts and restores backups; a Clerk works every tab, list, report and export.
struct Account {
    enum class Role { Administrator, Clerk };

    QString user;
    Role role = Role::Administrator;
    bool seesSsn = true;
    // The account's row (rowid on the file, its key on a server); null when unknown.
    QVariant rowKey;
    // The key the stored SS numbers are sealed with, unwrapped at the log-in with this
    // account's password; empty when the account holds none.
    QByteArray dataKey;

    bool isAdministrator() const { return role == Role::Administrator; }
    bool isKnown() const { return rowKey.isValid(); }

    static QString roleText(Role role);
    // A stored role; anything but "Clerk" is an Administrator, as every older account is.
    static Role roleOf(const QString& stored);
    // "Logged in as jsmith (Clerk)".
    QString loggedInText() const;
};

namespace Accounts {

// The stored role and sight of an account, by its row; user is read again too. Gives an
// account without rowKey when the row is gone. A database without the role columns (an older
// one that could not be upgraded) has Administrators only.
Account read(Connection& connection, const QVariant& rowKey);

// Administrators stored now (every account when the database has no role columns). Call it
// inside the write transaction whose result it guards.
qint64 administrators(Connection& connection);

// The message of a change that would leave no Administrator.
QString lastAdministratorMessage();

} // namespace Accounts
