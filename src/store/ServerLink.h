#pragma once

#include "store/Settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

struct pg_conn;
struct pg_result;

// How a server value reads: the result's text form by its column's type.
namespace ServerTypes {
enum class Kind { Integer, Float, Text, Bytes };
Kind kindOf(unsigned type, const QByteArray& text);
qint64 integer(unsigned type, const QByteArray& text);
QByteArray bytes(const QByteArray& text);
} // namespace ServerTypes

// One result of a statement on the server, freed with it.
class ServerResult {
public:
    ServerResult() = default;
    explicit ServerResult(pg_result* result);
    int rows() const;
    int columns() const;
    QString columnName(int column) const;
    unsigned typeOf(int column) const;
    bool isNull(int row, int column) const;
    const char* bytes(int row, int column) const;
    int length(int row, int column) const;
    // A cell as the program reads it from a file: integers, floating-point numbers, text,
    // bytes or NULL.
    QVariant value(int row, int column) const;
    // Rows an INSERT, UPDATE or DELETE changed.
    int changed() const;
    explicit operator bool() const { return m_result != nullptr; }
    pg_result* raw() const { return m_result.get(); }

private:
    std::shared_ptr<pg_result> m_result;
};

// The connection to the office's PostgreSQL server (libpq). Every call either succeeds or
// throws DbError with a message for the clerk. A connection found lost is reported once; the
// next call connects again.
class ServerLink {
public:
    explicit ServerLink(ServerSettings settings);
    ~ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    void connect();
    // Runs one statement with its parameters sent as text of no declared type, so the server
    // takes each parameter's type from where it stands.
    ServerResult exec(const QByteArray& sql, const QVector<QVariant>& values = {});
    // Runs several statements at once (a schema), without parameters.
    void execScript(const QByteArray& sql);
    bool inTransaction() const;
    // The server in words, for messages: database, host and port, never the password.
    QString describe() const;
    // A message's text with every password the connection knows of (and whatever reads like one
    // in a connection string) blanked out.
    QString scrubbed(QString text) const;

    static QString busyMessage();
    static QString lostMessage();

    const ServerSettings& settings() const { return m_settings; }

private:
    void reconnectIfLost();
    [[noreturn]] void fail(pg_result* result) const;

    ServerSettings m_settings;
    QStringList m_secrets;
    pg_conn* m_conn = nullptr;
};
