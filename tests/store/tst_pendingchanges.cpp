// A keyed dataset's pending changes, with no database: how positions move as rows are removed,
// what an apply sends and in which order, and what a cancel brings back.
#include "store/PendingChanges.h"
#include "store/RowCache.h"
#include "store/RowPacking.h"

#include <QTest>

namespace {

using Kind = PendingChanges::Write::Kind;

// The stored rows 10, 20, 30, 40 and 50 at positions 0 to 4.
RowCache storedRows() {
    // The cache is reset before keys are appended, and appendKey gives positions 0 to 4 their
    // rowids in order.
    RowCache rows;
    rows.reset(true);
    for (const qint64 key : {10, 20, 30, 40, 50})
        rows.appendKey(key);
    return rows;
}

// Appended rows read as rowid 0 until applied, which the expected lists below rely on.
QList<qint64> keys(const RowCache& rows) {
    QList<qint64> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out.append(rows.rowid(r));
    return out;
}

// "edit N" edits row N (its values name the rowid it was edited at), "append" appends a row,
// "remove N" removes row N.
void run(const QStringList& steps, PendingChanges& pending, RowCache& rows) {
    for (const QString& step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        // For append the second word is missing and gives 0, which is not used.
        const int row = words.value(1).toInt();
        if (words[0] == QLatin1String("edit"))
            pending.edit(row, {QStringLiteral("edited %1").arg(rows.rowid(row))},
                         {QStringLiteral("read")});
        else if (words[0] == QLatin1String("append"))
            pending.append(rows, {QStringLiteral("new")});
        else
            pending.remove(row, rows);
    }
}

// Deletes name the rowid, inserts the position, and updates both, with the first value showing
// which edit was sent.
QStringList described(const std::vector<PendingChanges::Write>& writes) {
    QStringList out;
    for (const PendingChanges::Write& write : writes) {
        switch (write.kind) {
        case Kind::Delete:
            out.append(QStringLiteral("DELETE %1").arg(write.rowid));
            break;
        case Kind::Insert:
            out.append(QStringLiteral("INSERT at %1: %2")
                           .arg(write.row)
                           .arg(write.change->values.value(0).toString()));
            break;
        case Kind::Update:
            out.append(QStringLiteral("UPDATE %1 at %2: %3")
                           .arg(write.rowid)
                           .arg(write.row)
                           .arg(write.change->values.value(0).toString()));
            break;
        }
    }
    return out;
}

// remember stores this as a row's decoded values, so tests can see whether a position's cached
// values survive.
QByteArray packed(const char* text) {
    RowPacking::Cell cell;
    cell.type = RowPacking::TextCell;
    cell.bytes = text;
    cell.length = int(qstrlen(text));
    return RowPacking::pack(&cell, 1);
}

} // namespace

class PendingChangesTest : public QObject {
    Q_OBJECT

private slots:
    void editKeepsTheValuesFirstRead();
    void positionsWritesAndCancel_data();
    void positionsWritesAndCancel();
    void appliedRowsReadAsStored();
};

void PendingChangesTest::editKeepsTheValuesFirstRead() {
    RowCache rows = storedRows();
    PendingChanges pending;
    QVERIFY(pending.isEmpty());
    pending.edit(2, {QStringLiteral("first")}, {QStringLiteral("read")});
    // The second edit passes other original values than the first did.
    pending.edit(2, {QStringLiteral("second")}, {QStringLiteral("first")});
    QVERIFY(!pending.isEmpty());
    QVERIFY(!pending.find(1));
    const PendingChanges::Change* change = pending.find(2);
    QVERIFY(change);
    QCOMPARE(change->values, QVector<QVariant>{QStringLiteral("second")});
    // The guard compares with what was read before the first edit.
    QCOMPARE(change->original, QVector<QVariant>{QStringLiteral("read")});
    QVERIFY(!change->inserted);

    // An appended row takes the next position, 5, and rowid 0 until it is applied.
    const int appended = pending.append(rows, {QStringLiteral("new")});
    QCOMPARE(appended, 5);
    QCOMPARE(keys(rows), (QList<qint64>{10, 20, 30, 40, 50, 0}));
    QVERIFY(pending.find(5)->inserted);
}

// reshaped is true exactly where rowsAfter differs from the stored rows, so cancel must rebuild
// positions.
void PendingChangesTest::positionsWritesAndCancel_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<qint64>>("rowsAfter");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<bool>("reshaped");
    const QList<qint64> stored{10, 20, 30, 40, 50};
    QTest::newRow("an edit") << QStringList{"edit 2"} << stored
                             << QStringList{"UPDATE 30 at 2: edited 30"} << false;
    // Edit 3 is on rowid 40; removing position 1 (rowid 20) moves it up to position 2, so its
    // update names 40 at 2.
    QTest::newRow("a removal moves the edits after it up")
        << QStringList{"edit 3", "edit 0", "remove 1"} << QList<qint64>{10, 30, 40, 50}
        << QStringList{"DELETE 20", "UPDATE 10 at 0: edited 10", "UPDATE 40 at 2: edited 40"}
        << true;
    QTest::newRow("a removed row's edit goes with it")
        << QStringList{"edit 1", "remove 1"} << QList<qint64>{10, 30, 40, 50}
        << QStringList{"DELETE 20"} << true;
    QTest::newRow("an appended row removed is only dropped")
        << QStringList{"append", "remove 5"} << stored << QStringList{} << false;
    // Edit 4 is on rowid 50; remove 2 deletes 30, then remove 2 deletes 40, which had moved up,
    // and 50 ends at position 2.
    QTest::newRow("removals in the order made, then changes in row order")
        << QStringList{"edit 4", "remove 2", "edit 0", "remove 2"} << QList<qint64>{10, 20, 50}
        << QStringList{"DELETE 30", "DELETE 40", "UPDATE 10 at 0: edited 10",
                       "UPDATE 50 at 2: edited 50"}
        << true;
    // Deletes come first, then updates and inserts by position: the edit at 1 is on rowid 40, the
    // append at 3.
    QTest::newRow("removals, an append and an edit")
        << QStringList{"remove 0", "remove 0", "append", "edit 1"} << QList<qint64>{30, 40, 50, 0}
        << QStringList{"DELETE 10", "DELETE 20", "UPDATE 40 at 1: edited 40", "INSERT at 3: new"}
        << true;
    QTest::newRow("the last rows removed")
        << QStringList{"remove 4", "remove 3", "append"} << QList<qint64>{10, 20, 30, 0}
        << QStringList{"DELETE 50", "DELETE 40", "INSERT at 3: new"} << true;
}

void PendingChangesTest::positionsWritesAndCancel() {
    QFETCH(QStringList, steps);
    QFETCH(QList<qint64>, rowsAfter);
    QFETCH(QStringList, writes);
    QFETCH(bool, reshaped);
    RowCache rows = storedRows();
    PendingChanges pending;
    run(steps, pending, rows);
    QCOMPARE(keys(rows), rowsAfter);
    QCOMPARE(described(pending.writes(rows)), writes);
    QCOMPARE(pending.isEmpty(), writes.isEmpty());

    // Cancelling puts every row back where it was read; a row decoded at its position stays
    // only where no row moved.
    rows.remember(0, packed("shown"));
    // cancel reports whether the row layout had to be restored.
    QCOMPARE(pending.cancel(rows), reshaped);
    QCOMPARE(keys(rows), (QList<qint64>{10, 20, 30, 40, 50}));
    QVERIFY(pending.isEmpty());
    QVERIFY(!pending.find(0) && !pending.find(2));
    // Position 0 keeps its decoded values only when cancel did not reshape.
    QCOMPARE(rows.isDecoded(0), !reshaped);
}

void PendingChangesTest::appliedRowsReadAsStored() {
    RowCache rows = storedRows();
    PendingChanges pending;
    run({"remove 1", "append", "edit 0", "append"}, pending, rows);
    QCOMPARE(keys(rows), (QList<qint64>{10, 30, 40, 50, 0, 0}));
    rows.remember(0, packed("edited"));
    rows.remember(2, packed("untouched"));
    rows.remember(4, packed("appended"));

    // applied takes the new rowid for each appended position, here 61 at 4 and 62 at 5.
    pending.applied(rows, {{4, 61}, {5, 62}});
    QVERIFY(pending.isEmpty());
    QVERIFY(pending.writes(rows).empty());
    QCOMPARE(keys(rows), (QList<qint64>{10, 30, 40, 50, 61, 62}));
    // Edited and appended rows lose their decoded values, while the untouched row keeps its own.
    QVERIFY(!rows.isDecoded(0));
    QVERIFY(rows.isDecoded(2));
    QVERIFY(!rows.isDecoded(4));
    // Nothing comes back after an apply.
    QVERIFY(!pending.cancel(rows));
    QCOMPARE(keys(rows), (QList<qint64>{10, 30, 40, 50, 61, 62}));
}

QTEST_APPLESS_MAIN(PendingChangesTest)
#include "tst_pendingchanges.moc"
