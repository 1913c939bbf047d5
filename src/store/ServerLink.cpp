/*
 * Wraps a libpq connection to a PostgreSQL server. ServerLink connects from ServerSettings, either
 * separate fields or a connection string, checks the connection before each statement and
 * reconnects when it is lost, then runs scripts or single parameterized statements. Failures
 * become DbError messages with every known password blanked out. ServerResult owns a PGresult and
 * turns each text-format field into a QVariant, choosing the conversion from the column's type oid
 * through ServerTypes. Each new or reset session runs kSessionSetup again, so the lock timeout
 * always holds.
 */
#include "store/ServerLink.h"

#include "store/DbError.h"
#include "store/Utf8Text.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <libpq-fe.h>
#include <vector>

namespace {

// How long a write waits for another desk's write to finish before it gives up; set again
// after a reconnection, which starts a new session.
constexpr const char* kSessionSetup = "SET lock_timeout = '5s'";

// Parameters go as text. Bools become "1" or "0", floating values take the shortest form that
// reads back the same, and byte arrays use bytea hex form, so bytes 01 AB become "\x01ab".
// Everything else goes through QString to UTF-8.
QByteArray parameterText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray:
        return QByteArrayLiteral("\\x") + value.toByteArray().toHex();
    default:
        return value.toString().toUtf8();
    }
}

// What stands in a message for a password.
const QString kBlanked = QStringLiteral("*****");

// An empty host is named "this computer", and an empty database name gives the server-only
// wording.
QString serverIn(const QString& database, const QString& host, const QString& port) {
    const QString machine = host.isEmpty() ? QStringLiteral("this computer") : host;
    if (database.isEmpty())
        return QStringLiteral("the database server on %1, port %2").arg(machine, port);
    return QStringLiteral("the database %1 on %2, port %3").arg(database, machine, port);
}

// A connection string's settings as libpq reads them; without a string, libpq's defaults (the
// PG* variables among them).
class ConnectionOptions {
public:
    // PQconndefaults folds in the PG* environment variables, which is what lets describe name a
    // server that the string leaves unstated.
    ConnectionOptions() { take(PQconndefaults()); }
    explicit ConnectionOptions(const QString& conninfo) {
        // An empty string leaves no values and stays valid.
        if (conninfo.isEmpty())
            return;
        // As libpq expands a dbname: anything else is a database's name.
        if (!conninfo.contains(QLatin1Char('=')) &&
            !conninfo.startsWith(QLatin1String("postgresql://")) &&
            !conninfo.startsWith(QLatin1String("postgres://"))) {
            // For example, "payroll" becomes dbname "payroll" without going to the parser.
            m_values.insert("dbname", conninfo);
            return;
        }
        char* error = nullptr;
        PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
        // Its text may quote the string, so it is never shown.
        if (error)
            PQfreemem(error);
        // A failed parse gives null options, so the object is marked invalid and take keeps
        // nothing.
        m_valid = options != nullptr;
        take(options);
    }

    bool valid() const { return m_valid; }
    QString value(const char* key) const { return m_values.value(QByteArray(key)); }

private:
    void take(PQconninfoOption* options) {
        // The option array ends at an entry with a null keyword. Only options that hold a value
        // are kept, so value() gives an empty string for any unset key.
        for (const PQconninfoOption* option = options; option && option->keyword; ++option)
            if (option->val)
                m_values.insert(QByteArray(option->keyword), QString::fromUtf8(option->val));
        if (options)
            PQconninfoFree(options);
    }

    QHash<QByteArray, QString> m_values;
    bool m_valid = true;
};

QString serverMessage(const PGresult* result, const PGconn* conn) {
    // Uses the server's primary message when there is one, otherwise the connection's own error
    // text.
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QString text = QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed();
    return text.isEmpty() ? QStringLiteral("the database server gave no reason") : text;
}

} // namespace

namespace ServerTypes {

// The numbers are PostgreSQL's built-in type oids. For numeric, "42" reads as Integer and "42.5"
// as Float, and so does a whole number too large for qint64, since toLongLong fails on it.
Kind kindOf(unsigned type, const QByteArray& text) {
    switch (type) {
    case 16: // bool
    case 20: // int8
    case 21: // int2
    case 23: // int4
    case 26: // oid
        return Kind::Integer;
    case 700: // float4
    case 701: // float8
        return Kind::Float;
    case 1700: { // numeric: a whole number reads as an integer, as SQLite's sum of integers
        bool whole = false;
        text.toLongLong(&whole);
        return whole ? Kind::Integer : Kind::Float;
    }
    case 17: // bytea
        return Kind::Bytes;
    default:
        return Kind::Text;
    }
}

qint64 integer(unsigned type, const QByteArray& text) {
    // In text format a bool arrives as "t" or "f".
    if (type == 16)
        return text == "t" ? 1 : 0;
    return text.toLongLong();
}

QByteArray bytes(const QByteArray& text) {
    // Decodes bytea text into raw bytes, copies them into the QByteArray, then frees libpq's
    // buffer.
    size_t length = 0;
    unsigned char* raw =
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(text.constData()), &length);
    const QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(length));
    PQfreemem(raw);
    return out;
}

} // namespace ServerTypes

ServerResult::ServerResult(pg_result* result)
    : m_result(result, PQclear) {
}

int ServerResult::rows() const {
    return PQntuples(m_result.get());
}

int ServerResult::columns() const {
    return PQnfields(m_result.get());
}

QString ServerResult::columnName(int column) const {
    return QString::fromUtf8(PQfname(m_result.get(), column));
}

unsigned ServerResult::typeOf(int column) const {
    return PQftype(m_result.get(), column);
}

bool ServerResult::isNull(int row, int column) const {
    return PQgetisnull(m_result.get(), row, column) != 0;
}

const char* ServerResult::bytes(int row, int column) const {
    return PQgetvalue(m_result.get(), row, column);
}

int ServerResult::length(int row, int column) const {
    return PQgetlength(m_result.get(), row, column);
}

QVariant ServerResult::value(int row, int column) const {
    if (isNull(row, column))
        return QVariant();
    // No copy is made here: text points into the result's own memory, so it is valid only while
    // this result lives.
    const QByteArray text = QByteArray::fromRawData(bytes(row, column), length(row, column));
    switch (ServerTypes::kindOf(typeOf(column), text)) {
    case ServerTypes::Kind::Integer:
        return QVariant(ServerTypes::integer(typeOf(column), text));
    case ServerTypes::Kind::Float:
        return QVariant(text.toDouble());
    case ServerTypes::Kind::Bytes:
        return QVariant(ServerTypes::bytes(text));
    default:
        return QVariant(textFromUtf8(text.constData(), text.size()));
    }
}

int ServerResult::changed() const {
    // Commands that report no row count give an empty string, which toInt reads as 0.
    return QByteArray(PQcmdTuples(m_result.get())).toInt();
}

ServerLink::ServerLink(ServerSettings settings)
    : m_settings(std::move(settings)) {
    // Gathers every password this link could have used: the one in the settings, the one in the
    // connection string and PGPASSWORD. Empty and repeated ones are skipped.
    const QString inString = ConnectionOptions(m_settings.connectionString).value("password");
    for (const QString& secret :
         {m_settings.password, inString, qEnvironmentVariable("PGPASSWORD")})
        if (!secret.isEmpty() && !m_secrets.contains(secret))
            m_secrets.append(secret);
    // A longer password that holds a shorter one is blanked out whole first.
    std::sort(m_secrets.begin(), m_secrets.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

ServerLink::~ServerLink() {
    if (m_conn)
        PQfinish(m_conn);
}

QString ServerLink::describe() const {
    // Once connected, the names come from the live connection rather than from the settings.
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK)
        return serverIn(QString::fromUtf8(PQdb(m_conn)), QString::fromUtf8(PQhost(m_conn)),
                        QString::fromUtf8(PQport(m_conn)));
    if (m_settings.connectionString.isEmpty())
        return serverIn(m_settings.database, m_settings.host, QString::number(m_settings.port));
    // Named from the string's parts: the string itself may hold the password.
    const ConnectionOptions given(m_settings.connectionString);
    // Options the string leaves out fall back to libpq's defaults, and an empty host falls back to
    // hostaddr.
    const ConnectionOptions defaults;
    const auto option = [&](const char* key) {
        const QString value = given.value(key);
        return value.isEmpty() ? defaults.value(key) : value;
    };
    const QString host = option("host");
    return serverIn(option("dbname"), host.isEmpty() ? option("hostaddr") : host, option("port"));
}

QString ServerLink::scrubbed(QString text) const {
    for (const QString& secret : m_secrets)
        text.replace(secret, kBlanked);
    // Whatever else looks like a password in a connection string or address.
    static const QRegularExpression keyValue(
        QStringLiteral(R"((password\s*=\s*)('(?:[^'\\]|\\.)*'?|\S+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression address(QStringLiteral(R"((://[^:/@\s]*:)[^@\s]*@)"));
    text.replace(keyValue, QStringLiteral("\\1") + kBlanked);
    text.replace(address, QStringLiteral("\\1") + kBlanked + QLatin1Char('@'));
    return text;
}

void ServerLink::execScript(const QByteArray& sql) {
    reconnectIfLost();
    // PQexec accepts several semicolon-separated statements, which PQexecParams in exec does not.
    ServerResult result(PQexec(m_conn, sql.constData()));
    if (PQresultStatus(result.raw()) != PGRES_COMMAND_OK &&
        PQresultStatus(result.raw()) != PGRES_TUPLES_OK)
        throw DbError(scrubbed(serverMessage(result.raw(), m_conn)));
}

QString ServerLink::busyMessage() {
    return QStringLiteral("The database is busy: another desk is writing to it. Nothing of this "
                          "action was saved; please try again.");
}

QString ServerLink::lostMessage() {
    return QStringLiteral("The connection to the database server was lost, so nothing of this "
                          "action was saved. The next action connects again.");
}

void ServerLink::connect() {
    // A refusal set in the settings stops every attempt before any network traffic.
    if (!m_settings.refusal.isEmpty())
        throw DbError(m_settings.refusal);
    // Any earlier connection is closed before a new one is opened.
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
    const QByteArray host = m_settings.host.toUtf8();
    const QByteArray port = QByteArray::number(m_settings.port);
    const QByteArray database = m_settings.database.toUtf8();
    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    const QByteArray certificate = m_settings.certificate.toUtf8();
    // The office's records cross the network only under TLS, and with a certificate given the
    // desk talks only to the server that holds it.
    const char* sslmode = !m_settings.certificate.isEmpty() ? "verify-ca"
                          : m_settings.isLoopback()         ? "prefer"
                                                            : "require";
    std::vector<const char*> keys = {"host",
                                     "port",
                                     "dbname",
                                     "user",
                                     "sslmode",
                                     "connect_timeout",
                                     "application_name",
                                     "client_encoding"};
    std::vector<const char*> values = {host.constData(),
                                       port.constData(),
                                       database.constData(),
                                       user.constData(),
                                       sslmode,
                                       "10",
                                       "Vardeen",
                                       "UTF8"};
    // keys and values hold raw pointers into these byte arrays, so the arrays must outlive the
    // PQconnectdbParams call.
    const QByteArray given = m_settings.connectionString.toUtf8();
    // libpq's complaint about a string it cannot read quotes parts of it, the password's
    // among them.
    if (!given.isEmpty() && !ConnectionOptions(m_settings.connectionString).valid())
        throw DbError(QStringLiteral("The database server's connection string cannot be read: "
                                     "give it as key=value pairs or as a postgresql:// "
                                     "address."));
    if (!given.isEmpty()) {
        // The string's own settings win; libpq's defaults (PG* variables) fill the rest.
        keys = {"connect_timeout", "application_name", "client_encoding", "dbname"};
        values = {"10", "Vardeen", "UTF8", given.constData()};
    }
    // Added after dbname, so a password from the settings also goes with a connection string.
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(password.constData());
    }
    if (!certificate.isEmpty()) {
        keys.push_back("sslrootcert");
        values.push_back(certificate.constData());
    }
    // libpq reads both arrays up to the first null key, and the two must stay paired by position.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The certificate file is checked before connecting, so a missing file gets its own message
    // rather than a TLS error.
    if (!m_settings.certificate.isEmpty() && !QFileInfo::exists(m_settings.certificate))
        throw DbError(
            QStringLiteral("The server's certificate %1 is missing").arg(m_settings.certificate));
    // The last argument lets libpq expand dbname as a connection string, and only when a string
    // was given.
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), given.isEmpty() ? 0 : 1);
    if (PQstatus(conn) != CONNECTION_OK) {
        // The message belongs to conn, so it is read before PQfinish frees it.
        const QString why = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw DbError(QStringLiteral("Cannot connect to %1: %2").arg(describe(), scrubbed(why)));
    }
    m_conn = conn;
    // exec sees a healthy connection here, so its reconnectIfLost returns at once.
    exec(kSessionSetup);
}

void ServerLink::reconnectIfLost() {
    // No connection yet means a full connect, which runs the session setup itself.
    if (!m_conn) {
        connect();
        return;
    }
    if (PQstatus(m_conn) == CONNECTION_OK)
        return;
    // PQreset reconnects with the same parameters. That starts a new session, so the setup runs
    // again.
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw DbError(
            QStringLiteral("Cannot connect to %1: %2")
                .arg(describe(), scrubbed(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed())));
    exec(kSessionSetup);
}

bool ServerLink::inTransaction() const {
    // Idle and unknown, the status of a bad connection, both count as no transaction. Active,
    // in-transaction and failed-transaction states count as one.
    return m_conn && PQtransactionStatus(m_conn) != PQTRANS_IDLE &&
           PQtransactionStatus(m_conn) != PQTRANS_UNKNOWN;
}

namespace {

// Parameters as libpq takes them: text, or a null pointer for NULL.
struct ParameterTexts {
    // Reserving first keeps texts from reallocating while pointers into its elements are
    // collected.
    explicit ParameterTexts(const QVector<QVariant>& values) {
        texts.reserve(size_t(values.size()));
        for (const QVariant& value : values) {
            // A null or invalid QVariant is sent as SQL NULL: a null pointer with an empty
            // placeholder text.
            const bool null = value.isNull() || !value.isValid();
            texts.push_back(null ? QByteArray() : parameterText(value));
            pointers.push_back(null ? nullptr : texts.back().constData());
        }
    }
    std::vector<QByteArray> texts;
    std::vector<const char*> pointers;
};

} // namespace

ServerResult ServerLink::exec(const QByteArray& sql, const QVector<QVariant>& values) {
    reconnectIfLost();
    const ParameterTexts parameters(values);
    // The null type array lets the server infer parameter types. The null lengths and formats and
    // the final 0 mean text in and text out.
    PGresult* raw = PQexecParams(m_conn, sql.constData(), int(values.size()), nullptr,
                                 parameters.pointers.data(), nullptr, nullptr, 0);
    ServerResult result(raw);
    // A null result, when libpq could not build one, is handled as a fatal error.
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    // fail throws on every branch, so control never falls out of exec without a result.
    fail(raw);
}

void ServerLink::fail(pg_result* raw) const {
    // A dropped connection is reported first, whatever error code the result carries.
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw DbError(lostMessage());
    const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
    const QByteArray code(state ? state : "");
    // The standard SQLSTATEs for lock not available (what lock_timeout raises), deadlock detected
    // and serialization failure. All three are shown as the busy message. 23505 is a unique
    // violation.
    if (code == "55P03" || code == "40P01" || code == "40001")
        throw DbError(busyMessage());
    if (code == "23505")
        throw DbError(QStringLiteral("Another record already holds this value, so nothing of "
                                     "this action was saved (%1).")
                          .arg(scrubbed(serverMessage(raw, m_conn))));
    throw DbError(scrubbed(serverMessage(raw, m_conn)));
}
