#pragma once

#include "store/CsvReader.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class Connection;

// Rows of one table read from a CSV file, checked by the rules the program's boxes keep, and
// written as one transaction. The file is read as it goes, twice: once to check (what the
// clerk is shown), once to write; only counts and a bounded list of problems and changes are
// kept, so a file of any length costs the same memory.
namespace Import {

enum class Kind { Employees, Dependents, Absences, History, Eeo };

// The form a field's value must have.
enum class Rule {
    Text,
    IdNumber,   // digits
    SsNumber,   // "000-00-0000"
    UsDate,     // mm/dd/yyyy, read as the date boxes read it
    IsoDate,    // yyyy-mm-dd
    Phone,      // "(000) 000-0000"
    Zip,        // 12345 or 12345-6789
    Digits,     // the security level
    Status,     // a status word
    Payroll,    // a payroll kind
    YesMark,    // YES, NO or NO DATA
    MarriedMark // MARRIED, NO or NO DATA
};

struct Field {
    QString column;        // as the table names it
    QString title;         // the program's title, the template's header
    QStringList spellings; // other titles a file may use
    Rule rule = Rule::Text;
    QString example; // the template's example value
};

// The kinds in the order the dialog offers them, and their names there.
QList<Kind> kinds();
QString kindName(Kind kind);
QString tableOf(Kind kind);
// The column naming the employee a row belongs to.
QString employeeColumnOf(Kind kind);
const QList<Field>& fieldsOf(Kind kind);

// The field each file column goes to (an index into fieldsOf), -1 for a column left out. A
// title matches a field's column, title or a spelling, ignoring case, spaces, underscores,
// hyphens and dots; each field takes the first column that matches it.
QList<int> mapColumns(Kind kind, const QStringList& titles);

// Why the value does not pass the field's rule, empty when it passes. A passing value comes
// back in the form it is stored (a choice in its stored spelling). The reason never repeats an
// SS number.
QString check(const Field& field, const QString& value, const QDate& today, QString* stored);

// The header line and one example row, as a file to fill in (UTF-8 with a byte-order mark).
QByteArray templateText(Kind kind);

struct Problem {
    qint64 line = 0;
    QString column; // the file's title of the column, empty for the row as a whole
    QString reason;
};

struct Change {
    QString id;
    QString field;
    QString before;
    QString after;
};

struct Options {
    Kind kind = Kind::Employees;
    QList<int> mapping; // per file column, as mapColumns gives it
    bool onlyPassing = false;
    bool emptyMeansEmpty = false;
};

// The problems and changes a preview lists; the counts go on past them.
constexpr qsizetype kListed = 1000;

struct Preview {
    qint64 rows = 0;
    qint64 failing = 0;
    qint64 added = 0;
    qint64 updated = 0;
    bool complete = true; // false when the check was stopped
    QList<Problem> problems;
    QList<Change> changes;
};

struct Result {
    qint64 added = 0;
    qint64 updated = 0;
    qint64 leftOut = 0;
};

// What the clerk is told after a write: "N employees added, M updated, K rows left out".
QString summary(Kind kind, const Result& result);

// The work stopped by the clerk, or by a row that fails while failing rows are not left out:
// nothing is written.
class Stopped : public std::runtime_error {
public:
    explicit Stopped(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

// Told the rows read so far; false stops the work.
using Progress = std::function<bool(qint64 rows)>;

// The file's page cache while an import writes (64 MiB, whatever the file's size): the index
// pages of a bulk write stay in memory instead of spilling to the log before the commit.
inline constexpr char kCacheSizePragma[] = "PRAGMA cache_size = -65536";

class File {
public:
    // Reads the header line. Throws CsvError when the file cannot be read or holds no line.
    File(QString path, const QDateTime& now);

    QString path() const { return m_path; }
    const QStringList& titles() const { return m_titles; }
    CsvReader::Encoding encoding() const { return m_encoding; }
    QChar separator() const { return m_separator; }

    // Every row checked against the database as it is now; nothing is written.
    Preview check(Connection& connection, const Options& options, const Progress& progress) const;
    // Checks again and writes, as one transaction: every passing row, or nothing. Throws
    // Stopped (a failing row while failing rows are not left out, or the progress stopped it),
    // CsvError or DbError; the database then holds what it held before.
    Result write(Connection& connection, const Options& options, const Progress& progress) const;

private:
    QString m_path;
    QDateTime m_now;
    QStringList m_titles;
    CsvReader::Encoding m_encoding = CsvReader::Encoding::Utf8;
    QChar m_separator;
};

} // namespace Import
