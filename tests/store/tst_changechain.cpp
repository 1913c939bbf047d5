/*
 * Tests the hash chain over change rows, built and checked in memory. writtenChain makes a sound
 * chain whose rows link by previousHash, starting from ChangeChain::startHash(). check feeds the
 * rows to a ChangeChain::Check in order and returns its first break. The data-driven test applies
 * one edit per row to a five-row chain and expects the break at a given seq, with a given phrase
 * in its reason. The last test expects hashOf to tell apart text moved across fields, and NULL
 * from empty.
 */
#include "store/ChangeChain.h"

#include <QTest>
#include <functional>
#include <vector>

namespace {

using Chain = std::vector<ChangeRow>;

// Rows get seq 1 to length with values taken from i, so i = 3 gives seconds 03, key 3 and
// Old3/New3; each row's previousHash is the hash of the row before, so the result has no break.
Chain writtenChain(int length) {
    Chain rows;
    QString previous = ChangeChain::startHash();
    for (int i = 1; i <= length; ++i) {
        ChangeRow row;
        row.seq = i;
        row.at = QStringLiteral("2024-06-01T12:00:%1.000Z").arg(i, 2, 10, QLatin1Char('0'));
        row.user = QStringLiteral("jsmith");
        row.action = QStringLiteral("changed");
        row.table = QStringLiteral("Employee");
        row.recordKey = QString::number(i);
        row.idNumber = QStringLiteral("E%1").arg(i);
        row.field = QStringLiteral("LastName");
        row.before = QStringLiteral("Old%1").arg(i);
        row.after = QStringLiteral("New%1").arg(i);
        // previousHash is filled before hashOf is called, so the stored hash is computed on the
        // row exactly as it is later checked.
        row.previousHash = previous;
        row.hash = ChangeChain::hashOf(row);
        previous = row.hash;
        rows.push_back(row);
    }
    return rows;
}

std::optional<ChangeChain::Break> check(const Chain& rows) {
    ChangeChain::Check check;
    for (const ChangeRow& row : rows)
        check.feed(row);
    return check.firstBreak();
}

} // namespace

class TestChangeChain : public QObject {
    Q_OBJECT

private slots:
    void aWrittenChainIsWhole() {
        ChangeChain::Check check;
        for (const ChangeRow& row : writtenChain(5))
            check.feed(row);
        QVERIFY(!check.firstBreak());
        QCOMPARE(check.rowsRead(), 5);
    }

    // Chain indices start at 0 and seq at 1, so c[2] is seq 3. Removing c[2] leaves seq 4 straight
    // after seq 2. Rehashing an edited c[2] makes row 3 sound on its own but leaves row 4's
    // previousHash pointing at the old hash.
    void tamperingIsFoundWhereItIs_data() {
        QTest::addColumn<std::function<void(Chain&)>>("tamper");
        QTest::addColumn<qint64>("brokenAt");
        QTest::addColumn<QString>("reasonPart");

        using F = std::function<void(Chain&)>;
        QTest::newRow("a value changed")
            << F([](Chain& c) { c[2].after = QStringLiteral("Forged"); }) << qint64(3)
            << QStringLiteral("fields were changed");
        QTest::newRow("the account changed")
            << F([](Chain& c) { c[1].user = QStringLiteral("admin"); }) << qint64(2)
            << QStringLiteral("fields were changed");
        QTest::newRow("NULL made empty") << F([](Chain& c) { c[0].before = QVariant(); })
                                         << qint64(1) << QStringLiteral("fields were changed");
        QTest::newRow("a middle row removed")
            << F([](Chain& c) { c.erase(c.begin() + 2); }) << qint64(4)
            << QStringLiteral("does not follow row 2");
        // With seq 1 gone, the first row read is seq 2, whose previousHash is not the start hash.
        QTest::newRow("the first row removed")
            << F([](Chain& c) { c.erase(c.begin()); }) << qint64(2)
            << QStringLiteral("does not start the log");
        QTest::newRow("a row changed and its hash made again") << F([](Chain& c) {
            c[2].field = QStringLiteral("Status");
            c[2].hash = ChangeChain::hashOf(c[2]);
        }) << qint64(4) << QStringLiteral("does not follow row 3");
    }
    void tamperingIsFoundWhereItIs() {
        QFETCH(std::function<void(Chain&)>, tamper);
        QFETCH(qint64, brokenAt);
        QFETCH(QString, reasonPart);

        Chain rows = writtenChain(5);
        tamper(rows);
        const auto broken = check(rows);
        QVERIFY(broken);
        QCOMPARE(broken->seq, brokenAt);
        QVERIFY2(broken->reason.contains(reasonPart), qPrintable(broken->reason));
    }

    // Moving text from one field to the next, or NULL to empty, must not give the same hash.
    void fieldBoundariesCount() {
        // Both rows join user and action to the same text, abc, so equal hashes would mean the
        // border between the fields is lost.
        ChangeRow a = writtenChain(1).front();
        ChangeRow b = a;
        a.user = QStringLiteral("ab");
        a.action = QStringLiteral("c");
        b.user = QStringLiteral("a");
        b.action = QStringLiteral("bc");
        QVERIFY(ChangeChain::hashOf(a) != ChangeChain::hashOf(b));

        ChangeRow empty = a;
        ChangeRow null = a;
        empty.before = QVariant(QStringLiteral(""));
        null.before = QVariant();
        QVERIFY(ChangeChain::hashOf(empty) != ChangeChain::hashOf(null));
    }
};

QTEST_GUILESS_MAIN(TestChangeChain)
#include "tst_changechain.moc"
