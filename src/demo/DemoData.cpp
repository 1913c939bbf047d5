/*
 * Fills a freshly created database with repeatable sample rows. createDemoDatabase creates the
 * schema file, opens it, and drives a Generator that writes the employees one by one inside a
 * single transaction. Generator owns one prepared insert per table and one Random stream.
 * addEmployee writes the Employee row, then calls addContacts and addHistory and writes the
 * violations, absences and the EEOC row, so every value depends on how many draws came before it.
 * The fixed tables below supply the names, places, jobs and reasons. Any failure after creation
 * closes the connection, deletes the file and rethrows.
 */
#include "demo/DemoData.h"

#include "eeo/EeoClasses.h"
#include "store/DbError.h"
#include "store/Schema.h"
#include "store/SqliteStatement.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sqlite3.h>

namespace {

// Runs a statement that returns no rows. Any SQLite failure becomes a DbError carrying
// sqlite3_errmsg, which the caller's catch then turns into removing the file.
void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
}

// A small generator of its own, so the same seed gives the same rows on every platform.
class Random {
public:
    // Advances a 64-bit linear congruential state, where unsigned overflow wraps. It keeps the
    // bits from 33 up, 31 bits in all, so the value fits an int before the modulo. An n of zero or
    // less counts as 1 and always gives 0; below(100) gives 0 to 99.
    int below(int n) {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((m_state >> 33) % quint64(std::max(n, 1)));
    }
    // Comes out true in about percent draws out of 100. chance(0) is never true and chance(100)
    // always is, since below(100) is at most 99.
    bool chance(int percent) { return below(100) < percent; }
    // Picks one element of a fixed array and consumes one draw. The size comes from the array's
    // type, so only real arrays are accepted, not pointers.
    template <typename T, std::size_t N> const T& pick(const T (&items)[N]) {
        return items[below(int(N))];
    }

private:
    // Fixed starting state: every generator starts the same stream, which is what makes runs
    // repeatable.
    quint64 m_state = 20240601;
};

template <typename... Args> QByteArray format(const char* pattern, Args... args) {
    char buffer[96];
    // snprintf returns the length the full text would need, which can exceed the 95 characters it
    // actually wrote, or is negative on error. Clamping keeps the byte array within what is really
    // in the buffer: a 120-character result keeps 95, and an error gives an empty array.
    const int n = std::snprintf(buffer, sizeof buffer, pattern, args...);
    return QByteArray(buffer, std::clamp(n, 0, int(sizeof buffer) - 1));
}

// US form, month/day/year with zero padding, e.g. month 3, day 5, year 1999 gives 03/05/1999. An
// invalid date, such as a missing end date, gives an empty byte array.
QByteArray us(const QDate& date) {
    return date.isValid() ? format("%02d/%02d/%04d", date.month(), date.day(), date.year())
                          : QByteArray();
}
// Sortable ISO form of the same date, e.g. 1999-03-05, also empty for an invalid date. Rows store
// both forms side by side.
QByteArray iso(const QDate& date) {
    return date.isValid() ? format("%04d-%02d-%02d", date.year(), date.month(), date.day())
                          : QByteArray();
}

// Counts completed years as the difference of the years, less one when the anniversary has not yet
// come in the end year. From 15 June to 14 June 24 years later gives 23. The result is negative
// when to precedes from.
int wholeYears(const QDate& from, const QDate& to) {
    int years = to.year() - from.year();
    if (to.month() < from.month() || (to.month() == from.month() && to.day() < from.day()))
        --years;
    return years;
}

const char* const kMaleNames[] = {
    "James",   "Robert",  "Michael", "William", "David",  "Richard", "Joseph", "Thomas",
    "Charles", "Daniel",  "Matthew", "Anthony", "Mark",   "Steven",  "Paul",   "Andrew",
    "Joshua",  "Kenneth", "Kevin",   "Brian",   "George", "Timothy", "Ronald", "Jason",
    "Edward",  "Jeffrey", "Ryan",    "Jacob",   "Gary",   "Luis",    "Carlos", "Wei",
    "Jamal",   "Marcus",  "Hiroshi", "Tyrone",  "Ethan",  "Noah",    "Diego",  "Samuel"};
const char* const kFemaleNames[] = {
    "Mary",     "Patricia", "Jennifer", "Linda",    "Elizabeth", "Barbara", "Susan",    "Jessica",
    "Sarah",    "Karen",    "Lisa",     "Nancy",    "Betty",     "Sandra",  "Margaret", "Ashley",
    "Kimberly", "Emily",    "Donna",    "Michelle", "Carol",     "Amanda",  "Melissa",  "Deborah",
    "Laura",    "Rebecca",  "Sharon",   "Cynthia",  "Maria",     "Rosa",    "Mei",      "Aisha",
    "Keisha",   "Yuki",     "Olivia",   "Emma",     "Sofia",     "Grace",   "Chloe",    "Hannah"};
const char* const kLastNames[] = {
    "Smith",    "Johnson",   "Williams", "Brown",     "Jones",    "Garcia",   "Miller",
    "Davis",    "Rodriguez", "Martinez", "Hernandez", "Lopez",    "Gonzalez", "Wilson",
    "Anderson", "Thomas",    "Taylor",   "Moore",     "Jackson",  "Martin",   "Lee",
    "Perez",    "Thompson",  "White",    "Harris",    "Sanchez",  "Clark",    "Ramirez",
    "Lewis",    "Robinson",  "Walker",   "Young",     "Allen",    "King",     "Wright",
    "Scott",    "Torres",    "Nguyen",   "Hill",      "Flores",   "Green",    "Adams",
    "Nelson",   "Baker",     "Hall",     "Rivera",    "Campbell", "Mitchell", "Carter",
    "Roberts",  "Kowalski",  "Olsen",    "Schmidt",   "Nakamura", "Chen",     "Okafor",
    "Larsen",   "Novak",     "Fischer",  "Murphy",    "Sullivan", "O'Brien",  "Bergstrom",
    "Kim"};
const char* const kStreets[] = {
    "Main Street",        "Oak Avenue",       "Maple Drive",       "Cedar Lane",
    "Elm Street",         "Park Avenue",      "Washington Street", "Lincoln Road",
    "Prairie View Drive", "River Road",       "Hillcrest Court",   "Sunset Boulevard",
    "Walnut Street",      "Jefferson Avenue", "Meadow Lane",       "Grand Avenue"};
// A place to live. zip is a base to which up to 7 is added per employee, and areaCode is used for
// every phone of that employee and of the employee's contacts.
struct City {
    const char* name;
    const char* state;
    int zip;
    int areaCode;
};
const City kCities[] = {{"Des Moines", "IA", 50310, 515},     {"Ames", "IA", 50010, 515},
                        {"Ankeny", "IA", 50023, 515},         {"Cedar Rapids", "IA", 52402, 319},
                        {"Iowa City", "IA", 52240, 319},      {"Waterloo", "IA", 50701, 319},
                        {"Davenport", "IA", 52803, 563},      {"Omaha", "NE", 68104, 402},
                        {"Council Bluffs", "IA", 51501, 712}, {"Rochester", "MN", 55901, 507}};
// Job titles with their EEO-1 category (by position in EeoClasses::categoryTexts()).
struct Job {
    const char* title;
    int category;
};
// The first 18 employees take these titles in order, so every category from 0 to 9 appears even in
// a small sample; later employees pick one at random. category also decides the payroll kind and
// the EEOC category.
const Job kJobs[] = {{"Plant Manager", 0},
                     {"Shift Supervisor", 1},
                     {"Accountant", 2},
                     {"Maintenance Technician", 3},
                     {"Sales Representative", 4},
                     {"Office Assistant", 5},
                     {"Electrician", 6},
                     {"Machine Operator", 7},
                     {"Warehouse Laborer", 8},
                     {"Custodian", 9},
                     {"Production Associate", 7},
                     {"Forklift Operator", 7},
                     {"Payroll Clerk", 5},
                     {"Quality Inspector", 3},
                     {"Welder", 6},
                     {"Human Resources Specialist", 2},
                     {"Cafeteria Attendant", 9},
                     {"Shipping Clerk", 5}};
const char* const kViolations[] = {"Tardy",
                                   "Left early without notice",
                                   "No call, no show",
                                   "Safety rule violation",
                                   "Failure to clock in",
                                   "Extended break",
                                   "Unexcused absence",
                                   "Improper use of equipment"};
// Repeated values weight the pick: 0.5 and 1.0 each come up two times in nine.
const double kPoints[] = {0.25, 0.5, 0.5, 0.75, 1.0, 1.0, 1.5, 2.0, 3.0};
const char* const kAbsences[] = {"Sick",      "Family emergency", "Medical appointment",
                                 "Vacation",  "Personal day",     "Bereavement",
                                 "Jury duty", "FMLA leave"};
const char* const kTermReasons[] = {"Resigned",   "Relocated",    "Laid off",
                                    "Attendance", "Better offer", "Returned to school"};
// PROMOTION is listed twice, so about a third of the later history entries are promotions.
// addHistory compares these exact texts to choose the detail line.
const char* const kChangeTypes[] = {"PROMOTION", "TRANSFER", "LATTERAL CHANGE",
                                    "PROMOTION", "DEMOTION", "OTHER"};
const char* const kShifts[] = {"first shift", "second shift", "third shift", "Ames plant",
                               "Cedar Rapids warehouse"};
// Phone mask with no digits, written where there is no second phone.
const char* const kBlankPhone = "(   )    -    ";

// Status by position: the first five hires show every status, the most recent tenth is
// active, the rest mostly so.
const char* statusOf(int i, int employees, Random& random) {
    static const char* const firsts[] = {"Retired", "Deceased", "InActive", "PartTime", "Active"};
    // i is 1-based. The first five employees, the oldest hires, take Retired, Deceased, InActive,
    // PartTime and Active in that order, whatever the total.
    if (i <= 5)
        return firsts[i - 1];
    // The newest tenth is Active: with 250 employees, 250 - 25 = 225, so employees 226 to 250. No
    // random value is drawn here or above, so only the employees in between consume a draw for
    // their status.
    if (i > employees - employees / 10)
        return "Active";
    // Weights out of 100: 70 Active, 8 PartTime, 10 InActive, 8 Retired and 4 Deceased.
    const int roll = random.below(100);
    return roll < 70   ? "Active"
           : roll < 78 ? "PartTime"
           : roll < 88 ? "InActive"
           : roll < 96 ? "Retired"
                       : "Deceased";
}

// Each addEmployee call writes one employee and all related rows. The statements are prepared once
// in the constructor and rerun with new bindings for each row.
class Generator {
public:
    Generator(sqlite3* db, const DemoSize& size, const QDate& today)
        : m_size(size)
        , m_today(today)
        , m_employee(db, "INSERT INTO Employee (RecordNum, IDNumber, SSNum, FirstName, "
                         "MiddleName, LastName, Suffix, Title, Birthdate, ISOBirthdate, HireDate, "
                         "ISOHireDate, TermDate, ISOTermDate, TermReason, Address1, Address2, "
                         "City, State, ZipCode, Email, Phone1, Phone2, Status, Active, InActive, "
                         "Retired, Deceased, DeathDate, ISODeathDate, Payroll, SecurityLevel) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
                         "?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, "
                         "?29, ?30, ?31, ?32)")
        , m_contact(db, "INSERT INTO Dependent (IDQuery, IsEmergencyContact, ContactFName, "
                        "FullName, Married, ContactLName, ContactRelationship, ContactBirthday, "
                        "ContactPhone, ContactPhone2, ContactAge, ISOContactBirthday, Dependent, "
                        "ContactAddress) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
                        "?12, ?13, ?14)")
        , m_violation(db, "INSERT INTO Disipline (IDNumber, Name, DisiplineDate, Points, "
                          "Reason) VALUES (?1, ?2, ?3, ?4, ?5)")
        , m_absence(db, "INSERT INTO Attendance (EmployeeID, StartDate, EndDate, Reason, "
                        "QueryID) VALUES (?1, ?2, ?3, ?4, ?5)")
        , m_promotion(db, "INSERT INTO Promotions (EmployeeID, Date, Type, Detail, QueryID) "
                          "VALUES (?1, ?2, ?3, ?4, ?5)")
        , m_eeo(db, "INSERT INTO EEOC (IDNumber, QueryID, Counter, Active, Categories, Sex, "
                    "Race, Male, Female) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)") {
        // The EEOC text lists are converted to UTF-8 once here, so that each EEOC row can bind
        // them by index.
        for (const QString& text : EeoClasses::categoryTexts())
            m_categories.append(text.toUtf8());
        for (const QString& text : EeoClasses::raceTexts())
            m_races.append(text.toUtf8());
        m_noRace = EeoClasses::noRace().toUtf8();
    }

    void addEmployee(int i);

private:
    int count(int perEmployee) {
        // With exactCounts this is the configured number; otherwise it is uniform from 0 to twice
        // that number. For example, 2 gives 0 to 4 with an average of 2, and 0 always gives 0.
        return m_size.exactCounts ? perEmployee : m_random.below(2 * perEmployee + 1);
    }
    QDate dayBetween(const QDate& first, const QDate& last) {
        // Both ends are included. When last precedes first, the span is 0 and first is returned.
        // The span is capped at 2^30 days so it fits below()'s int argument. For example, the 1st
        // to the 10th gives span 9 and below(10), so a day from the 1st to the 10th.
        const qint64 span = std::max<qint64>(first.daysTo(last), 0);
        return first.addDays(m_random.below(int(std::min<qint64>(span, 1 << 30)) + 1));
    }
    QByteArray phone(int areaCode) {
        // Every phone uses the 555 exchange and four random digits, e.g. area code 515 gives (515)
        // 555-0042.
        return format("(%03d) 555-%04d", areaCode, m_random.below(10000));
    }
    void addContacts(const QByteArray& id, const QByteArray& last, const QDate& birth,
                     const QByteArray& address, int areaCode, bool male);
    void addHistory(const QByteArray& id, const QDate& hired, const QDate& until, int job);

    DemoSize m_size;
    QDate m_today;
    Random m_random;
    SqliteStatement m_employee;
    SqliteStatement m_contact;
    SqliteStatement m_violation;
    SqliteStatement m_absence;
    SqliteStatement m_promotion;
    SqliteStatement m_eeo;
    QList<QByteArray> m_categories;
    QList<QByteArray> m_races;
    QByteArray m_noRace;
    // Running keys across all employees for Attendance.QueryID and Promotions.QueryID. They start
    // at 1 because they are incremented before use.
    qint64 m_absenceKey = 0;
    qint64 m_promotionKey = 0;
};

// Random draws happen in a fixed order from here down. Inserting, removing or reordering any draw
// changes every later row, for this employee and for all that follow.
void Generator::addEmployee(int i) {
    const int employees = m_size.employees;
    // IDNumber is 100000 + i, so employee 7 gets 100007; the EEOC Counter uses the same number.
    const QByteArray id = QByteArray::number(100000 + i);
    // Sex is drawn even with numberedNames, which keeps the stream of draws the same under either
    // kind of naming.
    const bool male = m_random.chance(50);
    const QByteArray first = m_size.numberedNames ? "First" + QByteArray::number(i)
                             : male               ? QByteArray(m_random.pick(kMaleNames))
                                                  : QByteArray(m_random.pick(kFemaleNames));
    const QByteArray last = m_size.numberedNames ? "Last" + QByteArray::number(i)
                                                 : QByteArray(m_random.pick(kLastNames));
    // One random capital letter from A to Z.
    const QByteArray middle(1, char('A' + m_random.below(26)));
    const QByteArray suffix =
        m_random.chance(5) ? QByteArray(m_random.chance(60) ? "Jr" : "Sr") : QByteArray();

    // Hired in the order of their numbers over 35 years up to last week; the newest within
    // the last year.
    const QDate firstHire = m_today.addYears(-35);
    const qint64 span = firstHire.daysTo(m_today.addDays(-7));
    // Hires are spread evenly over the span by position, less up to 19 days. With 250 employees,
    // employee 125 lands about halfway through the 35 years, and employee 250 lands between 7 and
    // 26 days ago.
    const QDate hired = firstHire.addDays(span * i / std::max(employees, 1) - m_random.below(20));
    // Age at hire is 19 to 46 whole years plus up to 364 days.
    const QDate born = hired.addYears(-(19 + m_random.below(28))).addDays(-m_random.below(365));
    const char* status = statusOf(i, employees, m_random);
    const QByteArray statusText(status);
    QDate ended;
    QByteArray termReason;
    QDate died;
    if (statusText == "InActive") {
        // The end date is some day from three months after the hire up to yesterday.
        ended = dayBetween(hired.addMonths(3), m_today.addDays(-1));
        termReason = m_random.pick(kTermReasons);
    } else if (statusText == "Retired") {
        // Retirement falls at age 62 to 65 but no later than 30 days ago. It is then pushed to at
        // least 5 years after the hire and finally capped at yesterday. For example, someone hired
        // 30 years ago who turned 63 ten years ago retires on that birthday.
        ended = std::max(hired.addYears(5),
                         std::min(born.addYears(62 + m_random.below(4)), m_today.addDays(-30)));
        ended = std::min(ended, m_today.addDays(-1));
        termReason = "Retirement";
    } else if (statusText == "Deceased") {
        // The death date doubles as the end date, so until below and the TermDate columns use it.
        died = dayBetween(hired.addMonths(6), m_today.addDays(-1));
        ended = died;
        termReason = "Deceased";
    }
    const City& city = m_random.pick(kCities);
    const QByteArray address =
        QByteArray::number(100 + m_random.below(9800)) + " " + m_random.pick(kStreets);
    // Employees 1 to 18 take job i - 1 without a draw; later employees draw one of the 18.
    const int job = i <= int(std::size(kJobs)) ? i - 1 : m_random.below(int(std::size(kJobs)));
    // Managers and professionals are salaried, sales on commission, the rest hourly or union;
    // the first hires have one job each, so even a small sample shows every kind.
    const int category = kJobs[job].category;
    // Among the first ten, odd-numbered employees are union so that both kinds show; after that
    // the chance is 45 in 100, drawn even for salaried employees. Only categories other than 0 to
    // 2 and 4 use it. Employee 7, an Electrician in category 6, is Union; employee 4, a
    // Maintenance Technician, is Hourly.
    const bool inUnion = i <= 10 ? i % 2 == 1 : m_random.chance(45);
    const char* payroll = category <= 2   ? "Salaried"
                          : category == 4 ? "Commission"
                          : inUnion       ? "Union"
                                          : "Hourly";
    // Fills a status column only when it matches the status. A Retired employee gets Retired in
    // the Retired column and leaves Active, InActive and Deceased empty; PartTime fills none of
    // the four.
    const auto flag = [&](const char* name) {
        return statusText == name ? statusText : QByteArray();
    };
    // Parameters bind in the order of the INSERT's ?1 to ?32. In a chained call the object is
    // evaluated before its arguments, so draws made in one binding come before those in the next.
    m_employee.integer(1, i)
        .text(2, id)
        .text(3, format("9%02d-%02d-%04d", m_random.below(100), 1 + m_random.below(99),
                        1 + m_random.below(9999)))
        .text(4, first)
        .text(5, middle)
        .text(6, last)
        .text(7, suffix)
        .text(8, kJobs[job].title)
        .text(9, us(born))
        .text(10, iso(born))
        .text(11, us(hired))
        .text(12, iso(hired))
        .text(13, us(ended))
        .text(14, iso(ended))
        .text(15, termReason)
        .text(16, address)
        .text(17, m_random.chance(20) ? "Apt " + QByteArray::number(1 + m_random.below(40))
                                      : QByteArray())
        .text(18, city.name)
        .text(19, city.state)
        .text(20, QByteArray::number(city.zip + m_random.below(8)))
        .text(21, (first + "." + last).toLower().replace('\'', "") + "@example.com")
        .text(22, phone(city.areaCode))
        .text(23, m_random.chance(40) ? phone(city.areaCode) : QByteArray(kBlankPhone))
        .text(24, statusText)
        .text(25, flag("Active"))
        .text(26, flag("InActive"))
        .text(27, flag("Retired"))
        .text(28, flag("Deceased"))
        .text(29, us(died))
        .text(30, iso(died))
        .text(31, payroll)
        .text(32, QByteArray::number(1 + m_random.below(5)))
        .run();

    // Contacts receive the employee's address as one line, e.g. 123 Oak Avenue, Ames, IA, together
    // with the city's area code.
    addContacts(id, last, born, address + ", " + city.name + ", " + city.state, city.areaCode,
                male);
    // Events are dated up to the end date for those who left, and up to today for everyone else.
    const QDate until = ended.isValid() ? ended : m_today;
    const QByteArray name = first + " " + last;
    const int violations = count(m_size.violationsPerEmployee);
    // Violations fall in the six years before until but never before the hire date. Someone hired
    // two years ago gets dates across those two years only.
    for (int v = 0; v < violations; ++v)
        m_violation.text(1, id)
            .text(2, name)
            .text(3, iso(dayBetween(std::max(hired, until.addYears(-6)), until)))
            .real(4, m_random.pick(kPoints))
            .text(5, m_random.pick(kViolations))
            .run();
    const int absences = count(m_size.absencesPerEmployee);
    for (int a = 0; a < absences; ++a) {
        // Absences start in the four years before until, not before the hire, and end 0 to 3 days
        // after they start.
        const QDate start = dayBetween(std::max(hired, until.addYears(-4)), until);
        m_absence.text(1, id)
            .text(2, iso(start))
            .text(3, iso(start.addDays(m_random.below(4))))
            .text(4, m_random.pick(kAbsences))
            .integer(5, ++m_absenceKey)
            .run();
    }
    addHistory(id, hired, until, job);
    if (m_size.eeoRecords) {
        // 60 in 100 get index 1, White in raceTexts. The rest draw any race, index 1 included, so
        // White ends up near 66 in 100.
        const QByteArray& race = m_races[m_random.chance(60) ? 1 : m_random.below(m_races.size())];
        // Active holds Active only for Active status, so PartTime, InActive, Retired and Deceased
        // employees drop out of the EEO-1 query. The race goes into Male or Female by sex, and the
        // other column gets the no-race text.
        m_eeo.text(1, id)
            .text(2, id)
            .integer(3, 100000 + i)
            .text(4, statusText == "Active" ? QByteArray("Active") : QByteArray("False"))
            .text(5, m_categories[kJobs[job].category % m_categories.size()])
            .text(6, male ? QByteArray("Male") : QByteArray("Female"))
            .text(7, race)
            .text(8, male ? race : m_noRace)
            .text(9, male ? m_noRace : race)
            .run();
    }
}

void Generator::addContacts(const QByteArray& id, const QByteArray& last, const QDate& born,
                            const QByteArray& address, int areaCode, bool male) {
    const int contacts = count(m_size.contactsPerEmployee);
    for (int c = 0; c < contacts; ++c) {
        // A spouse first, then children, and now and then a parent or friend to call.
        const bool spouse = c == 0 && m_random.chance(70);
        // Employees whose 20th birthday is today or later get no children: every non-spouse
        // contact of theirs is a parent or friend. The chance is drawn only for older employees.
        const bool other = !spouse && (born.addYears(20) >= m_today || m_random.chance(20));
        QDate birth;
        QByteArray relationship;
        QByteArray contactLast = last;
        // Drawn for every contact, even a spouse who then takes the opposite sex, to keep the draw
        // order fixed.
        bool contactMale = m_random.chance(50);
        if (spouse) {
            contactMale = !male;
            relationship = male ? "Wife" : "Husband";
            // A spouse is born within 1000 days before or after the employee.
            birth = born.addDays(m_random.below(2000) - 1000);
        } else if (other) {
            relationship = m_random.chance(50) ? "Parent" : "Friend";
            if (relationship == "Friend")
                contactLast = m_random.pick(kLastNames);
            // Parents are 22 to 33 years older than the employee; friends are born within 2000
            // days of the employee.
            birth = relationship == "Parent" ? born.addYears(-(22 + m_random.below(12)))
                                             : born.addDays(m_random.below(4000) - 2000);
        } else {
            relationship = contactMale ? "Son" : "Daughter";
            // Children are born between the employee's 20th and 45th birthdays, never after today.
            // The young employees turned away above guarantee that the 20th birthday is already
            // past.
            birth = dayBetween(born.addYears(20), std::min(born.addYears(45), m_today));
        }
        const QByteArray contactFirst = m_size.numberedNames ? "Contact" + QByteArray::number(c)
                                        : contactMale        ? QByteArray(m_random.pick(kMaleNames))
                                                      : QByteArray(m_random.pick(kFemaleNames));
        // A spouse always counts as a dependent, children under 26 do, and parents and friends
        // never do. A 25-year-old son is YES and a 26-year-old one is NO.
        const bool dependent = spouse || (!other && wholeYears(birth, m_today) < 26);
        // The first contact and every parent or friend are marked as emergency contacts, and
        // parents and friends get no address.
        m_contact.text(1, id)
            .text(2, c == 0 || other ? "YES" : "NO")
            .text(3, contactFirst)
            .text(4, contactFirst + " " + contactLast)
            .text(5, spouse ? "MARRIED" : "NO")
            .text(6, contactLast)
            .text(7, relationship)
            .text(8, us(birth))
            .text(9, phone(areaCode))
            .text(10, kBlankPhone)
            .text(11, QByteArray::number(std::max(wholeYears(birth, m_today), 0)))
            .text(12, iso(birth))
            .text(13, dependent ? "YES" : "NO")
            .text(14, other ? QByteArray() : address)
            .run();
    }
}

void Generator::addHistory(const QByteArray& id, const QDate& hired, const QDate& until, int job) {
    const int entries = count(m_size.promotionsPerEmployee);
    QDate when = hired;
    for (int p = 0; p < entries; ++p) {
        // The first entry records the hiring, dated on the hire date.
        const QByteArray type = p == 0 ? "NEW HIRE" : m_random.pick(kChangeTypes);
        const QByteArray detail =
            p == 0                      ? "Hired as " + QByteArray(kJobs[job].title)
            : type == "PROMOTION"       ? "Promoted to lead " + QByteArray(kJobs[job].title)
            : type == "DEMOTION"        ? QByteArray("Returned to former grade")
            : type == "TRANSFER"        ? "Transferred to the " + QByteArray(m_random.pick(kShifts))
            : type == "LATTERAL CHANGE" ? "Moved to " + QByteArray(m_random.pick(kJobs).title)
                                        : QByteArray("Pay grade review");
        m_promotion.text(1, id)
            .text(2, iso(when))
            .text(3, type)
            .text(4, detail)
            .integer(5, ++m_promotionKey)
            .run();
        // The next entry comes at least 90 days later and no later than until. Once until is less
        // than 90 days away, the entry lands exactly 90 days later, so someone hired within the
        // last 60 days gets a second entry on day 90.
        when = dayBetween(when.addDays(90), std::max(until, when.addDays(90)));
    }
}

} // namespace

KeyRing::Fresh createDemoDatabase(const QString& path, const DemoSize& size, const QDate& today,
                                  const QString& adminUser, const QString& adminPassword,
                                  int iterations) {
    // Makes the file, its schema and the administrator account. This runs before the try, so a
    // failure here is not caught, and this function removes no file in that case.
    KeyRing::Fresh ring = Schema::createDatabase(path, adminUser, adminPassword, iterations);
    // With no employees, the schema-only database is the result.
    if (size.employees <= 0)
        return ring;
    sqlite3* db = nullptr;
    try {
        // Opens read-write without SQLITE_OPEN_CREATE, so the file must already exist, as it does
        // after createDatabase.
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
        // One transaction around all the inserts gives a single commit instead of one per row, and
        // nothing is committed if any row fails.
        exec(db, "BEGIN");
        {
            // The inner block ends the generator, and its prepared statements with it, before
            // COMMIT and sqlite3_close.
            Generator generator(db, size, today);
            for (int i = 1; i <= size.employees; ++i)
                generator.addEmployee(i);
        }
        exec(db, "COMMIT");
        sqlite3_close(db);
        return ring;
    } catch (...) {
        sqlite3_close(db);
        QFile::remove(path);
        throw;
    }
}
