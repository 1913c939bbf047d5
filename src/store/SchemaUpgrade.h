#pragma once

#include <QString>
#include <QStringList>

class Connection;

// What a database made by an older program lacks, and adding it. An older database has Setup
// without Role and SeesSSN, no KeyRing, no SsnPrefix and no ChangeLog; the upgrade adds them in
// one transaction and makes every existing account an Administrator who sees SS numbers, so it
// works as before. The key ring itself is made at an Administrator's first log-in (it needs a
// password).
namespace SchemaUpgrade {

struct Shape {
    bool roles = false;     // Setup holds Role and SeesSSN
    bool keyRing = false;   // the KeyRing table exists
    bool changeLog = false; // the ChangeLog table exists
    bool ssnPrefix = false; // the SsnPrefix table exists
    bool current() const { return roles && keyRing && changeLog && ssnPrefix; }
};

// What the database the connection is open on holds, as its current transaction sees it.
Shape shapeOf(Connection& connection);

enum class Outcome { Current, Upgraded, NotMade };
// Adds what is missing, as one write transaction, when the database is not current. A database
// that cannot be written (a read-only file, a file whose writes are refused, a server role that
// may not change the tables, another program holding the write lock) is left as it is and the
// program works on it as before: NotMade. Run it on an open connection before anything reads
// from it in a transaction of its own, and never inside one.
Outcome run(Connection& connection);

// The columns and tables the upgrade adds, so a backup that lacks them is still one of ours.
bool addsColumn(const QString& table, const QString& column);
bool addsTable(const QString& table);

// The change log's part of the schema text of the engine: from its CREATE TABLE to the end.
QByteArray changeLogSql(bool server);
// The key ring's part: its table and index.
QByteArray keyRingSql(bool server);
// The prefix hashes' part of the schema text of the engine: its table, indexes and trigger.
QByteArray ssnPrefixSql(bool server);

} // namespace SchemaUpgrade
