#include "store/ChangeLog.h"

#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "store/RowCursor.h"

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

} // namespace

namespace ChangeLog {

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
