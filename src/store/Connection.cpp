#include "store/Connection.h"

#include "store/DatabaseClock.h"
#include "store/Dataset.h"
#include "store/DbError.h"

#include <sqlite3.h>

namespace {

// Everything that changes the file's content or shape; reading, transactions and pragmas pass.
int refuseChanges(void*, int action, const char*, const char*, const char*, const char*) {
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
    case SQLITE_ATTACH:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

} // namespace

Connection::Connection(Mode mode)
    : m_mode(mode) {
}

Connection::~Connection() {
    for (Dataset* dataset : m_datasets)
        dataset->detachFromConnection();
    m_datasets.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
}

void Connection::open() {
    if (m_db)
        close();
    if (m_path.isEmpty())
        throw DbError(QStringLiteral("Database connect string (DatabaseName) not filled in!"));
    sqlite3* db = nullptr;
    const QByteArray path = m_path.toUtf8();
    // Only the user-interface thread uses a connection, so SQLite need not lock it on every call.
    const int rc = sqlite3_open_v2(path.constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   DatabaseClock::vfsName());
    if (rc != SQLITE_OK) {
        const QString message =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw DbError(message);
    }
    sqlite3_extended_result_codes(db, 0);
    // The login window's reader and the main window's writer share the file.
    sqlite3_busy_timeout(db, 5000);
    m_db = db;
    // A file that is not a database fails here rather than at the first query.
    sqlite3_stmt* probe = nullptr;
    int probeRc =
        sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (probeRc == SQLITE_OK)
        probeRc = sqlite3_step(probe);
    sqlite3_finalize(probe);
    if (probeRc != SQLITE_ROW) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw DbError(message);
    }
    if (!m_writeRefusal.isEmpty())
        sqlite3_set_authorizer(m_db, refuseChanges, nullptr);
}

void Connection::refuseWrites(const QString& reason) {
    m_writeRefusal = reason;
    if (m_db)
        sqlite3_set_authorizer(m_db, reason.isEmpty() ? nullptr : refuseChanges, nullptr);
}

QString Connection::errorText(int rc) const {
    if (rc == SQLITE_AUTH && !m_writeRefusal.isEmpty())
        return m_writeRefusal;
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
}

void Connection::close() {
    closeAllDatasets();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_active = false;
}

sqlite3* Connection::handle() const {
    if (!m_db)
        throw DbError(QStringLiteral("Database not connected"));
    return m_db;
}

void Connection::check(int rc) const {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    throw DbError(errorText(rc));
}

void Connection::startTransaction() {
    sqlite3* db = handle();
    if (m_mode == Mode::Explicit && sqlite3_get_autocommit(db))
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
    m_active = true;
}

void Connection::ensureTransaction() {
    if (!m_active)
        startTransaction();
}

void Connection::commit() {
    closeAllDatasets();
    if (m_mode == Mode::Explicit && m_db && !sqlite3_get_autocommit(m_db))
        check(sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr));
    m_active = false;
}

void Connection::closeAllDatasets() {
    // A copy: closing emits signals whose receivers may touch the list.
    const QList<Dataset*> datasets = m_datasets;
    for (Dataset* dataset : datasets)
        dataset->close();
}

void Connection::attach(Dataset* dataset) {
    if (!m_datasets.contains(dataset))
        m_datasets.append(dataset);
}

void Connection::detach(Dataset* dataset) {
    m_datasets.removeAll(dataset);
}
