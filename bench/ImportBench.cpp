#include "ImportBench.h"

#include "store/Connection.h"
#include "store/DateText.h"
#include "store/Import.h"
#include "store/Schema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimeZone>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {

struct Person {
    QString id, ss, first, last, birth, hire, city, phone, status;
};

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

// The rows the import writes (with the record number and the columns it derives), inserted
// with one prepared statement in one transaction.
double rawInsert(const QString& path, int employees) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    QElapsedTimer timer;
    timer.start();
    sqliteCheck(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    sqlite3_stmt* insert = nullptr;
    sqliteCheck(db, sqlite3_prepare_v2(
                        db,
                        "INSERT INTO Employee (RecordNum, IDNumber, SSNum, FirstName, LastName, "
                        "Birthdate, HireDate, City, Phone1, Status, ISOBirthdate, ISOHireDate, "
                        "Active, InActive, Retired, Deceased) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                        "?, ?, ?, ?, ?, ?, ?)",
                        -1, &insert, nullptr));
    const QDate today = QDate::currentDate();
    for (int i = 1; i <= employees; ++i) {
        const Person p = person(i);
        const QStringList texts = {p.id,
                                   p.ss,
                                   p.first,
                                   p.last,
                                   p.birth,
                                   p.hire,
                                   p.city,
                                   p.phone,
                                   p.status,
                                   DateText::usToIso(p.birth, today),
                                   DateText::usToIso(p.hire, today),
                                   p.status == QLatin1String("Active") ? p.status : QString(),
                                   QString(),
                                   p.status == QLatin1String("Retired") ? p.status : QString(),
                                   QString()};
        sqlite3_bind_int64(insert, 1, i);
        for (int c = 0; c < texts.size(); ++c) {
            const QByteArray utf8 = texts[c].toUtf8();
            if (utf8.isEmpty())
                sqlite3_bind_null(insert, c + 2);
            else
                sqlite3_bind_text(insert, c + 2, utf8.constData(), int(utf8.size()),
                                  SQLITE_TRANSIENT);
        }
        sqliteCheck(db, sqlite3_step(insert));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqliteCheck(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return ms;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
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
            out += QStringLiteral("%1,%2,%3,%4,%5,%6,\"%7\",%8,%9\r\n")
                       .arg(p.id, p.ss, p.first, p.last, p.birth, p.hire, p.city, p.phone, p.status)
                       .toUtf8();
            if (out.size() > 256 * 1024) {
                file.write(out);
                out.clear();
            }
        }
        file.write(out);
    }
    std::vector<double> checkMs, importMs, unloggedMs, rawMs;
    for (int run = 0; run < runs; ++run) {
        const QString target = fresh(folder, QStringLiteral("import.DB"));
        Connection connection(Connection::Mode::Implicit);
        connection.setDatabasePath(target);
        connection.open();
        // Written as the program writes: each row in the change log under the account.
        connection.setRecorder(ChangeLog::Recorder{QStringLiteral("admin"), [] {
                                                       return QDateTime::currentDateTimeUtc();
                                                   }});
        const Import::File file(csv, QDateTime::currentDateTime());
        Import::Options options;
        options.mapping = Import::mapColumns(options.kind, file.titles());
        QElapsedTimer timer;
        timer.start();
        const Import::Preview preview = file.check(connection, options, {});
        checkMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (preview.failing || preview.added != employees)
            throw std::runtime_error("the benchmark's CSV file does not pass its checks");
        timer.restart();
        file.write(connection, options, {});
        importMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        connection.close();
        // The same import with no account to record, so without its change log rows.
        Connection unlogged(Connection::Mode::Implicit);
        unlogged.setDatabasePath(fresh(folder, QStringLiteral("unlogged.DB")));
        unlogged.open();
        timer.restart();
        file.write(unlogged, options, {});
        unloggedMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        unlogged.close();
        rawMs.push_back(rawInsert(fresh(folder, QStringLiteral("raw.DB")), employees));
    }
    for (const char* name : {"import.DB", "unlogged.DB", "raw.DB", "import.csv"})
        QFile::remove(folder + QLatin1Char('/') + QLatin1String(name));
    const double check = median(checkMs);
    const double import = median(importMs);
    const double unlogged = median(unloggedMs);
    const double raw = median(rawMs);
    std::printf("\nImport of %d new employees from CSV: check %.0f ms, import %.0f ms (%.0f ms "
                "without its change log rows); SQLite inserting the same employee rows in one "
                "transaction %.0f ms. Import %.2f times SQLite, %.2f without the change log (at "
                "most 2: %s); check within the import: %s.\n",
                employees, check, import, unlogged, raw, import / raw, unlogged / raw,
                import <= 2 * raw ? "yes" : "NO", check <= import ? "yes" : "NO");
}
