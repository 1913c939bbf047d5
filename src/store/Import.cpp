/*
 * Imports delimited text rows into one of five tables. check builds a Preview without writing;
 * write adds or updates records inside one write transaction. Both build a Pass, call readIds
 * once, then run checkRow on each non-empty record after the header, and assignments picks what
 * each passing row writes. info holds each kind's table, ID column and fields, and mapColumns
 * turns the file's titles into the field indexes the Options carry. write batches new rows through
 * one dataset and sets derived columns through deriveColumns.
 */
#include "store/Import.h"

#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DateText.h"
#include "store/DelimitedText.h"
#include "store/FieldRules.h"
#include "store/RecordNumbers.h"
#include "store/RowCursor.h"
#include "store/SqliteStatement.h"

#include <QHash>
#include <QSet>
#include <map>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace Import {

namespace {

// Rows sent to the database at a time; the dataset that sends them starts afresh after each.
constexpr int kBatch = 256;

// Compared ignoring case by fieldValueText, which hides SS numbers in preview changes.
const QString kSsColumn = QStringLiteral("SSNum");

// The column name is read as Latin-1; the title and example are read as UTF-8.
Field field(const char* column, const char* title, QStringList spellings, Rule rule,
            const char* example) {
    return Field{QString::fromLatin1(column), QString::fromUtf8(title), std::move(spellings), rule,
                 QString::fromUtf8(example)};
}

// The ID spellings shared by every kind, whatever its ID column is called.
QStringList ids() {
    return {QStringLiteral("ID Number"),
            QStringLiteral("IDNumber"),
            QStringLiteral("ID"),
            QStringLiteral("Employee ID"),
            QStringLiteral("ID/Clock Number"),
            QStringLiteral("Clock Number")};
}

// A kind's fixed description. employeeColumn is the column matched against stored IDs and also the
// field holding the row's ID.
struct KindInfo {
    QString name;
    QString table;
    QString employeeColumn;
    // An employee's row (Employee, EEOC) is updated when it exists; other rows are added.
    bool updatesExisting = false;
    // How the summary counts its rows, e.g. "employees".
    QString rows;
    QList<Field> fields;
    // Required in a row that adds a record, beside the ID.
    QStringList requiredWhenNew;
};

const KindInfo& info(Kind kind) {
    // Built once on first use; at() throws std::out_of_range for a kind not in the map.
    static const std::map<Kind, KindInfo> all = [] {
        std::map<Kind, KindInfo> kinds;
        // Employees update their own table, so readIds reuses the employee IDs as m_records; a new
        // employee also needs an SS number, a birthdate and a hire date.
        kinds[Kind::Employees] = KindInfo{
            QStringLiteral("Employees"),
            QStringLiteral("Employee"),
            QStringLiteral("IDNumber"),
            true,
            QStringLiteral("employees"),
            {field("IDNumber", "ID Number", ids(), Rule::IdNumber, "1001"),
             field("SSNum", "SS Number",
                   {"SSN", "SS#", "SS No", "Social Security", "Social Security Number",
                    "Soc Sec Number"},
                   Rule::SsNumber, "123-45-6789"),
             field("FirstName", "First Name", {"First", "Given Name"}, Rule::Text, "Ann"),
             field("MiddleName", "Middle Name", {"Middle", "MI", "Middel Name"}, Rule::Text, "B"),
             field("LastName", "Last Name", {"Last", "Surname", "Family Name"}, Rule::Text, "Lee"),
             field("Suffix", "Suffix", {}, Rule::Text, ""),
             field("Title", "Title", {"Title/Postion", "Position", "Job Title"}, Rule::Text,
                   "Clerk"),
             field("Birthdate", "Birthdate", {"Date of Birth", "Birth Date", "DOB", "Born"},
                   Rule::UsDate, "05/09/1955"),
             field("HireDate", "Hire Date", {"Hired", "Date of Hire", "Start Date"}, Rule::UsDate,
                   "07/04/2019"),
             field("ReHireDate", "Re-Hire Date", {"Rehired"}, Rule::UsDate, ""),
             field("TermDate", "Termination Date", {"Term Date", "Terminated"}, Rule::UsDate, ""),
             field("TermReason", "Termination Reason", {"Term Reason"}, Rule::Text, ""),
             field("Address1", "Address (1)", {"Address", "Address 1", "Address Line 1", "Street"},
                   Rule::Text, "1 Main Street"),
             field("Address2", "Address (2)", {"Address 2", "Address Line 2"}, Rule::Text, ""),
             field("City", "City", {"Town"}, Rule::Text, "Springfield"),
             field("State", "State", {}, Rule::Text, "IL"),
             field("ZipCode", "Zip Code", {"ZIP", "Postal Code", "Post Code"}, Rule::Zip, "62701"),
             field("Email", "E-Mail", {"Email Address", "E-Mail Address", "Mail"}, Rule::Text,
                   "ann.lee@example.com"),
             field("Phone1", "Phone 1", {"Phone", "Telephone", "Phone Number"}, Rule::Phone,
                   "(217) 555-0100"),
             field("Phone2", "Phone 2", {"Mobile", "Cell Phone"}, Rule::Phone, ""),
             field("Status", "Status", {}, Rule::Status, "Active"),
             field("Payroll", "Payroll", {"Payroll Kind", "Pay Type"}, Rule::Payroll, "Hourly"),
             field("SecurityLevel", "Security Level", {"SecLevel"}, Rule::Digits, "1"),
             field("DeathDate", "Date of Death", {"Death Date", "Died"}, Rule::UsDate, "")},
            {QStringLiteral("SSNum"), QStringLiteral("Birthdate"), QStringLiteral("HireDate")}};
        // Dependents only add rows, keyed by IDQuery; a new one needs a birthday, which
        // deriveColumns turns into an age and an ISO date.
        kinds[Kind::Dependents] = KindInfo{
            QStringLiteral("Dependents and contacts"),
            QStringLiteral("Dependent"),
            QStringLiteral("IDQuery"),
            false,
            QStringLiteral("dependents and contacts"),
            {field("IDQuery", "ID Number", ids(), Rule::IdNumber, "1001"),
             field("IsEmergencyContact", "Emergency Contact", {"Emergency"}, Rule::YesMark, "YES"),
             field("ContactFName", "First Name", {"First", "Contact First Name"}, Rule::Text,
                   "Sam"),
             field("ContactLName", "Last Name", {"Last", "Contact Last Name", "Surname"},
                   Rule::Text, "Lee"),
             field("Married", "Married", {"Spouse"}, Rule::MarriedMark, "MARRIED"),
             field("ContactRelationship", "Relationship", {}, Rule::Text, "Spouse"),
             field("ContactBirthday", "Birthdate", {"Birthday", "Date of Birth", "DOB"},
                   Rule::UsDate, "03/15/1957"),
             field("ContactPhone", "Phone 1", {"Phone", "Contact Phone"}, Rule::Phone,
                   "(217) 555-0101"),
             field("ContactPhone2", "Phone 2", {"Contact Phone 2"}, Rule::Phone, ""),
             field("Dependent", "Dependent", {}, Rule::YesMark, "NO"),
             field("ContactAddress", "Address", {"Contact Address"}, Rule::Text, "1 Main Street")},
            {QStringLiteral("ContactBirthday")}};
        // Absences and history take ISO dates; write numbers their new rows in QueryID.
        kinds[Kind::Absences] = KindInfo{
            QStringLiteral("Absences"),
            QStringLiteral("Attendance"),
            QStringLiteral("EmployeeID"),
            false,
            QStringLiteral("absences"),
            {field("EmployeeID", "ID Number", ids(), Rule::IdNumber, "1001"),
             field("StartDate", "Start Date", {"From", "First Day"}, Rule::IsoDate, "2024-03-04"),
             field("EndDate", "End Date", {"To", "Last Day"}, Rule::IsoDate, "2024-03-05"),
             field("Reason", "Reason", {}, Rule::Text, "Sick")},
            {QStringLiteral("StartDate")}};
        kinds[Kind::History] =
            KindInfo{QStringLiteral("Job history"),
                     QStringLiteral("Promotions"),
                     QStringLiteral("EmployeeID"),
                     false,
                     QStringLiteral("history entries"),
                     {field("EmployeeID", "ID Number", ids(), Rule::IdNumber, "1001"),
                      field("Date", "Date", {}, Rule::IsoDate, "2024-01-15"),
                      field("Type", "Type", {}, Rule::Text, "PROMOTION"),
                      field("Detail", "Detail", {"Details"}, Rule::Text, "Lead clerk")},
                     {QStringLiteral("Date")}};
        // EEO records update by ID and need nothing beside it; QueryID and Counter are derived
        // from the ID when a record is added.
        kinds[Kind::Eeo] = KindInfo{
            QStringLiteral("EEO classifications"),
            QStringLiteral("EEOC"),
            QStringLiteral("IDNumber"),
            true,
            QStringLiteral("EEO records"),
            {field("IDNumber", "ID Number", ids(), Rule::IdNumber, "1001"),
             field("Active", "Active", {}, Rule::Text, "Active"),
             field("Categories", "Category", {"Categories"}, Rule::Text, ""),
             field("Sex", "Sex", {"Gender"}, Rule::Text, "Female"),
             field("Race", "Race", {}, Rule::Text, ""), field("Male", "Male", {}, Rule::Text, "NA"),
             field("Female", "Female", {}, Rule::Text, "NA")},
            {}};
        return kinds;
    }();
    return all.at(kind);
}

// Drops spaces, underscores, hyphens, dots and tabs and lowercases the rest, so "Date-of Birth"
// and "date_of_birth" both give "dateofbirth".
QString normal(const QString& title) {
    QString out;
    out.reserve(title.size());
    for (const QChar c : title)
        if (c != u' ' && c != u'_' && c != u'-' && c != u'.' && c != u'\t')
            out.append(c.toLower());
    return out;
}

// Empty text does not count as digits, so an empty ID or number fails its rule.
bool allDigits(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A choice matched ignoring case and spaces, given back as stored.
std::optional<QString> choice(const QString& value, const QStringList& stored) {
    // The first stored word whose normal form matches wins; both sides are normalized on each
    // comparison.
    for (const QString& word : stored)
        if (normal(word) == normal(value))
            return word;
    return std::nullopt;
}

// A value that stands for nothing: empty, blanks, or the blank form of its mask.
bool isEmptyValue(const Field& f, const QString& value) {
    // For most rules only blanks count as empty; a phone or SS field also counts the untrimmed
    // blank form of its mask, with a space in each digit position.
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return true;
    if (f.rule == Rule::Phone)
        return value == FieldRules::blankValue(FieldRules::kPhoneMask);
    if (f.rule == Rule::SsNumber)
        return value == FieldRules::blankValue(FieldRules::kSocSecMask);
    return false;
}

QString quotedValue(const QString& value) {
    return QLatin1Char('"') + value + QLatin1Char('"');
}

QString fieldValueText(const QString& column, const QString& value) {
    // An SS number is never shown: it is said to change, not what to.
    if (column.compare(kSsColumn, Qt::CaseInsensitive) == 0 && !value.isEmpty())
        return QStringLiteral("(hidden)");
    return value;
}

// The ISO twin of each US date column of an employee.
const QList<std::pair<QString, QString>>& isoTwins() {
    // deriveColumns sets an ISO twin only when its US column was written with a non-empty value.
    static const QList<std::pair<QString, QString>> twins = {
        {QStringLiteral("Birthdate"), QStringLiteral("ISOBirthdate")},
        {QStringLiteral("ReHireDate"), QStringLiteral("ISORehireDate")},
        {QStringLiteral("HireDate"), QStringLiteral("ISOHireDate")},
        {QStringLiteral("TermDate"), QStringLiteral("ISOTermDate")},
        {QStringLiteral("DeathDate"), QStringLiteral("ISODeathDate")}};
    return twins;
}

// One row of the file as it will be written.
struct Row {
    // The reader's line number, which every Problem of the row carries.
    qint64 line = 0;
    QString id;
    QList<Problem> problems;
    // Values by field index; an empty value is written only when empty means empty.
    QHash<int, QString> values;
    // True only when the ID is among m_records, which is empty for kinds that only add, so their
    // rows are never existing.
    bool existing = false;
};

// What both passes do with each row: check it against the rules and the database's IDs.
class Pass {
public:
    Pass(Connection& connection, const File& file, const Options& options, const QDateTime& now)
        : m_connection(connection)
        , m_file(file)
        , m_options(options)
        , m_info(info(options.kind))
        , m_now(now) {
        // m_idField is the field whose column is the kind's employee column; each kind lists that
        // field first, so the default of 0 agrees.
        for (int i = 0; i < m_info.fields.size(); ++i)
            if (m_info.fields[i].column == m_info.employeeColumn)
                m_idField = i;
        // A field is named by the file's title of its column, or its own title when unmapped.
        for (int column = 0; column < m_options.mapping.size(); ++column)
            if (m_options.mapping[column] >= 0)
                m_titleOf.insert(m_options.mapping[column], m_file.titles().value(column));
    }

    // The IDs of the employees, and of the records this kind updates, as stored now.
    void readIds() {
        // Must run before checkRow, which reads both sets. Kinds that only add rows get an empty
        // m_records.
        m_employees = idsIn(QStringLiteral("Employee"), QStringLiteral("IDNumber"));
        m_records = m_info.table == QLatin1String("Employee") ? m_employees
                    : m_info.updatesExisting ? idsIn(m_info.table, m_info.employeeColumn)
                                             : QSet<QString>();
    }

    // Checks each mapped column, then the ID, a repeated ID, the employee's existence and the
    // fields a new record needs; problems pile up rather than stopping at the first. For updating
    // kinds each call records the ID in m_seen, so calls go in file order and one Pass serves one
    // read of the file.
    Row checkRow(const QStringList& fields, qint64 line) {
        Row row;
        row.line = line;
        const QStringList& titles = m_file.titles();
        const QHash<int, QString>& titleOf = m_titleOf;
        for (int column = 0; column < m_options.mapping.size(); ++column) {
            const int target = m_options.mapping[column];
            if (target < 0)
                continue;
            const Field& f = m_info.fields[target];
            // fields.value gives empty text for a column the record lacks, so a short record reads
            // as blanks there.
            const QString value = fields.value(column);
            // Empty values skip the rule checks; whether they are allowed is judged below, for new
            // records only.
            if (isEmptyValue(f, value)) {
                // A blank mask is kept as the box would have stored it.
                row.values.insert(target, value.trimmed().isEmpty() ? QString() : value);
                continue;
            }
            QString stored;
            // check hands back the form to store (trimmed, or a choice in its stored spelling); a
            // non-empty reason becomes the problem instead.
            const QString reason = Import::check(f, value, m_now.date(), &stored);
            if (!reason.isEmpty())
                row.problems.append({line, titles.value(column), reason});
            else
                row.values.insert(target, stored);
        }
        // An ID that was empty or failed its rule gives empty text and ends the row's checks here.
        row.id = row.values.value(m_idField);
        const QString idTitle = titleOf.value(m_idField, m_info.fields[m_idField].title);
        if (row.id.isEmpty()) {
            // The missing-ID problem is added when the ID field is unmapped or its column has no
            // problem yet, so an ID that failed its rule is not reported twice.
            if (!titleOf.contains(m_idField) || !hasProblemIn(row, idTitle))
                row.problems.append({line, idTitle, QStringLiteral("The ID number is missing.")});
            return row;
        }
        row.existing = m_records.contains(row.id);
        if (m_info.updatesExisting) {
            const auto seen = m_seen.constFind(row.id);
            if (seen != m_seen.constEnd())
                row.problems.append({line, idTitle,
                                     QStringLiteral("The ID number %1 is on line %2 already.")
                                         .arg(row.id)
                                         .arg(*seen)});
            else
                m_seen.insert(row.id, line);
        }
        // Rows of other tables must name a stored employee; employees added earlier in the same
        // file are not in m_employees.
        if (m_info.table != QLatin1String("Employee") && !m_employees.contains(row.id))
            row.problems.append(
                {line, idTitle, QStringLiteral("No employee has the ID number %1.").arg(row.id)});
        // Required fields matter only for rows that add a record; an existing record already holds
        // them.
        if (!row.existing)
            for (const QString& column : m_info.requiredWhenNew) {
                const int target = indexOf(column);
                if (!isEmptyValue(m_info.fields[target], row.values.value(target)))
                    continue;
                const QString title = titleOf.value(target, m_info.fields[target].title);
                // Skipped when that column already has a problem, such as a date that failed its
                // rule.
                if (!hasProblemIn(row, title))
                    row.problems.append({line, title,
                                         QStringLiteral("%1 is missing: a new record needs it.")
                                             .arg(m_info.fields[target].title)});
            }
        return row;
    }

    // The stored record this row updates, as a dataset standing on it.
    std::unique_ptr<Dataset> storedRecord(const QString& id) {
        // The first stored row with the ID in rowid order; the caller owns the open dataset.
        auto stored = std::make_unique<Dataset>(m_connection, QStringLiteral("ImportedRecord"));
        stored->setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = :id ORDER BY rowid LIMIT 1")
                           .arg(m_info.table, m_info.employeeColumn));
        stored->setParam(QStringLiteral("id"), id);
        stored->open();
        return stored;
    }

    // The fields a row writes, with their values: the empty ones only when empty means empty.
    QList<std::pair<QString, QString>> assignments(const Row& row) const {
        QList<std::pair<QString, QString>> out;
        for (int i = 0; i < m_info.fields.size(); ++i) {
            const auto value = row.values.constFind(i);
            if (value == row.values.constEnd())
                continue;
            // On an existing record an empty value is left out unless emptyMeansEmpty, so a blank
            // cell keeps the stored value; a new record writes every mapped value, empty ones
            // included.
            if (isEmptyValue(m_info.fields[i], *value) && row.existing &&
                !m_options.emptyMeansEmpty)
                continue;
            out.append({m_info.fields[i].column, *value});
        }
        return out;
    }

    const KindInfo& kindInfo() const { return m_info; }

private:
    int indexOf(const QString& column) const {
        for (int i = 0; i < m_info.fields.size(); ++i)
            if (m_info.fields[i].column == column)
                return i;
        return -1;
    }

    // Problems are matched by the title they were filed under: the file's title for a mapped
    // field, else the field's own title.
    static bool hasProblemIn(const Row& row, const QString& title) {
        for (const Problem& p : row.problems)
            if (p.column == title)
                return true;
        return false;
    }

    // Reads the whole column once into a set; the table and column names come from info, not from
    // the file.
    QSet<QString> idsIn(const QString& table, const QString& column) {
        Dataset ids(m_connection, QStringLiteral("ImportIds"));
        ids.setSql(QStringLiteral("SELECT %1 FROM %2").arg(column, table));
        QSet<QString> found;
        RowCursor cursor(ids);
        while (cursor.next())
            found.insert(cursor.text(0));
        return found;
    }

    Connection& m_connection;
    const File& m_file;
    const Options& m_options;
    const KindInfo& m_info;
    QDateTime m_now;
    int m_idField = 0;
    QSet<QString> m_employees;
    QSet<QString> m_records;
    QHash<QString, qint64> m_seen; // ID to its line, for the kinds that update
    QHash<int, QString> m_titleOf; // field to the file's title of its column
};

// The import's page cache on a file, given back as it was when the write ends.
class LargerCache {
public:
    // On a server connection m_db is null and the object does nothing; on a file it reads the
    // current cache_size before applying kCacheSizePragma.
    explicit LargerCache(Connection& connection)
        : m_db(connection.isServer() ? nullptr : connection.handle()) {
        if (!m_db)
            return;
        SqliteStatement read(m_db, QByteArrayLiteral("PRAGMA cache_size"));
        if (read.next())
            m_before = sqlite3_column_int64(read.get(), 0);
        sqlite3_exec(m_db, kCacheSizePragma, nullptr, nullptr, nullptr);
    }
    ~LargerCache() {
        // The earlier size is put back only when it could be read.
        if (m_db && m_before)
            sqlite3_exec(
                m_db,
                QByteArray("PRAGMA cache_size = " + QByteArray::number(*m_before)).constData(),
                nullptr, nullptr, nullptr);
    }
    // Not copyable, so one destructor alone restores the size.
    LargerCache(const LargerCache&) = delete;
    LargerCache& operator=(const LargerCache&) = delete;

private:
    sqlite3* m_db;
    std::optional<qint64> m_before;
};

// A record of only blanks, such as an empty line, is skipped before it is counted or checked.
bool emptyRecord(const QStringList& fields) {
    for (const QString& f : fields)
        if (!f.trimmed().isEmpty())
            return false;
    return true;
}

// Sets the columns the program derives from the ones written: an employee's ISO dates and
// status flags, a contact's full name, age and ISO birthday and the marks' default.
void deriveColumns(Dataset& record, Kind kind, const QList<std::pair<QString, QString>>& written,
                   bool added, const QDateTime& now) {
    // Only the written columns are seen, so an employee update without a Status leaves the flags
    // as stored.
    QHash<QString, QString> value;
    for (const auto& [column, text] : written)
        value.insert(column, text);
    if (kind == Kind::Employees) {
        // Each written US date already passed readUs in check with the same today, so its
        // conversion here succeeds.
        for (const auto& [us, iso] : isoTwins())
            if (!value.value(us).isEmpty())
                record.setField(iso, DateText::usToIso(value.value(us), now.date()));
        const QStringList& flags = FieldRules::statusFlags();
        // A status outside the four flags, PartTime or none, gives -1 and leaves the flags alone;
        // "Retired" sets the Retired column to "Retired" and clears the other three.
        const qsizetype item = flags.indexOf(value.value(QStringLiteral("Status")));
        if (item >= 0)
            for (qsizetype i = 0; i < flags.size(); ++i)
                record.setField(flags[i], i == item ? flags[i] : QString());
    } else if (kind == Kind::Dependents && added) {
        // Dependents derive only when added; a missing name part leaves a space at that end of
        // FullName.
        const QString first = value.value(QStringLiteral("ContactFName"));
        const QString last = value.value(QStringLiteral("ContactLName"));
        record.setField(QStringLiteral("FullName"), first + QLatin1Char(' ') + last);
        const QString birthday = value.value(QStringLiteral("ContactBirthday"));
        // ContactBirthday is required for a new dependent, so a date is there to read; the age
        // counts from midnight of the birthday to now.
        const QDate born = DateText::usToDate(birthday, now.date());
        record.setField(QStringLiteral("ContactAge"), QString::number(DateText::wholeYearsBetween(
                                                          QDateTime(born, QTime(0, 0)), now)));
        record.setField(QStringLiteral("ISOContactBirthday"), DateText::isoForm(born));
        // Marks not given in the file default to NO DATA.
        for (const char* mark : {"IsEmergencyContact", "Married", "Dependent"})
            if (value.value(QString::fromLatin1(mark)).isEmpty())
                record.setField(QString::fromLatin1(mark), QStringLiteral("NO DATA"));
    } else if (kind == Kind::Eeo && added) {
        const QString id = value.value(QStringLiteral("IDNumber"));
        record.setField(QStringLiteral("QueryID"), id);
        // Counter is the ID read as a number: "1001" gives 1001.
        record.setField(QStringLiteral("Counter"), id.toLongLong());
    }
}

} // namespace

QList<Kind> kinds() {
    return {Kind::Employees, Kind::Dependents, Kind::Absences, Kind::History, Kind::Eeo};
}

QString kindName(Kind kind) {
    return info(kind).name;
}

QString tableOf(Kind kind) {
    return info(kind).table;
}

QString employeeColumnOf(Kind kind) {
    return info(kind).employeeColumn;
}

const QList<Field>& fieldsOf(Kind kind) {
    return info(kind).fields;
}

// Two passes over the titles: the first matches a field's column name or title, the second its
// spellings. Each field goes to at most one column, the leftmost that matches in the earliest
// pass; unmatched columns keep -1.
QList<int> mapColumns(Kind kind, const QStringList& titles) {
    const QList<Field>& fields = fieldsOf(kind);
    QList<int> mapping(titles.size(), -1);
    QSet<int> taken;
    // The column and title first, so a spelling never takes a field another column names.
    for (int pass = 0; pass < 2; ++pass)
        for (int column = 0; column < titles.size(); ++column) {
            if (mapping[column] >= 0)
                continue;
            const QString title = normal(titles[column]);
            // An empty normalized title matches no field.
            for (int i = 0; i < fields.size() && !title.isEmpty(); ++i) {
                if (taken.contains(i))
                    continue;
                bool matches = false;
                if (pass == 0)
                    matches = normal(fields[i].column) == title || normal(fields[i].title) == title;
                else
                    for (const QString& spelling : fields[i].spellings)
                        matches = matches || normal(spelling) == title;
                if (matches) {
                    mapping[column] = i;
                    taken.insert(i);
                    break;
                }
            }
        }
    return mapping;
}

// Returns an empty reason when the value passes. *stored gets the trimmed value, except that text
// keeps its spaces and a choice comes back in its stored spelling.
QString check(const Field& f, const QString& value, const QDate& today, QString* stored) {
    const QString v = value.trimmed();
    *stored = v;
    switch (f.rule) {
    case Rule::Text:
        *stored = value;
        return {};
    case Rule::IdNumber:
        return allDigits(v)
                   ? QString()
                   : QStringLiteral("%1 is not an ID number: digits only.").arg(quotedValue(v));
    case Rule::SsNumber:
        return FieldRules::fillsMask(FieldRules::kSocSecMask, v)
                   ? QString()
                   : QStringLiteral("The SS number is not in the form 333-33-3333.");
    case Rule::UsDate:
        return DateText::readUs(v, today)
                   ? QString()
                   : QStringLiteral("%1 is not a date in the form mm/dd/yyyy.").arg(quotedValue(v));
    case Rule::IsoDate:
        return DateText::readIso(v, today)
                   ? QString()
                   : QStringLiteral("%1 is not a date in the form yyyy-mm-dd.").arg(quotedValue(v));
    case Rule::Phone:
        // The phone is matched untrimmed, so spaces around it fail the mask's length; a passing
        // value equals its trimmed form.
        return FieldRules::fillsMask(FieldRules::kPhoneMask, value)
                   ? QString()
                   : QStringLiteral("%1 is not a phone number in the form (123) 123-1234.")
                         .arg(quotedValue(value));
    case Rule::Zip: {
        // Five digits, or five, a hyphen and four: "62701-1234" passes, "627011234" does not.
        const bool five = v.size() == 5 && allDigits(v);
        const bool nine =
            v.size() == 10 && allDigits(v.left(5)) && v[5] == u'-' && allDigits(v.mid(6));
        return five || nine ? QString()
                            : QStringLiteral("%1 is not a ZIP code: 12345 or 12345-6789.")
                                  .arg(quotedValue(v));
    }
    case Rule::Digits:
        return allDigits(v)
                   ? QString()
                   : QStringLiteral("%1 is not a number: digits only.").arg(quotedValue(v));
    case Rule::Status:
    case Rule::Payroll: {
        const QStringList& words =
            f.rule == Rule::Status ? FieldRules::statusWords() : FieldRules::payrollWords();
        if (const auto word = choice(v, words)) {
            *stored = *word;
            return {};
        }
        return QStringLiteral("%1 is not one of %2.")
            .arg(quotedValue(v), words.join(QStringLiteral(", ")));
    }
    case Rule::YesMark:
    case Rule::MarriedMark: {
        // YES or MARRIED by rule, then NO and NO DATA, matched like other choices, so "no data" is
        // stored as "NO DATA".
        const QStringList marks = {f.rule == Rule::YesMark ? QStringLiteral("YES")
                                                           : QStringLiteral("MARRIED"),
                                   QStringLiteral("NO"), QStringLiteral("NO DATA")};
        if (const auto mark = choice(v, marks)) {
            *stored = *mark;
            return {};
        }
        return QStringLiteral("%1 is not one of %2.")
            .arg(quotedValue(v), marks.join(QStringLiteral(", ")));
    }
    }
    return {};
}

// A CSV file with a UTF-8 byte-order mark, a header of field titles and one example row, each line
// ended with CR LF; an empty example gives an empty field.
QByteArray templateText(Kind kind) {
    QByteArray out("\xEF\xBB\xBF");
    QByteArray example;
    const QList<Field>& fields = fieldsOf(kind);
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out.append(',');
            example.append(',');
        }
        appendDelimitedField(out, fields[i].title.toUtf8(), ',');
        appendDelimitedField(example, fields[i].example.toUtf8(), ',');
    }
    return out + "\r\n" + example + "\r\n";
}

QString summary(Kind kind, const Result& result) {
    const KindInfo& kindInfo = info(kind);
    // E.g. "3 employees added, 1 updated, 2 rows left out"; the updated count appears only for
    // kinds that update.
    QString text = QStringLiteral("%1 %2 added").arg(result.added).arg(kindInfo.rows);
    if (kindInfo.updatesExisting)
        text += QStringLiteral(", %1 updated").arg(result.updated);
    return text + QStringLiteral(", %1 rows left out").arg(result.leftOut);
}

// Reads only the header line, to learn the encoding, separator and titles; a file without one
// throws CsvError.
File::File(QString path, const QDateTime& now)
    : m_path(std::move(path))
    , m_now(now) {
    CsvReader reader(m_path);
    m_encoding = reader.encoding();
    m_separator = reader.separator();
    if (!reader.next(m_titles))
        throw CsvError(QStringLiteral("The file holds no header line."));
}

// Reads the file again from the top, skips the header and compares each passing existing row with
// its stored record, writing nothing. Counts cover every row read, but only kListed problems and
// kListed changes are kept. A progress callback that returns false stops early with complete set
// to false.
Preview File::check(Connection& connection, const Options& options,
                    const Progress& progress) const {
    Preview preview;
    Pass pass(connection, *this, options, m_now);
    pass.readIds();
    CsvReader reader(m_path);
    QStringList fields;
    reader.next(fields);
    while (reader.next(fields)) {
        if (emptyRecord(fields))
            continue;
        const Row row = pass.checkRow(fields, reader.line());
        ++preview.rows;
        if (!row.problems.isEmpty()) {
            ++preview.failing;
            for (const Problem& p : row.problems)
                if (preview.problems.size() < kListed)
                    preview.problems.append(p);
        } else if (!row.existing) {
            ++preview.added;
        } else {
            // One query per existing row; only values that differ from the stored ones count, so a
            // row that rewrites the same values is not counted as updated.
            const std::unique_ptr<Dataset> stored = pass.storedRecord(row.id);
            bool changes = false;
            for (const auto& [column, value] : pass.assignments(row)) {
                const QString before = stored->field(column);
                if (before == value)
                    continue;
                changes = true;
                if (preview.changes.size() < kListed)
                    preview.changes.append({row.id, column, fieldValueText(column, before),
                                            fieldValueText(column, value)});
            }
            if (changes)
                ++preview.updated;
        }
        if (progress && !progress(preview.rows)) {
            preview.complete = false;
            break;
        }
    }
    return preview;
}

// Runs every row inside one write transaction. A stop request, or any failing row unless
// onlyPassing, throws Stopped from inside it.
Result File::write(Connection& connection, const Options& options, const Progress& progress) const {
    Result result;
    // Lives across the whole transaction, so the cache size is restored only once the transaction
    // call has returned.
    const LargerCache cache(connection);
    connection.writeTransaction([&] {
        // Reset at the top of the lambda so the counts start at zero whenever it runs.
        result = Result();
        Pass pass(connection, *this, options, m_now);
        pass.readIds();
        const KindInfo& kindInfo = pass.kindInfo();
        // Employees, absences and history take consecutive numbers starting from the next one
        // RecordNumbers gives for RecordNum or QueryID; dependents and EEO records get none here.
        const bool numbered = options.kind == Kind::Employees || options.kind == Kind::Absences ||
                              options.kind == Kind::History;
        const QString numberColumn = options.kind == Kind::Employees ? QStringLiteral("RecordNum")
                                                                     : QStringLiteral("QueryID");
        long long number = 0;
        if (numbered) {
            Dataset numbers(connection, QStringLiteral("ImportNumbers"));
            number = RecordNumbers::next(numbers, kindInfo.table, numberColumn);
        }

        Dataset added(connection, QStringLiteral("ImportAdded"));
        // LIMIT 0 opens the table with no rows, only to append new ones.
        added.setSql(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(kindInfo.table));
        added.open();
        int pending = 0;
        // Applies the appended rows, then reopens empty so the dataset does not keep growing;
        // called every kBatch added rows and once at the end.
        const auto send = [&] {
            added.applyUpdates();
            added.close();
            added.open();
            pending = 0;
        };

        CsvReader reader(m_path);
        QStringList fields;
        // Skips the header line, which the constructor already read.
        reader.next(fields);
        qint64 rows = 0;
        while (reader.next(fields)) {
            if (emptyRecord(fields))
                continue;
            const Row row = pass.checkRow(fields, reader.line());
            ++rows;
            // Counts every non-empty row, failing ones included, as check does.
            if (progress && !progress(rows))
                throw Stopped(QStringLiteral("The import was stopped: nothing was written."));
            if (!row.problems.isEmpty()) {
                if (!options.onlyPassing)
                    throw Stopped(QStringLiteral("Line %1 does not pass its checks (%2): nothing "
                                                 "was written.")
                                      .arg(row.line)
                                      .arg(row.problems.first().reason));
                ++result.leftOut;
                continue;
            }
            const QList<std::pair<QString, QString>> values = pass.assignments(row);
            if (row.existing) {
                const std::unique_ptr<Dataset> stored = pass.storedRecord(row.id);
                bool changes = false;
                for (const auto& [column, value] : values)
                    changes = changes || stored->field(column) != value;
                // A row whose values all equal the stored ones is skipped and not counted,
                // matching the preview.
                if (!changes)
                    continue;
                stored->edit();
                for (const auto& [column, value] : values)
                    stored->setField(column, value);
                // For an update only employees derive anything: ISO dates and status flags.
                deriveColumns(*stored, options.kind, values, false, m_now);
                stored->applyUpdates();
                ++result.updated;
                continue;
            }
            added.append();
            // Incremented per added row in file order: a first number of 501 gives 501, 502 and so
            // on.
            if (numbered)
                added.setField(numberColumn, number++);
            for (const auto& [column, value] : values)
                added.setField(column, value);
            deriveColumns(added, options.kind, values, true, m_now);
            added.post();
            ++result.added;
            // Only added rows count toward a batch; updates are applied one by one above.
            if (++pending == kBatch)
                send();
        }
        // Sends the last, partial batch.
        send();
    });
    return result;
}

} // namespace Import
