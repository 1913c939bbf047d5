/*
 * Tests PasswordHash, which stores a password as four '$'-separated fields (tag, count, salt, key)
 * derived with PBKDF2-HMAC-SHA-256, and checks candidates against such values. The helpers build
 * stored values by hand, either from a key computed elsewhere or from one derived here with
 * OpenSSL, so verify is checked against values it did not make. Text not in the hash form is
 * compared as a plain old password. Values in the hash form with a bad count, salt or key are
 * refused for any candidate, including the stored text itself. Counts outside the accepted range
 * are refused when hashing and rejected when verifying.
 */
#include "store/PasswordHash.h"

#include <QStringList>
#include <QTest>

#include <openssl/evp.h>
#include <stdexcept>

namespace {

// Computed independently (Python hashlib): PBKDF2-HMAC-SHA-256 over the UTF-8 bytes of
// kKnownPassword, salt bytes 00..0f, 1000 rounds, 32-byte key.
const QString kKnownPassword = QStringLiteral("Pässwort €1");
const QString kKnownSalt = QStringLiteral("AAECAwQFBgcICQoLDA0ODw==");
const QString kKnownKey = QStringLiteral("t3775pqf51sCo0rTTsaliIC6C4wraUemRVOEsp4W2zE=");

// Joins the fields in the order tag, count, salt, key without checking any of them, so malformed
// values can be built; for example stored("1000", s, k) gives pbkdf2-sha256$1000$s$k.
QString stored(const QString& count, const QString& salt, const QString& key) {
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3").arg(count, salt, key);
}

// A well-formed stored value for the password with the given count, derived here.
QString derivedValue(const QString& password, int count) {
    // The derivation runs over the UTF-8 bytes, as the known key was computed, so the non-ASCII
    // characters of the password count byte by byte.
    const QByteArray utf8 = password.toUtf8();
    const QByteArray salt = QByteArray::fromBase64(kKnownSalt.toLatin1());
    // The buffer is 32 bytes because that is the key length the stored form has to hold.
    QByteArray key(32, '\0');
    const bool ok = PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()),
                                      reinterpret_cast<const unsigned char*>(salt.constData()),
                                      int(salt.size()), count, EVP_sha256(), int(key.size()),
                                      reinterpret_cast<unsigned char*>(key.data())) == 1;
    Q_ASSERT(ok);
    // The count is written exactly as given, so values above the cap can be made for verify to
    // reject.
    return stored(QString::number(count), kKnownSalt, QString::fromLatin1(key.toBase64()));
}

} // namespace

// No slot touches a database or a QApplication, so every case runs on PasswordHash and OpenSSL
// alone.
class TestPasswordHash : public QObject {
    Q_OBJECT

private slots:
    void newHashVerifiesOnlyItsPassword_data();
    void newHashVerifiesOnlyItsPassword();
    void saltMakesEveryHashDifferent();
    void storedFormRecordsCountSaltAndKey();
    void defaultCountIsStored();
    void outOfRangeCountIsRefused();
    void storedCountIsCapped_data();
    void storedCountIsCapped();
    void independentlyComputedValueVerifies();
    void plainTextFallback_data();
    void plainTextFallback();
    void malformedHashFormNeverVerifies_data();
    void malformedHashFormNeverVerifies();
};

void TestPasswordHash::newHashVerifiesOnlyItsPassword_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<bool>("verifies");

    // The password mixes case, a digit, a symbol, a space and a non-ASCII letter, so a case
    // change, a cut, a trailing blank and an empty candidate can each be tried against it.
    const QString pw = QStringLiteral("Tr0ub4dor&3 ü");
    QTest::newRow("same") << pw << pw << true;
    QTest::newRow("other case") << pw << QStringLiteral("tr0ub4dor&3 Ü") << false;
    QTest::newRow("wrong") << pw << QStringLiteral("correct horse") << false;
    QTest::newRow("prefix") << pw << pw.chopped(1) << false;
    QTest::newRow("trailing space") << pw << pw + u' ' << false;
    QTest::newRow("empty candidate") << pw << QString() << false;
    // An empty password still hashes and is matched by an empty candidate only.
    QTest::newRow("empty password") << QString() << QString() << true;
    QTest::newRow("empty password, other candidate") << QString() << QStringLiteral("x") << false;
}

void TestPasswordHash::newHashVerifiesOnlyItsPassword() {
    QFETCH(QString, password);
    QFETCH(QString, candidate);
    QFETCH(bool, verifies);

    // A count of 1000 keeps each row quick; isHashForm is checked first so a plain-text match
    // cannot stand in for a real hash check.
    const QString h = PasswordHash::hash(password, 1000);
    QVERIFY(PasswordHash::isHashForm(h));
    QCOMPARE(PasswordHash::verify(candidate, h), verifies);
}

// Fields 2 and 3 are the salt and the key: two hashes of one password at one count must differ in
// both, yet each still verifies.
void TestPasswordHash::saltMakesEveryHashDifferent() {
    const QString a = PasswordHash::hash(QStringLiteral("same"), 1000);
    const QString b = PasswordHash::hash(QStringLiteral("same"), 1000);
    QVERIFY(a.split(u'$').value(2) != b.split(u'$').value(2));
    QVERIFY(a.split(u'$').value(3) != b.split(u'$').value(3));
    QVERIFY(PasswordHash::verify(QStringLiteral("same"), a));
    QVERIFY(PasswordHash::verify(QStringLiteral("same"), b));
}

// Sizes are checked after base64 decoding: 16 salt bytes and 32 key bytes, with the count stored
// as plain decimal text.
void TestPasswordHash::storedFormRecordsCountSaltAndKey() {
    const QStringList fields = PasswordHash::hash(QStringLiteral("pw"), 1234).split(u'$');
    QCOMPARE(fields.size(), 4);
    QCOMPARE(fields[0], QStringLiteral("pbkdf2-sha256"));
    QCOMPARE(fields[1], QStringLiteral("1234"));
    QCOMPARE(QByteArray::fromBase64(fields[2].toLatin1()).size(), 16);
    QCOMPARE(QByteArray::fromBase64(fields[3].toLatin1()).size(), 32);
}

// Calling hash without a count must use kDefaultIterations and record it in field 1, so verify
// derives with the same count.
void TestPasswordHash::defaultCountIsStored() {
    const QString h = PasswordHash::hash(QStringLiteral("pw"));
    QCOMPARE(h.split(u'$').value(1), QString::number(PasswordHash::kDefaultIterations));
    QVERIFY(PasswordHash::verify(QStringLiteral("pw"), h));
}

// 0 and kMaxIterations + 1 lie just outside the accepted counts, and hashing with either must
// throw std::invalid_argument rather than return a value.
void TestPasswordHash::outOfRangeCountIsRefused() {
    // Such a value could never verify, so writing it would lock the account out.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, PasswordHash::hash(QStringLiteral("pw"), 0));
    QVERIFY_THROWS_EXCEPTION(
        std::invalid_argument,
        PasswordHash::hash(QStringLiteral("pw"), PasswordHash::kMaxIterations + 1));
}

// A count exactly at kMaxIterations still verifies, while 4 * kDefaultIterations + 1 is expected
// to exceed the cap and be refused.
void TestPasswordHash::storedCountIsCapped_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("verifies");
    QTest::newRow("at the cap") << PasswordHash::kMaxIterations << true;
    // A crafted count far above the default would stall the log-in for seconds.
    QTest::newRow("four times the default") << 4 * PasswordHash::kDefaultIterations + 1 << false;
}

void TestPasswordHash::storedCountIsCapped() {
    QFETCH(int, count);
    QFETCH(bool, verifies);
    // derivedValue makes a correct key for the count, so a false result can only come from the
    // count being rejected.
    const QString value = derivedValue(kKnownPassword, count);
    QCOMPARE(PasswordHash::verify(kKnownPassword, value), verifies);
}

void TestPasswordHash::independentlyComputedValueVerifies() {
    // Built from the key computed elsewhere, so this checks verify against a value PasswordHash
    // did not produce.
    const QString value = stored(QStringLiteral("1000"), kKnownSalt, kKnownKey);
    QVERIFY(PasswordHash::verify(kKnownPassword, value));
    // The candidate differs only by a for ä, which changes the UTF-8 bytes and must fail.
    QVERIFY(!PasswordHash::verify(QStringLiteral("Passwort €1"), value));
    // The count is part of the derivation, not decoration.
    QVERIFY(!PasswordHash::verify(kKnownPassword,
                                  stored(QStringLiteral("1001"), kKnownSalt, kKnownKey)));
}

// These values are not in the hash form, so verify compares the stored text exactly: case, blanks
// and emptiness all count.
void TestPasswordHash::plainTextFallback_data() {
    QTest::addColumn<QString>("storedValue");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("verifies");

    QTest::newRow("exact") << QStringLiteral("letmein") << QStringLiteral("letmein") << true;
    QTest::newRow("other case") << QStringLiteral("letmein") << QStringLiteral("LetMeIn") << false;
    QTest::newRow("trailing space")
        << QStringLiteral("letmein") << QStringLiteral("letmein ") << false;
    QTest::newRow("both empty") << QString() << QString() << true;
    QTest::newRow("empty stored") << QString() << QStringLiteral("x") << false;
    QTest::newRow("empty password") << QStringLiteral("x") << QString() << false;
    // Looks like the tag but is not it: still an ordinary old password.
    QTest::newRow("tag-like text")
        << QStringLiteral("pbkdf2-sha256") << QStringLiteral("pbkdf2-sha256") << true;
    // The tag is matched case-sensitively, so the upper-case tag leaves the whole text to be read
    // as an old plain password.
    QTest::newRow("other scheme") << QStringLiteral("PBKDF2-SHA256$1$a$b")
                                  << QStringLiteral("PBKDF2-SHA256$1$a$b") << true;
}

void TestPasswordHash::plainTextFallback() {
    QFETCH(QString, storedValue);
    QFETCH(QString, password);
    QFETCH(bool, verifies);

    // Each row first confirms the value is not taken for the hash form, so the plain comparison is
    // the path under test.
    QVERIFY(!PasswordHash::isHashForm(storedValue));
    QCOMPARE(PasswordHash::verify(password, storedValue), verifies);
}

// Every row keeps the exact tag followed by '$', so isHashForm holds while one part is broken.
void TestPasswordHash::malformedHashFormNeverVerifies_data() {
    QTest::addColumn<QString>("storedValue");

    const QString count = QStringLiteral("1000");
    QTest::newRow("tag only") << QStringLiteral("pbkdf2-sha256$");
    QTest::newRow("missing key") << QStringLiteral("pbkdf2-sha256$1000$") + kKnownSalt;
    QTest::newRow("extra field") << stored(count, kKnownSalt, kKnownKey) + QStringLiteral("$x");
    QTest::newRow("count zero") << stored(QStringLiteral("0"), kKnownSalt, kKnownKey);
    QTest::newRow("count negative") << stored(QStringLiteral("-1000"), kKnownSalt, kKnownKey);
    // Only plain digits are accepted as a count: a sign or a leading blank makes the value
    // malformed even though the number would be 1000.
    QTest::newRow("count signed") << stored(QStringLiteral("+1000"), kKnownSalt, kKnownKey);
    QTest::newRow("count spaced") << stored(QStringLiteral(" 1000"), kKnownSalt, kKnownKey);
    QTest::newRow("count text") << stored(QStringLiteral("abc"), kKnownSalt, kKnownKey);
    QTest::newRow("count empty") << stored(QString(), kKnownSalt, kKnownKey);
    // 99999999999 does not fit in an int, so the count has to be rejected rather than wrapped to
    // some other number.
    QTest::newRow("count overflows")
        << stored(QStringLiteral("99999999999"), kKnownSalt, kKnownKey);
    // Without the cap this row would run for hours and hit the test timeout.
    QTest::newRow("count huge") << stored(QStringLiteral("2147483647"), kKnownSalt, kKnownKey);
    QTest::newRow("salt bad base64") << stored(count, QStringLiteral("!!!!"), kKnownKey);
    QTest::newRow("salt empty") << stored(count, QString(), kKnownKey);
    // The salt must decode to exactly 16 bytes, and the key to exactly 32, as the 31- and 33-byte
    // rows below check.
    QTest::newRow("salt 15 bytes")
        << stored(count, QStringLiteral("AAECAwQFBgcICQoLDA0O"), kKnownKey);
    QTest::newRow("key bad base64")
        << stored(count, kKnownSalt, kKnownKey.left(10) + u'*' + kKnownKey.mid(11));
    QTest::newRow("key empty") << stored(count, kKnownSalt, QString());
    QTest::newRow("key 31 bytes") << stored(
        count, kKnownSalt, QStringLiteral("t3775pqf51sCo0rTTsaliIC6C4wraUemRVOEsp4W2w=="));
    QTest::newRow("key 33 bytes") << stored(
        count, kKnownSalt, QStringLiteral("t3775pqf51sCo0rTTsaliIC6C4wraUemRVOEsp4W2zF4"));
}

void TestPasswordHash::malformedHashFormNeverVerifies() {
    QFETCH(QString, storedValue);

    QVERIFY(PasswordHash::isHashForm(storedValue));
    // kKnownPassword is the password behind kKnownKey, so each refusal comes from the broken field
    // alone.
    QVERIFY(!PasswordHash::verify(kKnownPassword, storedValue));
    // A damaged hash must not fall back to plain-text comparison.
    QVERIFY(!PasswordHash::verify(storedValue, storedValue));
}

QTEST_APPLESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
