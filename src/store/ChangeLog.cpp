#include "store/ChangeLog.h"

#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "store/RowCursor.h"

#include <QLocale>
#include <utility>

namespace {

const QString kInsert = QStringLiteral(
    "INSERT INTO ChangeLog (Seq, At, UserName, Action, TableName, RecordKey, IDNumber, Field, "
    "Before, After, PreviousHash, Hash) VALUES (:seq, :at, :user, :action, :tablename, "
    ":recordkey, :idnumber, :field, :before, :after, :previoushash, :hash)");

// NULL and empty text hash differently, and a cursor reads both as empty: the query says which.
const QString kChain = QStringLiteral(
    "SELECT Seq, At, UserName, Action, TableName, RecordKey, IDNumber, Field, Before, After, "
    "PreviousHash, Hash, CASE WHEN Before IS NULL THEN 1 ELSE 0 END, "
    "CASE WHEN After IS NULL THEN 1 ELSE 0 END FROM ChangeLog ORDER BY Seq");

QVariant orNull(const QString& text, bool isNull) {
    return isNull ? QVariant() : QVariant(text);
}

// The tables and the column naming each one's employee.
const std::pair<QLatin1String, QLatin1String> kTables[] = {
    {QLatin1String("Employee"), QLatin1String("IDNumber")},
    {QLatin1String("Dependent"), QLatin1String("IDQuery")},
    {QLatin1String("Disipline"), QLatin1String("IDNumber")},
    {QLatin1String("Attendance"), QLatin1String("EmployeeID")},
    {QLatin1String("Promotions"), QLatin1String("EmployeeID")},
    {QLatin1String("EEOC"), QLatin1String("IDNumber")},
    {QLatin1String("Setup"), QLatin1String()},
    {QLatin1String("Timer"), QLatin1String()},
};

// The text a value is logged as: what both engines store in a text column alike.
QVariant loggedText(const QVariant& value) {
    if (value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return QStringLiteral("(%1 bytes)").arg(value.toByteArray().size());
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}

ChangeRow rowOf(const QString& action, const QString& table, qint64 key, const QString& idNumber) {
    ChangeRow row;
    row.action = action;
    row.table = ChangeLog::tableName(table);
    row.recordKey = QString::number(key);
    row.idNumber = idNumber;
    return row;
}

} // namespace

namespace ChangeLog {

QString tableName(const QString& table) {
    for (const auto& [name, column] : kTables)
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return name;
    return table;
}

QString employeeColumn(const QString& table) {
    for (const auto& [name, column] : kTables)
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    return QString();
}

bool recordsTable(const QString& table) {
    return table.compare(QLatin1String("ChangeLog"), Qt::CaseInsensitive) != 0;
}

ChangeRow added(const QString& table, qint64 key, const QString& idNumber) {
    return rowOf(QStringLiteral("added"), table, key, idNumber);
}

ChangeRow removed(const QString& table, qint64 key, const QString& idNumber) {
    return rowOf(QStringLiteral("removed"), table, key, idNumber);
}

ChangeRow changed(const QString& table, qint64 key, const QString& idNumber, const QString& field,
                  const QVariant& before, const QVariant& after) {
    ChangeRow row = rowOf(QStringLiteral("changed"), table, key, idNumber);
    row.field = field;
    // Neither a password (even hashed) nor an SS number is ever written out: only that it
    // changed.
    const auto is = [&](QLatin1String inTable, QLatin1String column) {
        return row.table == inTable && field.compare(column, Qt::CaseInsensitive) == 0;
    };
    if (is(QLatin1String("Setup"), QLatin1String("UserPass"))) {
        row.action = QStringLiteral("password changed");
        row.field = QStringLiteral("UserPass");
        return row;
    }
    if (is(QLatin1String("Employee"), QLatin1String("SSNum"))) {
        row.action = QStringLiteral("SS number changed");
        row.field = QStringLiteral("SSNum");
        return row;
    }
    if (is(QLatin1String("Setup"), QLatin1String("Role")) ||
        is(QLatin1String("Setup"), QLatin1String("SeesSSN")))
        row.action = QStringLiteral("role changed");
    row.before = loggedText(before);
    row.after = loggedText(after);
    return row;
}

void record(Connection& connection, std::vector<ChangeRow> rows) {
    const Recorder* recorder = connection.recorder();
    if (!recorder || rows.empty())
        return;
    for (ChangeRow& row : rows)
        row.user = recorder->user;
    try {
        append(connection, recorder->now(), std::move(rows));
    } catch (const DbError& error) {
        throw DbError(QStringLiteral("The change could not be written to the change log, so "
                                     "nothing of it was saved: %1")
                          .arg(QString::fromStdString(error.what())));
    }
}

ChangeRow event(const QString& action, const QString& subject, const QString& detail) {
    ChangeRow row;
    row.action = action;
    row.field = subject;
    if (!detail.isEmpty())
        row.after = detail;
    return row;
}

void recordEvent(Connection& connection, const QString& user, const QDateTime& now, ChangeRow row) {
    row.user = user;
    connection.writeTransaction([&] { append(connection, now, {std::move(row)}); });
}

void recordEvent(Connection& connection, ChangeRow row) {
    if (const Recorder* recorder = connection.recorder())
        recordEvent(connection, recorder->user, recorder->now(), std::move(row));
}

QString timeText(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

void append(Connection& connection, const QDateTime& now, std::vector<ChangeRow> rows) {
    if (!connection.inWriteTransaction())
        throw DbError(QStringLiteral("A change log row must be written with its change."));
    if (rows.empty())
        return;

    Dataset last(connection, QStringLiteral("ChangeLogLast"));
    last.setSql(QStringLiteral("SELECT Seq, Hash FROM ChangeLog ORDER BY Seq DESC LIMIT 1"));
    last.open();
    qint64 seq = last.isEmpty() ? 0 : last.value(QStringLiteral("Seq")).toLongLong();
    QString previous =
        last.isEmpty() ? ChangeChain::startHash() : last.field(QStringLiteral("Hash"));
    last.close();

    const QString at = timeText(now);
    Dataset insert(connection, QStringLiteral("ChangeLogInsert"));
    insert.setSql(kInsert);
    for (ChangeRow& row : rows) {
        row.seq = ++seq;
        row.at = at;
        row.previousHash = previous;
        row.hash = ChangeChain::hashOf(row);
        previous = row.hash;
        insert.setParam(QStringLiteral("seq"), row.seq);
        insert.setParam(QStringLiteral("at"), row.at);
        insert.setParam(QStringLiteral("user"), row.user);
        insert.setParam(QStringLiteral("action"), row.action);
        insert.setParam(QStringLiteral("tablename"), row.table);
        insert.setParam(QStringLiteral("recordkey"), row.recordKey);
        insert.setParam(QStringLiteral("idnumber"), row.idNumber);
        insert.setParam(QStringLiteral("field"), row.field);
        insert.setParam(QStringLiteral("before"), row.before);
        insert.setParam(QStringLiteral("after"), row.after);
        insert.setParam(QStringLiteral("previoushash"), row.previousHash);
        insert.setParam(QStringLiteral("hash"), row.hash);
        if (insert.execSql() != 1)
            throw DbError(QStringLiteral("A change log row could not be written."));
    }
}

Verdict verify(Connection& connection) {
    // The connection's open lists would keep the file at the state they began reading.
    if (!connection.isServer())
        connection.prepareWrite();
    Dataset chain(connection, QStringLiteral("ChangeLogChain"));
    // Only stepped through once: opening the dataset would first fetch every key on a server.
    chain.setSql(kChain);
    RowCursor cursor(chain);
    ChangeChain::Check check;
    while (cursor.next() && !check.firstBreak()) {
        ChangeRow row;
        row.seq = cursor.text(0).toLongLong();
        row.at = cursor.text(1);
        row.user = cursor.text(2);
        row.action = cursor.text(3);
        row.table = cursor.text(4);
        row.recordKey = cursor.text(5);
        row.idNumber = cursor.text(6);
        row.field = cursor.text(7);
        row.before = orNull(cursor.text(8), cursor.text(12) == QLatin1String("1"));
        row.after = orNull(cursor.text(9), cursor.text(13) == QLatin1String("1"));
        row.previousHash = cursor.text(10);
        row.hash = cursor.text(11);
        check.feed(row);
    }
    return Verdict{check.rowsRead(), check.firstBreak()};
}

} // namespace ChangeLog
