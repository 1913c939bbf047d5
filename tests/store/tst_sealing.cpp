/*
 * Checks that a sealed value opens only with the key and context it was sealed with, here the
 * table, column and record joined by '|'. Any change to the key, the context or the sealed bytes
 * makes open return an empty optional instead of throwing. Sealing the same value twice gives
 * different bytes, while deriveKey gives the same key for the same password, salt and round count.
 */
#include "store/Sealing.h"

#include <QtTest>

class TestSealing : public QObject {
    Q_OBJECT

private slots:
    void opensWhatWasSealedForItsContext();
    void refusesAnyChange_data();
    void refusesAnyChange();
    void sameValueSealsDifferentlyEachTime();
};

void TestSealing::opensWhatWasSealedForItsContext() {
    const QByteArray key = Sealing::randomBytes(Sealing::kKeyBytes);
    const QByteArray sealed = Sealing::seal(key, "123-45-6789", "Employee|SSNum|17");
    QVERIFY(!sealed.contains("123-45-6789"));
    QCOMPARE(Sealing::open(key, sealed, "Employee|SSNum|17"), QByteArray("123-45-6789"));
    // An empty value seals and opens back to empty, which is distinct from the empty optional
    // returned on refusal.
    QCOMPARE(Sealing::open(key, Sealing::seal(key, "", "c"), "c"), QByteArray(""));
    // A key shorter than kKeyBytes, here 5 bytes, is refused with invalid_argument.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Sealing::seal("short", "x", "c"));
}

void TestSealing::refusesAnyChange_data() {
    QTest::addColumn<int>("flippedByte"); // -1: none
    QTest::addColumn<bool>("otherKey");
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<int>("cut");
    QTest::newRow("another record") << -1 << false << QByteArray("Employee|SSNum|18") << 0;
    QTest::newRow("another key") << -1 << true << QByteArray("Employee|SSNum|17") << 0;
    // Bytes 0, 14 and 30 each have their lowest bit flipped, and "cut short" drops the last 20
    // bytes. Every row expects open to refuse.
    QTest::newRow("nonce byte") << 0 << false << QByteArray("Employee|SSNum|17") << 0;
    QTest::newRow("ciphertext byte") << 14 << false << QByteArray("Employee|SSNum|17") << 0;
    QTest::newRow("tag byte") << 30 << false << QByteArray("Employee|SSNum|17") << 0;
    QTest::newRow("cut short") << -1 << false << QByteArray("Employee|SSNum|17") << 20;
}

void TestSealing::refusesAnyChange() {
    QFETCH(int, flippedByte);
    QFETCH(bool, otherKey);
    QFETCH(QByteArray, context);
    QFETCH(int, cut);
    const QByteArray key = Sealing::randomBytes(Sealing::kKeyBytes);
    QByteArray sealed = Sealing::seal(key, "123-45-6789", "Employee|SSNum|17");
    if (flippedByte >= 0)
        sealed[flippedByte] = char(sealed[flippedByte] ^ 0x01);
    if (cut > 0)
        sealed.chop(cut);
    const QByteArray openKey = otherKey ? Sealing::randomBytes(Sealing::kKeyBytes) : key;
    // Refusal is an empty optional, not an exception.
    QCOMPARE(Sealing::open(openKey, sealed, context), std::nullopt);
}

void TestSealing::sameValueSealsDifferentlyEachTime() {
    const QByteArray key = Sealing::randomBytes(Sealing::kKeyBytes);
    QVERIFY(Sealing::seal(key, "123-45-6789", "c") != Sealing::seal(key, "123-45-6789", "c"));
    // Changing one letter of the salt changes the derived key.
    QCOMPARE(Sealing::deriveKey("pw", "salt", 1000), Sealing::deriveKey("pw", "salt", 1000));
    QVERIFY(Sealing::deriveKey("pw", "salt", 1000) != Sealing::deriveKey("pw", "salu", 1000));
}

QTEST_APPLESS_MAIN(TestSealing)
#include "tst_sealing.moc"
