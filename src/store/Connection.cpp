#include "store/Connection.h"

#include "store/DatabaseClock.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "store/FileLocations.h"
#include "store/ServerLink.h"
#include "store/SqliteStatement.h"

#include <QFileInfo>
#include <sqlite3.h>
#include <utility>
#ifdef __linux__
#include <sys/vfs.h>
#endif

namespace {

// How long a write waits for another program's write to finish before it gives up.
constexpr int kBusyWaitMs = 5000;

QByteArray journalMode(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    QByteArray mode;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        mode = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))).toLower();
    sqlite3_finalize(stmt);
    return mode;
}

} // namespace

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
    dropKeptStatements();
    if (m_db)
        sqlite3_close_v2(m_db);
}

void Connection::open() {
    if (isOpen())
        close();
    if (isServer()) {
        openServer();
        return;
    }
    if (m_path.isEmpty())
        throw DbError(missingFileMessage(m_path));
    m_db = openHandle();
}

void Connection::openServer() {
    auto link = std::make_unique<ServerLink>(m_server);
    link->connect();
    // A server database without the program's tables fails here rather than at the first list.
    try {
        link->exec(QByteArrayLiteral("SELECT count(*) FROM setup"));
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("%1 does not hold Vardeen's tables (%2). The server is set "
                                     "up with scripts/server-setup.sh.")
                          .arg(link->describe(), QString::fromUtf8(e.what())));
    }
    m_link = std::move(link);
}

ServerLink& Connection::server() const {
    if (!m_link)
        throw DbError(QStringLiteral("Database not connected"));
    return *m_link;
}

QString Connection::changedMeanwhileMessage() const {
    if (isServer())
        return QStringLiteral("This record was changed or removed at another desk meanwhile, so "
                              "nothing of this change was saved. Show it again and repeat the "
                              "change.");
    return Dataset::changedMeanwhileMessage();
}

sqlite3* Connection::openHandle() const {
    sqlite3* db = nullptr;
    const QByteArray path = m_path.toUtf8();
    // Only the user-interface thread uses a connection, so SQLite need not lock it on every call.
    // A missing file is never created: a share that is down must not get an empty database.
    const int rc =
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        DatabaseClock::vfsName());
    if (rc != SQLITE_OK) {
        const QString message = !QFileInfo::exists(m_path) ? missingFileMessage(m_path)
                                : db                       ? QString::fromUtf8(sqlite3_errmsg(db))
                                                           : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw DbError(message);
    }
    sqlite3_extended_result_codes(db, 0);
    sqlite3_busy_timeout(db, kBusyWaitMs);
    // A file that is not a database fails here rather than at the first query.
    sqlite3_stmt* probe = nullptr;
    int probeRc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (probeRc == SQLITE_OK)
        probeRc = sqlite3_step(probe);
    sqlite3_finalize(probe);
    if (probeRc != SQLITE_ROW) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        throw DbError(message);
    }
    // The journal mode is kept in the file. It cannot change while another program reads, nor on
    // a read-only file; the file then keeps the mode it has, which still works.
    const bool network = onNetworkFileSystem(m_path);
    if (journalMode(db) != (network ? "delete" : "wal")) {
        sqlite3_busy_timeout(db, 0);
        sqlite3_exec(db, network ? "PRAGMA journal_mode = DELETE" : "PRAGMA journal_mode = WAL",
                     nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(db, kBusyWaitMs);
    }
    if (!writeRefusal().isEmpty())
        sqlite3_set_authorizer(db, refuseChanges, nullptr);
    return db;
}

bool Connection::onNetworkFileSystem(const QString& path) {
#ifdef __linux__
    struct statfs info {};
    const QByteArray folder = QFileInfo(path).absolutePath().toLocal8Bit();
    if (statfs(folder.constData(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x564CUL:     // NCP
    case 0x5346414FUL: // AFS
    case 0x73757245UL: // Coda
    case 0x00C36400UL: // Ceph
    case 0x01021997UL: // 9P
    case 0x0BD00BD0UL: // Lustre
    case 0x65735546UL: // FUSE (sshfs and other remote mounts)
        return true;
    default:
        return false;
    }
#else
    Q_UNUSED(path);
    return false;
#endif
}

void Connection::refuseWrites(const QString& file, const QString& reason) {
    const QString key = FileLocations::identity(file);
    if (reason.isEmpty())
        m_writeRefusals.remove(key);
    else
        m_writeRefusals.insert(key, reason);
    if (m_db && key == FileLocations::identity(m_path))
        sqlite3_set_authorizer(m_db, reason.isEmpty() ? nullptr : refuseChanges, nullptr);
}

QString Connection::writeRefusal(const QString& file) const {
    if (m_writeRefusals.isEmpty())
        return {};
    return m_writeRefusals.value(FileLocations::identity(file));
}

QString Connection::errorText(int rc) const {
    if ((rc & 0xFF) == SQLITE_BUSY)
        return busyMessage();
    if (rc == SQLITE_AUTH && !writeRefusal().isEmpty())
        return writeRefusal();
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
}

void Connection::close() {
    closeAllDatasets();
    m_writeDepth = 0;
    m_logTail.reset();
    dropKeptStatements();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_link.reset();
    m_active = false;
}

sqlite3* Connection::handle() const {
    if (m_link)
        throw DbError(QStringLiteral("This works on a database file only; the records are on "
                                     "the office's database server."));
    if (!m_db)
        throw DbError(QStringLiteral("Database not connected"));
    return m_db;
}

void Connection::check(int rc) const {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    throw DbError(errorText(rc));
}

QString Connection::busyMessage() {
    return QStringLiteral("The database file is busy: another program is writing to it. "
                          "Nothing of this action was saved; please try again.");
}

QString Connection::missingFileMessage(const QString& path) {
    if (path.isEmpty())
        return QStringLiteral("Database connect string (DatabaseName) not filled in!");
    return QStringLiteral("The database file %1 does not exist").arg(path);
}

void Connection::suspendAllDatasets() {
    for (Dataset* dataset : std::as_const(m_datasets))
        dataset->suspend();
}

void Connection::prepareWrite() {
    sqlite3* db = handle();
    const bool readOnly = sqlite3_db_readonly(db, "main") == 1;
    if (sqlite3_txn_state(db, nullptr) == SQLITE_TXN_NONE && !readOnly)
        return;
    if (!sqlite3_get_autocommit(db))
        return; // inside a transaction: its reads are current already
    suspendAllDatasets();
    if (readOnly) {
        sqlite3* fresh = openHandle();
        dropKeptStatements();
        sqlite3_close_v2(m_db);
        m_db = fresh;
    }
}

void Connection::writeTransaction(const std::function<void()>& work) {
    if (isServer()) {
        serverWriteTransaction(work);
        return;
    }
    sqlite3* db = handle();
    if (m_writeDepth > 0 || !sqlite3_get_autocommit(db)) {
        joinWrite(work);
        return;
    }
    ensureTransaction();
    prepareWrite();
    db = handle();
    // IMMEDIATE takes the write lock first (waiting while another program writes), so a check
    // and the write it guards see the same state of the file.
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    enterWrite();
    try {
        work();
    } catch (...) {
        leaveWrite();
        rollbackWrite();
        throw;
    }
    leaveWrite();
    const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = errorText(rc);
        rollbackWrite();
        throw DbError(message);
    }
}

void Connection::joinWrite(const std::function<void()>& work) {
    enterWrite();
    try {
        work();
    } catch (...) {
        leaveWrite();
        throw;
    }
    leaveWrite();
}

void Connection::serverWriteTransaction(const std::function<void()>& work) {
    ServerLink& link = server();
    if (m_writeDepth > 0) {
        joinWrite(work);
        return;
    }
    ensureTransaction();
    link.exec(QByteArrayLiteral("BEGIN"));
    enterWrite();
    try {
        // One writer at a time across the office, as on the file: a check and the write it
        // guards (a free record number, an unused ID) see the same state.
        link.exec(QByteArrayLiteral("SELECT pg_advisory_xact_lock(7316001)"));
        work();
        leaveWrite();
        link.exec(QByteArrayLiteral("COMMIT"));
    } catch (...) {
        m_writeDepth = 0;
        m_logTail.reset();
        if (link.inTransaction()) {
            try {
                link.exec(QByteArrayLiteral("ROLLBACK"));
            } catch (const DbError&) {
                // The connection is gone; the server dropped the transaction with it.
            }
        }
        throw;
    }
}

void Connection::enterWrite() {
    if (m_writeDepth++ == 0)
        m_logTail.reset();
}

void Connection::leaveWrite() {
    if (--m_writeDepth == 0)
        m_logTail.reset();
}

SqliteStatement& Connection::keptStatement(const QByteArray& sql) {
    std::unique_ptr<SqliteStatement>& kept = m_kept[sql];
    if (!kept) {
        auto statement = std::make_unique<SqliteStatement>();
        const int rc = statement->prepare(handle(), sql);
        if (rc != SQLITE_OK) {
            m_kept.erase(sql);
            throw DbError(errorText(rc));
        }
        kept = std::move(statement);
    }
    return *kept;
}

void Connection::dropKeptStatements() {
    m_kept.clear();
}

void Connection::rollbackWrite() {
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Statements opened inside were aborted with the rollback; lists read again when shown.
    suspendAllDatasets();
}

void Connection::startTransaction() {
    if (isServer()) {
        server();
        m_active = true;
        return;
    }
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
    if (isServer()) {
        m_active = false;
        return;
    }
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
