/*
 * Creates a new database, either as a file or in a server's database, holding the tables, the
 * first Administrator, its key ring and a Timer row. It also copies an existing file into a
 * server's new tables. Each path runs inside one transaction and undoes itself on failure: a
 * claimed file is removed, and a server transaction is rolled back before the error is rethrown.
 * The import holds one read transaction on the file. For each table it asks the server which
 * columns it has, refuses any file column the server lacks, and inserts the rows in batches of
 * bound parameters.
 */
#include "store/Schema.h"

#include "store/SqliteStatement.h"

#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "store/PasswordHash.h"

#include "store/ServerLink.h"
#include "store/Settings.h"
#include "store/SqliteStatement.h"

#include <QFile>
#include <QStringList>
#include <sqlite3.h>

KeyRing::Fresh Schema::createDatabase(const QString& path, const QString& adminUser,
                                      const QString& adminPassword, int iterations) {
    // Zero or negative iterations mean the default cost. The same cost goes to the password hash
    // and to the key ring's wraps.
    const int cost = iterations > 0 ? iterations : PasswordHash::kDefaultIterations;
    const QString passwordForm = PasswordHash::hash(adminPassword, cost);
    // Claiming the name atomically means an existing database is never touched.
    QFile claim(path);
    // NewOnly makes open fail whenever the path exists, so the message can tell an existing file
    // apart from one that cannot be created.
    if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw DbError(QFile::exists(path)
                          ? QStringLiteral("%1 already exists; it was left as it is").arg(path)
                          : QStringLiteral("cannot create %1: %2").arg(path, claim.errorString()));
    // The empty file stays on disk as the claim on the name while the connection builds the tables
    // in it.
    claim.close();
    try {
        // Any throw from here on, the commit included, reaches the catch below.
        Connection connection(Connection::Mode::Explicit);
        connection.setDatabasePath(path);
        connection.open();
        connection.startTransaction();
        connection.check(sqlite3_exec(connection.handle(), kSql, nullptr, nullptr, nullptr));
        Dataset statement(connection, QStringLiteral("create"));
        statement.setSql(QStringLiteral("INSERT INTO Setup (UserID, RealName, JobTitle, UserName, "
                                        "UserPass, Role, SeesSSN) VALUES ('1', 'Administrator', "
                                        "'Administrator', :user, :pass, 'Administrator', 1)"));
        statement.setParam(QStringLiteral("user"), adminUser);
        statement.setParam(QStringLiteral("pass"), passwordForm);
        statement.execSql();
        // The ring is tied to the account by the rowid that the Setup INSERT just produced. It is
        // read on the same handle before any other insert can change it.
        KeyRing::Fresh ring =
            KeyRing::fresh(sqlite3_last_insert_rowid(connection.handle()), adminPassword, cost);
        statement.setSql(QStringLiteral(
            "INSERT INTO Timer (ShutoffTime, AutoShutoff) VALUES (1800000, 'True')"));
        statement.execSql();
        // The ring is stored before the commit, so the account and its wraps appear together or
        // not at all.
        KeyRing::store(connection, ring.rows);
        connection.commit();
        return ring;
    } catch (...) {
        // A failed creation leaves no file behind, so a retry can claim the name again; the
        // original error is then rethrown.
        QFile::remove(path);
        throw;
    }
}

namespace {

const char* const kTables[] = {"Employee",   "Dependent", "Disipline", "Attendance",
                               "Promotions", "EEOC",      "Setup",     "Timer"};

// Opens the server and starts the one transaction that creates the tables; refuses a database
// that has them.
void beginNewTables(ServerLink& link) {
    // Checks the server's catalogue for a setup table in the current schema, where names are lower
    // case. A count above zero refuses before BEGIN, so an existing database is not touched.
    link.connect();
    const ServerResult existing = link.exec(QByteArrayLiteral(
        "SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() "
        "AND table_name = 'setup'"));
    if (existing.value(0, 0).toLongLong() > 0)
        throw DbError(QStringLiteral("%1 holds Vardeen's tables already; it was left as it is")
                          .arg(link.describe()));
    // The schema script runs inside the transaction, so a failing statement in it leaves no tables
    // once the rollback runs.
    link.exec(QByteArrayLiteral("BEGIN"));
    link.execScript(Schema::kServerSql);
}

void rollback(ServerLink& link) {
    // Returns at once when no transaction is open, for example when connecting failed or the check
    // refused, since there is then nothing to undo.
    if (!link.inTransaction())
        return;
    // An error from ROLLBACK is swallowed, so the caller rethrows the error that caused the
    // rollback and not this one.
    try {
        link.exec(QByteArrayLiteral("ROLLBACK"));
    } catch (const DbError&) {
        // The transaction ended with the connection.
    }
}

// Maps an SQLite cell to a QVariant by its storage class: a 64-bit integer, a double, UTF-8 text
// or blob bytes. NULL, and any other type, gives an empty QVariant.
QVariant cellOf(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                              sqlite3_column_bytes(stmt, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                                   sqlite3_column_bytes(stmt, column)));
    default:
        return QVariant();
    }
}

// Copies one table's rows in the file's order, a few hundred per statement. keepRowIds gives each
// row the file's rowid as its rowkey, for a table whose rows are named by it elsewhere.
qint64 copyTable(sqlite3* file, ServerLink& link, const QString& table, bool keepRowIds = false) {
    // Identity columns are left out of what a file may fill. With keepRowIds, rowkey is added back
    // because the file's rowid is then written into it.
    const ServerResult shape =
        link.exec(QByteArrayLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                    "table_schema = current_schema() AND table_name = $1 AND "
                                    "is_identity = 'NO'"),
                  {table.toLower()});
    QStringList serverColumns;
    for (int r = 0; r < shape.rows(); ++r)
        serverColumns.append(shape.value(r, 0).toString());
    if (keepRowIds)
        serverColumns.append(QStringLiteral("rowkey"));
    // For Setup with keepRowIds this reads SELECT rowid AS rowkey, * FROM "Setup" ORDER BY rowid.
    // The rowid order keeps the copy in the file's order.
    const QByteArray select =
        QStringLiteral("SELECT %1* FROM \"%2\" ORDER BY rowid")
            .arg(keepRowIds ? QStringLiteral("rowid AS rowkey, ") : QString(), table)
            .toUtf8();
    SqliteStatement source;
    try {
        // A table the file lacks fails to prepare here, and the error is rethrown with the table's
        // name in it.
        source = SqliteStatement(file, select);
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("Table %1 of the file cannot be read: %2")
                          .arg(table, QString::fromUtf8(e.what())));
    }
    sqlite3_stmt* stmt = source.get();
    // The file's columns the server has, by name; a column the server lacks stops the import
    // rather than losing its values.
    QList<int> sources;
    QStringList names;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        // Names are lower-cased to match the server's catalogue. The position of each column is
        // kept so that values are read in the same order as the quoted names.
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c)).toLower();
        if (!serverColumns.contains(name))
            throw DbError(QStringLiteral("Table %1 of the file has a column the server's "
                                         "table lacks: %2")
                              .arg(table, name));
        sources.append(c);
        names.append(QLatin1Char('"') + name + QLatin1Char('"'));
    }
    // Each INSERT binds rows times columns parameters. For example 200 rows of a ten-column table
    // bind 2000.
    constexpr int kRowsPerInsert = 200;
    qint64 copied = 0;
    QVector<QVariant> values;
    int rows = 0;
    // Builds one multi-row INSERT from the buffered values. Placeholders are numbered across all
    // tuples in the same row order in which values were appended, so two rows of three columns
    // give VALUES ($1,$2,$3),($4,$5,$6). The buffer is then reset.
    auto flush = [&] {
        // An empty buffer sends nothing, so the final flush after an exact multiple of 200 rows
        // sends no empty INSERT.
        if (rows == 0)
            return;
        QStringList tuples;
        int n = 0;
        for (int r = 0; r < rows; ++r) {
            QStringList marks;
            for (int c = 0; c < sources.size(); ++c)
                marks.append(QStringLiteral("$%1").arg(++n));
            tuples.append(QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')'));
        }
        link.exec(QStringLiteral("INSERT INTO %1 (%2) %3VALUES %4")
                      .arg(table.toLower(), names.join(QLatin1Char(',')),
                           keepRowIds ? QStringLiteral("OVERRIDING SYSTEM VALUE ") : QString(),
                           tuples.join(QLatin1Char(',')))
                      .toUtf8(),
                  values);
        copied += rows;
        rows = 0;
        values.clear();
    };
    try {
        while (source.next()) {
            for (int c : sources)
                values.append(cellOf(stmt, c));
            if (++rows == kRowsPerInsert)
                flush();
        }
        // Sends the last, partial batch.
        flush();
        // Rows added later are numbered after the copied ones.
        if (keepRowIds)
            link.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'rowkey'), "
                                     "GREATEST(COALESCE(max(rowkey), 0), 1), max(rowkey) IS NOT "
                                     "NULL) FROM %1")
                          .arg(table.toLower())
                          .toUtf8());
    } catch (const DbError& e) {
        // A server error during the copy is rethrown with the table's name. The caller's catch
        // then rolls back every table copied so far.
        throw DbError(QStringLiteral("Table %1 was not imported: %2")
                          .arg(table, QString::fromUtf8(e.what())));
    }
    return copied;
}

} // namespace

KeyRing::Fresh Schema::createServerTables(const ServerSettings& server, const QString& adminUser,
                                          const QString& adminPassword, int iterations) {
    // As in createDatabase, a non-positive iterations means the default cost for both the hash and
    // the wraps.
    const int cost = iterations > 0 ? iterations : PasswordHash::kDefaultIterations;
    const QString passwordForm = PasswordHash::hash(adminPassword, cost);
    ServerLink link(server);
    try {
        beginNewTables(link);
        // RETURNING rowkey gives the new account's row number, which the fresh ring's wraps are
        // made for.
        const ServerResult admin = link.exec(
            QByteArrayLiteral("INSERT INTO setup (userid, realname, jobtitle, username, "
                              "userpass, role, seesssn) VALUES ('1', 'Administrator', "
                              "'Administrator', $1, $2, 'Administrator', 1) RETURNING rowkey"),
            {adminUser, passwordForm});
        KeyRing::Fresh ring = KeyRing::fresh(admin.value(0, 0).toLongLong(), adminPassword, cost);
        // Each row of the fresh ring becomes one keyring row inside the same transaction.
        for (const KeyRing::Row& row : ring.rows)
            link.exec(QByteArrayLiteral("INSERT INTO keyring (holder, salt, iterations, sealed) "
                                        "VALUES ($1, $2, $3, $4)"),
                      {row.holder, row.salt, row.iterations, row.sealed});
        link.exec(QByteArrayLiteral(
            "INSERT INTO timer (shutofftime, autoshutoff) VALUES (1800000, 'True')"));
        // COMMIT is the last step; before it, any failure rolls back the tables and the rows
        // alike.
        link.exec(QByteArrayLiteral("COMMIT"));
        return ring;
    } catch (...) {
        rollback(link);
        throw;
    }
}

qint64 Schema::importFile(const ServerSettings& server, const QString& path) {
    Connection file(Connection::Mode::Explicit);
    file.setDatabasePath(path);
    file.open();
    // One read transaction: the copy is of one moment of the file.
    file.startTransaction();
    ServerLink link(server);
    qint64 copied = 0;
    try {
        beginNewTables(link);
        // Tables are copied in kTables order, and only Setup keeps its rowids as rowkey.
        for (const char* table : kTables) {
            const QString name = QString::fromLatin1(table);
            // The key ring names the accounts by their rows.
            copied += copyTable(file.handle(), link, name, name == QLatin1String("Setup"));
        }
        // The SS numbers' key goes with them; a file from before it has none (its first
        // Administrator's log-in on the server makes one).
        SqliteStatement hasRing(file.handle(),
                                QByteArrayLiteral("SELECT 1 FROM sqlite_master WHERE type = "
                                                  "'table' AND name = 'KeyRing' COLLATE NOCASE"));
        // KeyRing, ChangeLog and SsnPrefix are copied only when the file has them, looked up in
        // sqlite_master without regard to case. The server's tables exist either way, since the
        // script made them.
        if (hasRing.next())
            copied += copyTable(file.handle(), link, QStringLiteral("KeyRing"));
        // The change log goes with the records it tells of; a file from before it has none.
        SqliteStatement hasLog(file.handle(),
                               QByteArrayLiteral("SELECT 1 FROM sqlite_master WHERE type = "
                                                 "'table' AND name = 'ChangeLog' COLLATE NOCASE"));
        if (hasLog.next())
            copied += copyTable(file.handle(), link, QStringLiteral("ChangeLog"));
        // The prefix hashes go with the sealed numbers they find; a file from before has none.
        SqliteStatement hasPrefixes(
            file.handle(), QByteArrayLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                             "AND name = 'SsnPrefix' COLLATE NOCASE"));
        if (hasPrefixes.next())
            copied += copyTable(file.handle(), link, QStringLiteral("SsnPrefix"));
        link.exec(QByteArrayLiteral("COMMIT"));
    } catch (...) {
        rollback(link);
        throw;
    }
    // The file was only read; this ends its read transaction after the server has committed.
    file.commit();
    // The count covers the rows of every table copied, the optional ones included.
    return copied;
}
