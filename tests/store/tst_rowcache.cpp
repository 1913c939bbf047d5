// What a dataset keeps of its rows, with no database: packed rows, keys, and the bounded set
// of decoded rows.
#include "store/RowCache.h"
#include "store/RowPacking.h"

#include <QTest>

namespace {

// Builds a packed row of a single text cell. The cell points at text's bytes instead of holding
// its own, so text must stay alive until pack returns.
QByteArray row(const QByteArray& text) {
    RowPacking::Cell cell;
    cell.type = RowPacking::TextCell;
    cell.bytes = text.constData();
    cell.length = int(text.size());
    return RowPacking::pack(&cell, 1);
}

// A null pointer, which decoded() gives for a position it does not hold, reads as "(none)". A
// failed comparison then shows that text and the test does not dereference null.
QString text(const QByteArray* packed) {
    return packed ? RowPacking::unpack(*packed, 0, 1).toString() : QStringLiteral("(none)");
}

// Reads the key at each position in order, so a whole key list is checked in one comparison.
QList<qint64> keys(const RowCache& rows) {
    QList<qint64> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out.append(rows.rowid(r));
    return out;
}

} // namespace

class RowCacheTest : public QObject {
    Q_OBJECT

private slots:
    void unkeyedKeepsEveryRow();
    void keyedKeepsKeysAndDecodesOnRemember();
    void decodedRowsAreBounded_data();
    void decodedRowsAreBounded();
    void removedKeyMovesTheRestUpAndComesBack();
};

// Without keys, every packed row is held. All 2000 are kept and the first and last read back as
// written.
void RowCacheTest::unkeyedKeepsEveryRow() {
    RowCache rows;
    rows.reset(false);
    for (int r = 0; r < 2000; ++r)
        rows.appendPacked(row(QByteArray::number(r)));
    QVERIFY(!rows.isKeyed());
    QCOMPARE(rows.rowCount(), 2000);
    QCOMPARE(RowPacking::unpack(rows.packed(0), 0, 1).toString(), QStringLiteral("0"));
    QCOMPARE(RowPacking::unpack(rows.packed(1999), 0, 1).toString(), QStringLiteral("1999"));

    // Resetting to keyed also empties the rows, so the count falls from 2000 to 0.
    rows.reset(true);
    QVERIFY(rows.isKeyed());
    QCOMPARE(rows.rowCount(), 0);
}

// With keys, appendKey only grows the count, and nothing is decoded until remember stores a row at
// a position.
void RowCacheTest::keyedKeepsKeysAndDecodesOnRemember() {
    RowCache rows;
    rows.reset(true);
    rows.appendKey(7);
    rows.appendKey(3);
    rows.appendKey(0); // appended, not stored yet
    QCOMPARE(rows.rowCount(), 3);
    QCOMPARE(keys(rows), (QList<qint64>{7, 3, 0}));
    QVERIFY(!rows.decoded(1));

    rows.remember(1, row("three"));
    QCOMPARE(text(rows.decoded(1)), QStringLiteral("three"));
    // A second remember at the same position replaces the first row instead of keeping both.
    rows.remember(1, row("three again"));
    QCOMPARE(text(rows.decoded(1)), QStringLiteral("three again"));

    // Sets the key of position 2 from 0 to 12. Forgetting position 1 drops only its decoded row,
    // so the key list becomes 7, 3, 12.
    rows.setRowid(2, 12);
    rows.forget(1);
    QCOMPARE(keys(rows), (QList<qint64>{7, 3, 12}));
    QVERIFY(!rows.isDecoded(1));

    // Reset clears the keys and the decoded rows together.
    rows.reset(true);
    QCOMPARE(rows.rowCount(), 0);
    QVERIFY(!rows.isDecoded(1));
}

// Rows 0 to 9 are remembered, then perhaps one of them again, then rows 10 on until one more
// row than the bound was remembered.
void RowCacheTest::decodedRowsAreBounded_data() {
    QTest::addColumn<int>("renewed");
    QTest::addColumn<bool>("forgottenFirst");
    QTest::addColumn<int>("dropped");
    QTest::addColumn<int>("kept");
    // With no renewal, row 0 is the oldest of bound + 1 remembered rows and is the one dropped,
    // while row 1 keeps "first 1".
    QTest::newRow("the row remembered first goes") << -1 << false << 0 << 1;
    // Remembering row 0 again does not make it newer: it is still dropped and row 1 stays.
    QTest::newRow("a row read again keeps its place") << 0 << false << 0 << 1;
    // After forget then remember, row 0 is newer than row 1. Row 1 becomes the oldest and goes,
    // while row 0 holds "again".
    QTest::newRow("a row forgotten and read again counts as new") << 0 << true << 1 << 0;
    // Renewing row 5 leaves row 0 the oldest, so row 0 goes and row 5 holds "again".
    QTest::newRow("a later row forgotten and read again") << 5 << true << 0 << 5;
}

void RowCacheTest::decodedRowsAreBounded() {
    QFETCH(int, renewed);
    QFETCH(bool, forgottenFirst);
    QFETCH(int, dropped);
    QFETCH(int, kept);
    const int bound = RowCache::kDecodedRows;
    QVERIFY(bound > 1000); // a grid measures 1000 rows to size its columns
    RowCache rows;
    rows.reset(true);
    // Keys run from 1 to bound + 1, so there is one position more than the bound and none of the
    // keys is 0.
    for (int r = 0; r <= bound; ++r)
        rows.appendKey(r + 1);
    for (int r = 0; r < 10; ++r)
        rows.remember(r, row("first " + QByteArray::number(r)));
    if (renewed >= 0) {
        if (forgottenFirst)
            rows.forget(renewed);
        rows.remember(renewed, row("again"));
    }
    // Positions 10 to bound complete bound + 1 distinct remembered rows, so exactly one must be
    // dropped.
    for (int r = 10; r <= bound; ++r)
        rows.remember(r, row(QByteArray::number(r)));

    int decoded = 0;
    for (int r = 0; r <= bound; ++r)
        decoded += rows.isDecoded(r) ? 1 : 0;
    // bound decoded rows out of bound + 1 means exactly one was dropped, and the next two lines
    // say which one.
    QCOMPARE(decoded, bound);
    QVERIFY(!rows.isDecoded(dropped));
    QVERIFY(rows.isDecoded(kept));
    QCOMPARE(text(rows.decoded(kept)),
             kept == renewed ? QStringLiteral("again") : "first " + QString::number(kept));
    QCOMPARE(text(rows.decoded(bound)), QString::number(bound));
}

void RowCacheTest::removedKeyMovesTheRestUpAndComesBack() {
    RowCache rows;
    rows.reset(true);
    for (const qint64 key : {10, 20, 30, 40})
        rows.appendKey(key);
    rows.remember(0, row("ten"));
    rows.remember(2, row("thirty"));

    // Removes key 20 at position 1, so 30 and 40 move up.
    rows.removeKey(1);
    QCOMPARE(keys(rows), (QList<qint64>{10, 30, 40}));
    // Positions moved: no decoded row may stand for another.
    QVERIFY(!rows.isDecoded(0));
    QVERIFY(!rows.isDecoded(1));
    QVERIFY(!rows.isDecoded(2));

    // Inserting at position 1 puts 20 back and moves 30 and 40 down again.
    rows.insertKey(1, 20);
    QCOMPARE(keys(rows), (QList<qint64>{10, 20, 30, 40}));
    rows.insertKey(9, 50); // past the end: last
    QCOMPARE(keys(rows), (QList<qint64>{10, 20, 30, 40, 50}));
}

QTEST_APPLESS_MAIN(RowCacheTest)
#include "tst_rowcache.moc"
