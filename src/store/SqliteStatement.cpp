/*
 * Owns one sqlite3_stmt handle for the object's lifetime. prepare and the throwing constructor
 * create it, a move hands it over and leaves the source empty, and the destructor or the next
 * prepare finalizes it. Binders either return SQLite's code (bind) or throw DbError through check
 * and fail, which read the message from the connection that owns the statement. Stepping comes in
 * three forms: the raw code (step), a row loop (next), or a run to completion followed by a reset
 * (run).
 */
#include "store/SqliteStatement.h"

#include "store/DbError.h"

#include <sqlite3.h>
#include <utility>

SqliteStatement::SqliteStatement(sqlite3* db, const QByteArray& sql) {
    if (prepare(db, sql) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
}

int SqliteStatement::prepare(sqlite3* db, const QByteArray& sql, const char** tail) {
    // Finalizing a null handle does nothing in SQLite, so a default-constructed object can be
    // prepared. The old statement is released before the new one is made.
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_stmt, tail);
    if (rc != SQLITE_OK) {
        // Whatever the failure left in the handle is finalized and cleared, so a failed prepare
        // always leaves the object empty and operator bool false.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    return rc;
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_stmt);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr)) {
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    // Without this guard a self-move would finalize the handle and then take it back as a dangling
    // pointer.
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

int SqliteStatement::bind(sqlite3_stmt* stmt, int index, const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        // Bool takes this path too and binds as 1 or 0.
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which the local QByteArray needs because
        // it dies on return.
        return sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()),
                                 SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

SqliteStatement& SqliteStatement::text(int index, const QByteArray& utf8) {
    // An empty string and a NULL are stored alike, so both read back the same.
    check(utf8.isEmpty() ? sqlite3_bind_null(m_stmt, index)
                         : sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()),
                                             SQLITE_TRANSIENT));
    return *this;
}

SqliteStatement& SqliteStatement::integer(int index, qint64 value) {
    check(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

SqliteStatement& SqliteStatement::real(int index, double value) {
    check(sqlite3_bind_double(m_stmt, index, value));
    return *this;
}

int SqliteStatement::step() {
    return sqlite3_step(m_stmt);
}

bool SqliteStatement::next() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // Any other code, for example SQLITE_BUSY, becomes a DbError.
    if (rc != SQLITE_DONE)
        fail();
    return false;
}

void SqliteStatement::run() {
    if (sqlite3_step(m_stmt) != SQLITE_DONE)
        fail();
    // The reset happens only after success; a failing run throws first and leaves the statement as
    // the failure left it.
    sqlite3_reset(m_stmt);
}

void SqliteStatement::reset() {
    sqlite3_reset(m_stmt);
}

QString SqliteStatement::textAt(int column) const {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                             sqlite3_column_bytes(m_stmt, column));
}

void SqliteStatement::fail() const {
    // The message is the most recent error of the connection that owns this statement.
    throw DbError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt))));
}

void SqliteStatement::check(int rc) const {
    if (rc != SQLITE_OK)
        fail();
}
