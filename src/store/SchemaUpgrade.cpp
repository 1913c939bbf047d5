/*
 * Finds which later parts a database lacks (Setup's Role and SeesSSN columns, and the KeyRing,
 * ChangeLog and SsnPrefix tables) and adds them from the program's own schema text. On a file it
 * probes by preparing SELECT statements; on a server it reads information_schema. run checks first
 * outside any transaction, then checks again and adds what is missing inside one write
 * transaction. A DbError there gives NotMade rather than an exception.
 */
#include "store/SchemaUpgrade.h"

#include "store/Connection.h"
#include "store/DbError.h"
#include "store/Schema.h"
#include "store/ServerLink.h"
#include "store/SqliteStatement.h"

#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace {

constexpr char kChangeLogStart[] = "CREATE TABLE ChangeLog";
constexpr char kKeyRingStart[] = "CREATE TABLE KeyRing";
constexpr char kSsnPrefixStart[] = "CREATE TABLE SsnPrefix";

// A table's part of the schema text: from its CREATE TABLE to the blank line that ends its
// indexes and triggers.
QByteArray blockOf(bool server, const char* start, const char* what) {
    const QByteArray schema(server ? Schema::kServerSql : Schema::kSql);
    // A block runs from its CREATE TABLE to the first blank line after it. For example, KeyRing's
    // block starts at "CREATE TABLE KeyRing" and stops before the next "\n\n".
    const qsizetype from = schema.indexOf(start);
    const qsizetype end = schema.indexOf("\n\n", from);
    if (from < 0 || end < 0)
        throw std::logic_error(std::string("the schema text holds no ") + what);
    return schema.mid(from, end - from);
}

// Whether the file's schema reads the columns; a statement that names a missing one fails to
// prepare. (pragma_table_info would be refused while the file's writes are.)
bool fileHas(Connection& connection, const QByteArray& select) {
    SqliteStatement probe;
    // Only whether the statement prepares counts; it is never stepped, so it reads no rows.
    return probe.prepare(connection.handle(), select) == SQLITE_OK;
}

QStringList serverColumns(Connection& connection, const QString& table) {
    // Column names come back lower-cased. An empty list means the table is not in the current
    // schema.
    const ServerResult result = connection.server().exec(
        QByteArrayLiteral("SELECT column_name FROM information_schema.columns WHERE "
                          "table_schema = current_schema() AND table_name = $1"),
        {table});
    QStringList names;
    for (int row = 0; row < result.rows(); ++row)
        names.append(result.value(row, 0).toString().toLower());
    return names;
}

void execScript(Connection& connection, const QByteArray& sql) {
    // Server scripts go through the link. File scripts go through sqlite3_exec, with its result
    // code passed to check.
    if (connection.isServer())
        connection.server().execScript(sql);
    else
        connection.check(
            sqlite3_exec(connection.handle(), sql.constData(), nullptr, nullptr, nullptr));
}

void addWhatIsMissing(Connection& connection) {
    // Read again under the write lock: another desk may have upgraded meanwhile.
    const SchemaUpgrade::Shape shape = SchemaUpgrade::shapeOf(connection);
    // Both columns are added together, matching the roles check, which needs both.
    if (!shape.roles) {
        // The column defaults fill every existing row, so each account stays an Administrator
        // who sees SS numbers.
        if (connection.isServer())
            execScript(connection, "ALTER TABLE setup ADD COLUMN role text DEFAULT "
                                   "'Administrator'; ALTER TABLE setup ADD COLUMN seesssn bigint "
                                   "DEFAULT 1");
        else
            execScript(connection, "ALTER TABLE Setup ADD COLUMN Role TEXT DEFAULT "
                                   "'Administrator'; ALTER TABLE Setup ADD COLUMN SeesSSN INTEGER "
                                   "DEFAULT 1");
    }
    // Each missing part is added on its own, so a database that has some parts gets only the rest.
    if (!shape.keyRing)
        execScript(connection, SchemaUpgrade::keyRingSql(connection.isServer()));
    if (!shape.changeLog)
        execScript(connection, SchemaUpgrade::changeLogSql(connection.isServer()));
    if (!shape.ssnPrefix)
        execScript(connection, SchemaUpgrade::ssnPrefixSql(connection.isServer()));
}

} // namespace

namespace SchemaUpgrade {

QByteArray changeLogSql(bool server) {
    // Unlike the other blocks, the change log takes everything from its CREATE TABLE to the end of
    // the schema text, so whatever follows it in either script is run too.
    const QByteArray schema(server ? Schema::kServerSql : Schema::kSql);
    const qsizetype start = schema.indexOf(kChangeLogStart);
    if (start < 0)
        throw std::logic_error("the schema text holds no change log");
    return schema.mid(start);
}

QByteArray keyRingSql(bool server) {
    return blockOf(server, kKeyRingStart, "key ring");
}

QByteArray ssnPrefixSql(bool server) {
    return blockOf(server, kSsnPrefixStart, "prefix hashes");
}

Shape shapeOf(Connection& connection) {
    Shape shape;
    if (!connection.isServer()) {
        // Each probe names columns of the later shape, so a table with only older columns reads as
        // missing.
        shape.roles = fileHas(connection, "SELECT Role, SeesSSN FROM Setup");
        shape.keyRing = fileHas(connection, "SELECT Holder, Sealed FROM KeyRing");
        shape.changeLog = fileHas(connection, "SELECT Seq FROM ChangeLog");
        shape.ssnPrefix = fileHas(connection, "SELECT Hash FROM SsnPrefix");
        return shape;
    }
    const QStringList setup = serverColumns(connection, QStringLiteral("setup"));
    shape.roles = setup.contains(QLatin1String("role")) && setup.contains(QLatin1String("seesssn"));
    // A table that exists has at least one column, so any column found means it is there.
    shape.keyRing = !serverColumns(connection, QStringLiteral("keyring")).isEmpty();
    shape.changeLog = !serverColumns(connection, QStringLiteral("changelog")).isEmpty();
    shape.ssnPrefix = !serverColumns(connection, QStringLiteral("ssnprefix")).isEmpty();
    return shape;
}

Outcome run(Connection& connection) {
    // This first check runs outside the write transaction, so a current database is never locked
    // for writing.
    if (shapeOf(connection).current())
        return Outcome::Current;
    // A refused file is left alone: the refusal says why writes must not happen.
    if (!connection.isServer() && !connection.writeRefusal().isEmpty())
        return Outcome::NotMade;
    try {
        // Any DbError from the transaction, such as another program holding the write lock, gives
        // NotMade; other exceptions pass through.
        connection.writeTransaction([&connection] { addWhatIsMissing(connection); });
    } catch (const DbError&) {
        return Outcome::NotMade;
    }
    return Outcome::Upgraded;
}

bool addsColumn(const QString& table, const QString& column) {
    // Names are compared without regard to case, so the file's spelling and the server's
    // lower-case names match alike.
    return table.compare(QLatin1String("Setup"), Qt::CaseInsensitive) == 0 &&
           (column.compare(QLatin1String("Role"), Qt::CaseInsensitive) == 0 ||
            column.compare(QLatin1String("SeesSSN"), Qt::CaseInsensitive) == 0);
}

bool addsTable(const QString& table) {
    return table.compare(QLatin1String("ChangeLog"), Qt::CaseInsensitive) == 0 ||
           table.compare(QLatin1String("KeyRing"), Qt::CaseInsensitive) == 0 ||
           table.compare(QLatin1String("SsnPrefix"), Qt::CaseInsensitive) == 0;
}

} // namespace SchemaUpgrade
