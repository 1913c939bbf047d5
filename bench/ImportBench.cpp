/*
 * Times the program's CSV import against SQLite inserting the same stored rows. reportImport
 * writes a CSV of generated employees once. Each run then imports that file into a fresh database
 * through a Connection, timing the check and the write separately. It then reads back the rows the
 * import added to Employee, SsnPrefix and ChangeLog, and times raw prepared inserts of them into
 * another fresh database, once for all three tables and once for the employees alone. The medians
 * of the runs are printed with the ratios the benchmark expects.
 */
#include "ImportBench.h"

#include "Actions.h"

#include "store/Connection.h"
#include "store/DateText.h"
#include "store/Import.h"
#include "store/Schema.h"
#include "store/SealedSsn.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimeZone>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {

struct Person {
    QString id, ss, first, last, birth, hire, city, phone, status;
};

// Every field is derived from i. For i = 1 this gives IDNumber 500001, SS number 101-11-1001 and
// phone (217) 555-0001. Status is Retired when i is a multiple of 3, otherwise Active.
Person person(int i) {
    const QDate birth = QDate(1950, 1, 1).addDays(i % 15000);
    const QDate hire = QDate(2000, 1, 1).addDays(i % 8000);
    return {QString::number(500000 + i),
            QStringLiteral("%1-%2-%3").arg(100 + i % 800).arg(10 + i % 89).arg(1000 + i % 9000),
            QStringLiteral("First%1").arg(i),
            QStringLiteral("Last%1").arg(i),
            DateText::usForm(birth),
            DateText::usForm(hire),
            QStringLiteral("Springfield, IL"),
            QStringLiteral("(217) 555-%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
            i % 3 ? QStringLiteral("Active") : QStringLiteral("Retired")};
}

QString fresh(const QString& folder, const QString& name) {
    // The database is removed along with its -wal and -shm files, so no leftover journal from an
    // earlier run is applied to the new file.
    const QString path = folder + QLatin1Char('/') + name;
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    Schema::createDatabase(path, QStringLiteral("admin"), QStringLiteral("bench"), 1000);
    return path;
}

void sqliteCheck(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// One stored value with its SQLite type. Text and blobs keep their bytes in bytes, so they outlive
// the statement that read them.
struct Value {
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;
    std::string bytes;
};

// The rows one table gained, as stored, with the INSERT that writes them again.
struct TableRows {
    QByteArray insert;
    std::vector<std::vector<Value>> rows;
};

// Every row of a table whose rowid lies past `after`, read whole into memory.
TableRows storedRows(sqlite3* db, const QByteArray& table, qint64 after) {
    sqlite3_stmt* read = nullptr;
    // The table name is spliced into the SQL; the only callers pass the three fixed names from
    // importedRows.
    sqliteCheck(db, sqlite3_prepare_v2(db, "SELECT * FROM " + table + " WHERE rowid > ?", -1, &read,
                                       nullptr));
    sqlite3_bind_int64(read, 1, after);
    TableRows out;
    const int columns = sqlite3_column_count(read);
    QByteArrayList names;
    for (int c = 0; c < columns; ++c)
        names.append(sqlite3_column_name(read, c));
    // The INSERT names the columns in the order SELECT * returned them, with one placeholder each,
    // so each row's values bind by position.
    out.insert = "INSERT INTO " + table + " (" + names.join(", ") + ") VALUES (" +
                 QByteArrayList(columns, "?").join(", ") + ")";
    while (sqlite3_step(read) == SQLITE_ROW) {
        std::vector<Value> row(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            Value& v = row[size_t(c)];
            v.type = sqlite3_column_type(read, c);
            if (v.type == SQLITE_INTEGER)
                v.integer = sqlite3_column_int64(read, c);
            else if (v.type == SQLITE_FLOAT)
                v.real = sqlite3_column_double(read, c);
            else if (v.type != SQLITE_NULL)
                v.bytes.assign(static_cast<const char*>(sqlite3_column_blob(read, c)),
                               size_t(sqlite3_column_bytes(read, c)));
        }
        out.rows.push_back(std::move(row));
    }
    sqlite3_finalize(read);
    return out;
}

qint64 lastRowid(sqlite3* db, const QByteArray& table) {
    sqlite3_stmt* last = nullptr;
    // coalesce gives 0 for an empty table, so storedRows then takes every row.
    sqliteCheck(db, sqlite3_prepare_v2(db, "SELECT coalesce(max(rowid), 0) FROM " + table, -1,
                                       &last, nullptr));
    sqlite3_step(last);
    const qint64 rowid = sqlite3_column_int64(last, 0);
    sqlite3_finalize(last);
    return rowid;
}

sqlite3* openRaw(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    return db;
}

// What the import stored in the tables it writes: its employees, their SS number prefix rows
// and its change log rows; a fresh database's own rows are left out.
std::vector<TableRows> importedRows(const QString& imported, const QString& freshPath) {
    sqlite3* empty = openRaw(freshPath);
    sqlite3* db = openRaw(imported);
    std::vector<TableRows> tables;
    // Rows past the fresh database's last rowid are the import's own. This order also fixes the
    // positions reportImport reads: Employee first, then SsnPrefix, then ChangeLog.
    for (const QByteArray& table :
         {QByteArray("Employee"), QByteArray("SsnPrefix"), QByteArray("ChangeLog")})
        tables.push_back(storedRows(db, table, lastRowid(empty, table)));
    sqlite3_close(db);
    sqlite3_close(empty);
    return tables;
}

// The same rows inserted with one prepared statement a table in one transaction, the values
// already in memory, with the page cache the import works with.
double rawInsert(const QString& path, const std::vector<TableRows>& tables) {
    sqlite3* db = openRaw(path);
    // The cache size is set before the timer starts. The time covers BEGIN through COMMIT and
    // leaves out closing.
    sqliteCheck(db, sqlite3_exec(db, Import::kCacheSizePragma, nullptr, nullptr, nullptr));
    QElapsedTimer timer;
    timer.start();
    sqliteCheck(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    for (const TableRows& table : tables) {
        sqlite3_stmt* insert = nullptr;
        sqliteCheck(db, sqlite3_prepare_v2(db, table.insert.constData(), -1, &insert, nullptr));
        for (const std::vector<Value>& row : table.rows) {
            for (size_t c = 0; c < row.size(); ++c) {
                const Value& v = row[c];
                const int at = int(c) + 1;
                // SQLITE_STATIC is enough because tables outlives every step and reset here.
                if (v.type == SQLITE_INTEGER)
                    sqlite3_bind_int64(insert, at, v.integer);
                else if (v.type == SQLITE_FLOAT)
                    sqlite3_bind_double(insert, at, v.real);
                else if (v.type == SQLITE_TEXT)
                    sqlite3_bind_text(insert, at, v.bytes.data(), int(v.bytes.size()),
                                      SQLITE_STATIC);
                else if (v.type == SQLITE_BLOB)
                    sqlite3_bind_blob(insert, at, v.bytes.data(), int(v.bytes.size()),
                                      SQLITE_STATIC);
                else
                    sqlite3_bind_null(insert, at);
            }
            sqliteCheck(db, sqlite3_step(insert));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
    sqliteCheck(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return ms;
}

} // namespace

void reportImport(const QString& folder, int employees, int runs) {
    const QString csv = folder + QStringLiteral("/import.csv");
    {
        QFile file(csv);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the CSV file");
        QByteArray out("ID Number,SS Number,First Name,Last Name,Birthdate,Hire Date,City,Phone "
                       "1,Status\r\n");
        for (int i = 1; i <= employees; ++i) {
            const Person p = person(i);
            // The city holds a comma, so it is quoted; each line ends in CRLF.
            out += QStringLiteral("%1,%2,%3,%4,%5,%6,\"%7\",%8,%9\r\n")
                       .arg(p.id, p.ss, p.first, p.last, p.birth, p.hire, p.city, p.phone, p.status)
                       .toUtf8();
            // The buffer is written out every 256 KiB so the whole file never sits in memory.
            if (out.size() > 256 * 1024) {
                file.write(out);
                out.clear();
            }
        }
        file.write(out);
    }
    std::vector<double> checkMs, importMs, rawMs, rawEmployeesMs;
    std::vector<size_t> counts;
    for (int run = 0; run < runs; ++run) {
        const QString target = fresh(folder, QStringLiteral("import.DB"));
        {
            Connection connection(Connection::Mode::Implicit);
            connection.setDatabasePath(target);
            connection.open();
            // Written as the program writes: each number sealed with the key an
            // Administrator's log-in holds, each row in the change log under the account.
            connection.setSsnSight(SealedSsn::Sight{benchDataKey(), true});
            // The key and the recorder are set after opening and before the import, so its numbers
            // are sealed and its change log rows are recorded under admin.
            connection.setRecorder(ChangeLog::Recorder{QStringLiteral("admin"), [] {
                                                           return QDateTime::currentDateTimeUtc();
                                                       }});
            const Import::File file(csv, QDateTime::currentDateTime());
            Import::Options options;
            // The columns are mapped from the header titles written above.
            options.mapping = Import::mapColumns(options.kind, file.titles());
            QElapsedTimer timer;
            timer.start();
            const Import::Preview preview = file.check(connection, options, {});
            checkMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            // A preview with failures, or one that adds any number of rows other than employees,
            // throws, so only full imports are timed.
            if (preview.failing || preview.added != employees)
                throw std::runtime_error("the benchmark's CSV file does not pass its checks");
            timer.restart();
            file.write(connection, options, {});
            importMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            // Closed before the raw side opens the same file.
            connection.close();
        }
        // The same rows as the import stored them, inserted by SQLite: all of them, and the
        // employee rows alone.
        const QString empty = fresh(folder, QStringLiteral("raw.DB"));
        // The fresh raw.DB serves both as the cutoff for the import's own rows and as the target
        // of the first raw insert.
        const std::vector<TableRows> tables = importedRows(target, empty);
        // Cleared on each run, so the printed counts are those of the last run.
        counts.clear();
        for (const TableRows& table : tables)
            counts.push_back(table.rows.size());
        rawMs.push_back(rawInsert(empty, tables));
        // fresh removes and recreates raw.DB, so the employee-only insert also starts from a new
        // database.
        rawEmployeesMs.push_back(
            rawInsert(fresh(folder, QStringLiteral("raw.DB")), {tables.front()}));
    }
    for (const char* name : {"import.DB", "raw.DB", "import.csv"})
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(folder + QLatin1Char('/') + QLatin1String(name) + QLatin1String(suffix));
    const double check = median(checkMs);
    const double import = median(importMs);
    const double raw = median(rawMs);
    const double rawEmployees = median(rawEmployeesMs);
    // The import passes when it takes at most twice the raw time for all three tables. The check
    // passes when it takes no longer than the import.
    std::printf("\nImport of %d new employees from CSV: check %.0f ms, import %.0f ms. SQLite "
                "inserting the same rows in one transaction (%zu employees, %zu SS number prefix "
                "rows, %zu change log rows) %.0f ms; the employee rows alone %.0f ms. Import "
                "%.2f times SQLite (at most 2: %s), %.2f times the employee rows alone; check "
                "within the import: %s.\n",
                employees, check, import, counts.at(0), counts.at(1), counts.at(2), raw,
                rawEmployees, import / raw, import <= 2 * raw ? "yes" : "NO", import / rawEmployees,
                check <= import ? "yes" : "NO");
}
