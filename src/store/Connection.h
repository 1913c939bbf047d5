#pragma once

#include <QList>
#include <QString>

struct sqlite3;
class Dataset;

// One window's connection to the database file together with its transaction object.
//
// Explicit mode: starting the transaction runs BEGIN and commit runs COMMIT.
// Implicit mode: SQLite's autocommit does the work, so every statement is durable at once;
// commit only closes the datasets and marks the transaction inactive.
// In both modes commit closes every open dataset of the connection.
class Connection {
public:
    enum class Mode { Explicit, Implicit };

    explicit Connection(Mode mode);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setDatabasePath(const QString& path) { m_path = path; }
    QString databasePath() const { return m_path; }

    void open();
    // Closes every dataset first; a pending explicit transaction is rolled back.
    void close();
    bool isOpen() const { return m_db != nullptr; }

    void startTransaction();
    void commit();
    bool transactionActive() const { return m_active; }
    // Called by a dataset before it runs anything: reopens an inactive transaction.
    void ensureTransaction();

    // The open handle; throws DbError when the connection is closed.
    sqlite3* handle() const;
    // Throws DbError with SQLite's message when rc is an error code.
    void check(int rc) const;

    // While a reason is set, SQLite refuses every statement that would change the file (an
    // authorizer on the handle, kept across reopening) and the refusal reads as the reason;
    // reading goes on. An empty reason lifts it.
    void refuseWrites(const QString& reason);
    QString writeRefusal() const { return m_writeRefusal; }
    // SQLite's message for a failed call, or the refusal's reason when that refused it.
    QString errorText(int rc) const;

    void closeAllDatasets();
    void attach(Dataset* dataset);
    void detach(Dataset* dataset);

private:
    Mode m_mode;
    QString m_path;
    sqlite3* m_db = nullptr;
    bool m_active = false;
    QList<Dataset*> m_datasets;
    QString m_writeRefusal;
};
