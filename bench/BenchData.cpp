#include "BenchData.h"

#include "eeo/EeoClasses.h"
#include "store/Schema.h"

#include <QByteArray>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace {

class Statement {
public:
    Statement(sqlite3* db, const char* sql)
        : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& text(int index, const QByteArray& value) {
        sqlite3_bind_text(m_stmt, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& integer(int index, qint64 value) {
        sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    Statement& real(int index, double value) {
        sqlite3_bind_double(m_stmt, index, value);
        return *this;
    }
    void run() {
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        sqlite3_reset(m_stmt);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "SQL failed";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// printf into a QByteArray, for the short texts of the generated rows.
template <typename... Args> QByteArray format(const char* pattern, Args... args) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, pattern, args...);
    return QByteArray(buffer, std::clamp(n, 0, int(sizeof buffer) - 1));
}

QByteArray number(qint64 n) {
    return QByteArray::number(n);
}

// "mm/dd/yyyy" and "yyyy-mm-dd" of a date spread by n.
QByteArray usDate(int n, int firstYear) {
    return format("%02d/%02d/%04d", n % 12 + 1, n % 28 + 1, firstYear + n % 40);
}
QByteArray isoDate(int n, int firstYear) {
    return format("%04d-%02d-%02d", firstYear + n % 40, n % 12 + 1, n % 28 + 1);
}

void addEmployees(sqlite3* db, const BenchSize& size) {
    Statement employee(
        db, "INSERT INTO Employee (RecordNum, IDNumber, SSNum, FirstName, MiddleName, LastName, "
            "Suffix, Title, Birthdate, ISOBirthdate, HireDate, ISOHireDate, TermReason, Address1, "
            "Address2, City, State, ZipCode, Email, Phone1, Phone2, Status, Active, Payroll, "
            "SecurityLevel) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?)");
    Statement contact(db, "INSERT INTO Dependent (IDQuery, IsEmergencyContact, ContactFName, "
                          "FullName, Married, ContactLName, ContactRelationship, "
                          "ContactBirthday, ContactPhone, ContactAge, ISOContactBirthday, "
                          "Dependent, ContactAddress) VALUES (?, ?, ?, ?, 'NO', ?, ?, ?, ?, ?, "
                          "?, ?, ?)");
    Statement violation(db, "INSERT INTO Disipline (IDNumber, Name, DisiplineDate, Points, "
                            "Reason) VALUES (?, ?, ?, ?, ?)");
    Statement absence(db, "INSERT INTO Attendance (EmployeeID, StartDate, EndDate, Reason, "
                          "QueryID) VALUES (?, ?, ?, ?, ?)");
    Statement promotion(db, "INSERT INTO Promotions (EmployeeID, Date, Type, Detail, QueryID) "
                            "VALUES (?, ?, ?, ?, ?)");
    Statement eeo(db, "INSERT INTO EEOC (IDNumber, QueryID, Counter, Active, Categories, Sex, "
                      "Race, Male, Female) VALUES (?, ?, ?, 'Active', ?, ?, ?, ?, ?)");
    const QByteArray payrolls[] = {"Hourly", "Salaried", "Union", "Commission"};
    const QByteArray promotionTypes[] = {"NEW HIRE", "PROMOTION", "TRANSFER", "DEMOTION"};
    QList<QByteArray> categories;
    for (const QString& text : EeoClasses::categoryTexts())
        categories.append(text.toUtf8());
    QList<QByteArray> races;
    for (const QString& text : EeoClasses::raceTexts())
        races.append(text.toUtf8());
    const QByteArray noRace = EeoClasses::noRace().toUtf8();
    qint64 absenceKey = 0;
    qint64 promotionKey = 0;
    for (int i = 1; i <= size.employees; ++i) {
        const QByteArray id = number(100000 + i);
        const QByteArray first = "First" + number(i);
        const QByteArray last = "Last" + number(i);
        employee.integer(1, i)
            .text(2, id)
            .text(3, format("%03d-%02d-%04d", i % 1000, i % 100, i % 10000))
            .text(4, first)
            .text(5, "M")
            .text(6, last)
            .text(7, i % 10 == 0 ? QByteArray("Jr") : QByteArray())
            .text(8, "Production Associate " + number(i % 50))
            .text(9, usDate(i, 1950))
            .text(10, isoDate(i, 1950))
            .text(11, usDate(i, 1985))
            .text(12, isoDate(i, 1985))
            .text(13, QByteArray())
            .text(14, number(i % 9000 + 100) + " Main Street")
            .text(15, "Apartment " + number(i % 300))
            .text(16, "Springfield")
            .text(17, "IA")
            .text(18, number(50000 + i % 999))
            .text(19, first.toLower() + "." + last.toLower() + "@example.com")
            .text(20, format("(515) 555-%04d", i % 10000))
            .text(21, format("(319) 555-%04d", (i * 7) % 10000))
            .text(22, "Active")
            .text(23, "Active")
            .text(24, payrolls[i % 4])
            .text(25, number(i % 5 + 1))
            .run();
        for (int c = 0; c < size.contactsPerEmployee; ++c) {
            const QByteArray name = "Contact" + number(c);
            contact.text(1, id)
                .text(2, c == 0 ? QByteArray("YES") : QByteArray("NO"))
                .text(3, name)
                .text(4, name + " " + last)
                .text(5, last)
                .text(6, c == 0 ? QByteArray("Spouse") : QByteArray("Child"))
                .text(7, usDate(i + c, 1960))
                .text(8, format("(515) 555-%04d", (i + c) % 10000))
                .text(9, number(20 + c))
                .text(10, isoDate(i + c, 1960))
                .text(11, c == 0 ? QByteArray("NO") : QByteArray("YES"))
                .text(12, number(i % 9000 + 100) + " Main Street")
                .run();
        }
        for (int v = 0; v < size.violationsPerEmployee; ++v)
            violation.text(1, id)
                .text(2, first + " " + last)
                .text(3, isoDate(i + v, 2015))
                .real(4, 0.5 + v % 4)
                .text(5, "Late arrival")
                .run();
        for (int a = 0; a < size.absencesPerEmployee; ++a)
            absence.text(1, id)
                .text(2, isoDate(i + a, 2018))
                .text(3, isoDate(i + a + 1, 2018))
                .text(4, "Sick")
                .integer(5, ++absenceKey)
                .run();
        for (int p = 0; p < size.promotionsPerEmployee; ++p)
            promotion.text(1, id)
                .text(2, isoDate(i + p, 1990))
                .text(3, promotionTypes[(i + p) % 4])
                .text(4, "Production Associate " + number((i + p) % 50))
                .integer(5, ++promotionKey)
                .run();
        if (size.eeoRecords) {
            const bool male = i % 2 == 0;
            const QByteArray& race = races[i % races.size()];
            eeo.text(1, id)
                .text(2, id)
                .integer(3, 100000 + i)
                .text(4, categories[i % categories.size()])
                .text(5, male ? QByteArray("Male") : QByteArray("Female"))
                .text(6, race)
                .text(7, male ? race : noRace)
                .text(8, male ? noRace : race)
                .run();
        }
    }
}

} // namespace

void createBenchDatabase(const QString& path, const BenchSize& size) {
    Schema::createDatabase(path, QStringLiteral("admin"), QStringLiteral("walnut784"));
    if (size.employees <= 0)
        return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open the benchmark database");
    }
    try {
        exec(db, "BEGIN");
        addEmployees(db, size);
        exec(db, "COMMIT");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}
