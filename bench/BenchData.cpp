/*
 * Creates the benchmark database. The demo generator fills it, then a long hash-chained change log
 * is appended with raw SQLite in a single transaction. Finally the KeyRing rows whose Holder is
 * not 0 are deleted, so plain runs read numbers unsealed. createBenchDatabase is the entry point;
 * check and bindText support the raw inserts.
 */
#include "BenchData.h"

#include "store/ChangeChain.h"

#include <QDate>
#include <QTimeZone>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// SQLITE_DONE and SQLITE_ROW count as success too, so step results pass through the same check.
void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void bindText(sqlite3_stmt* statement, int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // this function returns.
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Rows as the program writes them: last names changed, employee after employee.
void addChangeLog(const QString& path, int rows, int employees) {
    sqlite3* db = nullptr;
    check(db, sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr));
    sqlite3_stmt* insert = nullptr;
    try {
        check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        check(db, sqlite3_prepare_v2(
                      db,
                      "INSERT INTO ChangeLog (Seq, At, UserName, Action, TableName, RecordKey, "
                      "IDNumber, Field, Before, After, PreviousHash, Hash) VALUES "
                      "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      -1, &insert, nullptr));
        ChangeRow row;
        row.user = QStringLiteral("admin");
        row.action = QStringLiteral("changed");
        row.table = QStringLiteral("Employee");
        row.field = QStringLiteral("LastName");
        row.previousHash = ChangeChain::startHash();
        const QDateTime start(QDate(2020, 1, 1), QTime(8, 0), QTimeZone::utc());
        // Row i belongs to employee (i - 1) % employees + 1 and is stamped i minutes after the
        // start. With 100000 employees, row 100001 wraps back to employee 1.
        for (int i = 1; i <= rows; ++i) {
            const int employee = (i - 1) % employees + 1;
            row.seq = i;
            row.at = start.addSecs(i * 60).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
            row.recordKey = QString::number(employee);
            row.idNumber = QString::number(100000 + employee);
            row.before = QStringLiteral("Last%1").arg(employee);
            row.after = QStringLiteral("Last%1").arg(employee);
            // The hash is taken over the row with its previousHash already set, then carried into
            // the next row's previousHash. Rows must therefore be written in seq order.
            row.hash = ChangeChain::hashOf(row);
            // The order follows the INSERT's columns after Seq and binds parameters 2 to 12.
            const QString fields[] = {row.at,
                                      row.user,
                                      row.action,
                                      row.table,
                                      row.recordKey,
                                      row.idNumber,
                                      row.field,
                                      row.before.toString(),
                                      row.after.toString(),
                                      row.previousHash,
                                      row.hash};
            sqlite3_bind_int64(insert, 1, row.seq);
            for (int f = 0; f < 11; ++f)
                bindText(insert, f + 2, fields[f]);
            check(db, sqlite3_step(insert));
            sqlite3_reset(insert);
            row.previousHash = row.hash;
        }
        sqlite3_finalize(insert);
        check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    } catch (...) {
        // sqlite3_finalize accepts a null statement, so this also works when prepare failed. The
        // connection is closed before rethrowing.
        sqlite3_finalize(insert);
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

} // namespace

void createBenchDatabase(const QString& path, const BenchSize& size) {
    createDemoDatabase(path, size, QDate::currentDate(), QStringLiteral("admin"),
                       QStringLiteral("walnut784"));
    // The change log is skipped when there are no employees, since row i would have no employee to
    // belong to.
    if (size.employees > 0 && size.changeLogRows > 0)
        addChangeLog(path, size.changeLogRows, size.employees);
    // The plain runs read numbers as they were stored before sealing: the account holds no key,
    // so its log-in seals nothing. The sealed copy gets a key of its own (see main.cpp).
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        // The handle is closed even when opening failed, since sqlite3_open_v2 can still allocate
        // one.
        sqlite3_close(db);
        throw std::runtime_error("cannot open the benchmark database");
    }
    const int rc =
        sqlite3_exec(db, "DELETE FROM KeyRing WHERE Holder <> 0", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("cannot drop the account's key");
}
