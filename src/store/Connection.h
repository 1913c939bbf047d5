#pragma once

#include "store/ChangeLog.h"
#include "store/SealedSsn.h"
#include "store/Settings.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

struct sqlite3;
class Dataset;
class ServerLink;
class SqliteStatement;

// One window's connection to the database file together with its transaction object.
//
// Explicit mode: starting the transaction runs BEGIN and commit runs COMMIT.
// Implicit mode: SQLite's autocommit does the work, so every statement is durable at once;
// commit only closes the datasets and marks the transaction inactive.
// In both modes commit closes every open dataset of the connection.
//
// Other programs may have the file open too. On a local disk the file runs in SQLite's
// write-ahead log, so readers (the login window's transaction, a half-read list) never keep
// another program from writing; on a network file system, where the log must not be used, it
// keeps a rollback journal. Every write starts from the file's latest state (see prepareWrite).
//
// With a server set, the connection works on the office's PostgreSQL database instead of the
// file. Reading runs outside any transaction there (nothing is held while the clerk looks at
// a list); each write is a statement of its own or, in writeTransaction, one transaction that
// first takes the office-wide write lock, as BEGIN IMMEDIATE does on the file.
class Connection {
public:
    enum class Mode { Explicit, Implicit };

    explicit Connection(Mode mode);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setDatabasePath(const QString& path) { m_path = path; }
    QString databasePath() const { return m_path; }
    // Works on this server instead of the file; an unset server means the file.
    void setServer(const ServerSettings& server) { m_server = server; }
    bool isServer() const { return m_server.isSet(); }
    // The open link to the server; throws DbError when the connection is closed.
    ServerLink& server() const;

    // Who writes through this connection; with none set nothing is recorded.
    void setRecorder(std::optional<ChangeLog::Recorder> recorder) {
        m_recorder = std::move(recorder);
    }
    const ChangeLog::Recorder* recorder() const { return m_recorder ? &*m_recorder : nullptr; }

    // The data key and sight of the account working through this connection: every SS number
    // a dataset reads is shown so, and every one it writes is sealed with the key.
    void setSsnSight(SealedSsn::Sight sight) { m_ssnSight = std::move(sight); }
    const SealedSsn::Sight& ssnSight() const { return m_ssnSight; }

    // The change log's last row as the running write transaction left it, so a transaction
    // reads it from the table once (ChangeLog::append); forgotten whenever no write runs.
    struct LogTail {
        qint64 seq = 0;
        QString hash;
    };
    std::optional<LogTail>& changeLogTail() { return m_logTail; }

    // A statement on the file kept prepared for a write that runs with every change (the change
    // log's); its user resets it after each use. Finalized when the handle closes or is
    // replaced. Throws DbError when it cannot be prepared.
    SqliteStatement& keptStatement(const QByteArray& sql);

    void open();
    // Closes every dataset first; a pending explicit transaction is rolled back.
    void close();
    bool isOpen() const { return m_db != nullptr || m_link != nullptr; }

    void startTransaction();
    void commit();
    // Runs work as one transaction: everything it writes is stored, or nothing is. A nested
    // call joins the transaction already running. Show no box inside: the file stays locked
    // for writers until work returns.
    void writeTransaction(const std::function<void()>& work);
    bool inWriteTransaction() const { return m_writeDepth > 0; }
    // Called before a write to the file outside writeTransaction: every dataset lets go of its
    // read position, so the write is not refused for a stale snapshot, and a handle that was
    // opened read-only (the file was read-only then) is opened again in case the file is
    // writable now. Reads on a server hold no snapshot, so its writes need none of this.
    void prepareWrite();
    bool transactionActive() const { return m_active; }
    // Called by a dataset before it runs anything: reopens an inactive transaction.
    void ensureTransaction();

    // The open handle of the file; throws DbError when the connection is closed or works on a
    // server.
    sqlite3* handle() const;
    // Throws DbError with SQLite's message when rc is an error code; a busy file gets a message
    // of its own.
    void check(int rc) const;
    // The message of a write that met a file another program holds locked.
    static QString busyMessage();
    // Why a connection to the path cannot be opened when no path is named, or no file is there.
    static QString missingFileMessage(const QString& path);
    // The message of a write whose row was changed or removed meanwhile, by another program
    // (file) or at another desk (server).
    QString changedMeanwhileMessage() const;
    // Whether the file lies on a network file system (no write-ahead log there).
    static bool onNetworkFileSystem(const QString& path);

    // While a reason is set for a file, SQLite refuses every statement that would change it (an
    // authorizer on the handle whenever the connection has that file open) and the refusal reads
    // as the reason; reading goes on. The refusal belongs to the file, not the connection:
    // opening another file lifts it, opening that one again brings it back. An empty reason
    // lifts it.
    void refuseWrites(const QString& file, const QString& reason);
    // The refusal of the file the connection works on; empty when writes go through.
    QString writeRefusal() const { return writeRefusal(m_path); }
    QString writeRefusal(const QString& file) const;
    // SQLite's message for a failed call, or the refusal's reason when that refused it.
    QString errorText(int rc) const;

    void closeAllDatasets();
    void attach(Dataset* dataset);
    void detach(Dataset* dataset);

private:
    sqlite3* openHandle() const;
    void openServer();
    void serverWriteTransaction(const std::function<void()>& work);
    // Runs work inside the write transaction already running.
    void joinWrite(const std::function<void()>& work);
    void suspendAllDatasets();
    void rollbackWrite();
    // The write transaction's depth; the log's tail is forgotten at its outermost edges.
    void enterWrite();
    void leaveWrite();
    void dropKeptStatements();

    Mode m_mode;
    QString m_path;
    ServerSettings m_server;
    sqlite3* m_db = nullptr;
    std::unique_ptr<ServerLink> m_link;
    bool m_active = false;
    int m_writeDepth = 0;
    QList<Dataset*> m_datasets;
    // By file (FileLocations::identity).
    QHash<QString, QString> m_writeRefusals;
    std::optional<ChangeLog::Recorder> m_recorder;
    SealedSsn::Sight m_ssnSight;
    std::optional<LogTail> m_logTail;
    std::map<QByteArray, std::unique_ptr<SqliteStatement>> m_kept;
};
