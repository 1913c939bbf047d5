#pragma once

#include <QByteArray>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// One prepared SQLite statement, finalized with the object: binding, stepping and reading the
// rows of a statement on a file, for the store, the schema code and the sample data alike.
class SqliteStatement {
public:
    SqliteStatement() = default;
    // Prepares the statement; throws DbError with SQLite's message.
    SqliteStatement(sqlite3* db, const QByteArray& sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Prepares in place of what it held, without throwing: SQLite's result code, for a caller
    // that words the error itself (a refused write fails here already). With tail, it is set
    // to what follows the first statement in sql.
    int prepare(sqlite3* db, const QByteArray& sql, const char** tail = nullptr);

    sqlite3_stmt* get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }

    // A value as the program binds it: NULL for a null, whole numbers and reals as numbers,
    // bytes as a blob, anything else as text. Gives SQLite's result code.
    static int bind(sqlite3_stmt* stmt, int index, const QVariant& value);
    int bind(int index, const QVariant& value) { return bind(m_stmt, index, value); }
    // Binders that throw on a failure and chain. Empty text is bound as NULL, as the program
    // stores it.
    SqliteStatement& text(int index, const QByteArray& utf8);
    SqliteStatement& integer(int index, qint64 value);
    SqliteStatement& real(int index, double value);

    // One step: SQLite's result code, for a caller that tells its errors apart.
    int step();
    // The next row: false after the last; throws DbError on an error.
    bool next();
    // Runs a statement that gives no rows to its end and resets it for the next run.
    void run();
    void reset();

    // The column of the current row as UTF-8 text.
    QString textAt(int column) const;

private:
    [[noreturn]] void fail() const;
    void check(int rc) const;

    sqlite3_stmt* m_stmt = nullptr;
};
