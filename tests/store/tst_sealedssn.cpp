// SS numbers in the store: sealed when a dataset writes them, shown as the sight allows when it
// reads them, plain ones read as they are and sealed at their record's next write, damaged
// ones refused by name, and the prefix hashes the search finds them by.
#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "store/RowCursor.h"
#include "store/SealedSsn.h"
#include "store/Sealing.h"
#include "support/TestProgram.h"

#include <QtEndian>
#include <QtTest>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace {

// The dashed number used throughout. Its nine digits give nine prefixes, and its last four are
// what a masked sight shows.
const QString kNumber = QStringLiteral("123-45-6789");

// Each test gets its own database. The connection is opened with a fresh random key and full
// sight, so numbers written through a dataset are sealed with that key.
struct Store {
    Store() {
        program.createDatabase();
        program.useDatabase(connection);
        connection.open();
        connection.setSsnSight({key, true});
    }
    // Reads the column directly with SQL, bypassing the dataset, so the stored form is seen as it
    // is and not as the sight shows it.
    QString stored(int record) {
        return program
            .scalar(QStringLiteral("SELECT SSNum FROM Employee WHERE RecordNum = ?"), {record})
            .toString();
    }
    // Counts the prefix-hash rows held for one record.
    qint64 prefixes(int record) {
        return program
            .scalar(QStringLiteral("SELECT count(*) FROM SsnPrefix WHERE RecordNum = ?"), {record})
            .toLongLong();
    }
    // Writes a number through a dataset, as the new-employee panel does.
    void addWithNumber(int record, const QString& number) {
        Dataset employee(connection, QStringLiteral("add"));
        // A query that matches no rows opens an empty dataset that still has the Employee columns,
        // so append has something to add to.
        employee.setSql(QStringLiteral("SELECT * FROM Employee WHERE 1 = 0"));
        employee.open();
        employee.applyOrDiscard([&] {
            employee.append();
            employee.setField(QStringLiteral("RecordNum"), record);
            employee.setField(QStringLiteral("IDNumber"), QString::number(1000 + record));
            employee.setField(QStringLiteral("SSNum"), number);
        });
    }
    // Reads through a dataset, so the result depends on the connection's current sight.
    QString shown(int record) {
        Dataset employee(connection, QStringLiteral("read"));
        employee.setSql(QStringLiteral("SELECT * FROM Employee WHERE RecordNum = :r"));
        employee.setParam(QStringLiteral("r"), record);
        employee.open();
        return employee.field(QStringLiteral("SSNum"));
    }

    TestProgram program;
    // A new key per Store, so hashes and sealed values from one test never open in another.
    QByteArray key = Sealing::randomBytes(Sealing::kKeyBytes);
    Connection connection{Connection::Mode::Implicit};
};

} // namespace

class SealedSsnTest : public QObject {
    Q_OBJECT

private slots:
    void writtenNumberIsSealedWithItsPrefixes();
    void readsAsTheSightAllows_data();
    void readsAsTheSightAllows();
    void plainNumberIsReadThenSealedAtTheNextWrite_data();
    void plainNumberIsReadThenSealedAtTheNextWrite();
    void guardComparesTheStoredForm();
    void shownNumberAssignedBackWritesNothing();
    void damagedNumberNamesItsRecord_data();
    void damagedNumberNamesItsRecord();
    void sealingEveryPlainNumber();
    void prefixesGoWithTheEmployee();
};

void SealedSsnTest::writtenNumberIsSealedWithItsPrefixes() {
    Store s;
    s.addWithNumber(7, kNumber);
    const QString stored = s.stored(7);
    // The stored text starts with a fixed marker followed by the record number, and none of the
    // digits appear in plain.
    QVERIFY2(stored.startsWith(QLatin1String("ssn1:7:")), qPrintable(stored));
    QVERIFY(!stored.contains(QLatin1String("6789")));
    // Nine prefix rows, one each for "1", "12" and so on up to "123456789".
    QCOMPARE(s.prefixes(7), qint64(9));
    QCOMPARE(s.shown(7), kNumber);
    // Every prefix of the digits is found by its hash, and another key's hash finds nothing.
    for (const QString& prefix :
         {QStringLiteral("1"), QStringLiteral("12345"), QStringLiteral("123456789")})
        QCOMPARE(s.program
                     .scalar(QStringLiteral("SELECT RecordNum FROM SsnPrefix WHERE Hash = ?"),
                             {SealedSsn::prefixHash(s.key, prefix)})
                     .toInt(),
                 7);
    // Stored hashes must stay what every earlier write stored: the first eight bytes of
    // HMAC-SHA256(HMAC-SHA256(key, "SSNum prefix"), prefix digits).
    const auto oneShot = [](const QByteArray& key, const QByteArray& data) {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        HMAC(EVP_sha256(), key.constData(), int(key.size()),
             reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()), out,
             &length);
        return QByteArray(reinterpret_cast<const char*>(out), int(length));
    };
    // The hash key is derived once from the store key and a fixed label. Each prefix is then
    // hashed under it.
    const QByteArray hashKey = oneShot(s.key, "SSNum prefix");
    const QVector<qint64> hashes = SealedSsn::prefixHashes(s.key, kNumber);
    QCOMPARE(hashes.size(), 9);
    for (int length = 1; length <= 9; ++length) {
        const QByteArray full = oneShot(hashKey, QByteArray("123456789").left(length));
        // For each length from 1 to 9, the first eight bytes of the 32-byte digest, read
        // big-endian as a qint64, must equal the stored hash. For length 3 that is the digest of
        // "123". The dashes are not part of what is hashed.
        QCOMPARE(hashes[length - 1], qFromBigEndian<qint64>(full.constData()));
        // Hashing a bare digit prefix gives the same value as the matching entry from the dashed
        // number.
        QCOMPARE(SealedSsn::prefixHash(s.key, QString::fromLatin1("123456789").left(length)),
                 hashes[length - 1]);
    }
    // A hash made under an unrelated key matches no stored row.
    QCOMPARE(s.program
                 .scalar(QStringLiteral("SELECT count(*) FROM SsnPrefix WHERE Hash = ?"),
                         {SealedSsn::prefixHash(Sealing::randomBytes(32), QStringLiteral("1"))})
                 .toInt(),
             0);
}

void SealedSsnTest::readsAsTheSightAllows_data() {
    QTest::addColumn<bool>("holdsKey");
    QTest::addColumn<bool>("full");
    QTest::addColumn<bool>("sealed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("sealed, full") << true << true << true << kNumber;
    QTest::newRow("sealed, masked") << true << false << true << "***-**-6789";
    // Without the key a sealed number cannot be opened, so even a full sight shows only stars.
    QTest::newRow("sealed, no key") << false << true << true << "***-**-****";
    QTest::newRow("plain, full") << true << true << false << kNumber;
    QTest::newRow("plain, masked") << true << false << false << "***-**-6789";
    // A plain number needs no key to read, so the last four digits still show when masked.
    QTest::newRow("plain, masked, no key") << false << false << false << "***-**-6789";
}

// Lists, exports and printed reports read through a cursor: it shows what a field read does.
void SealedSsnTest::readsAsTheSightAllows() {
    QFETCH(bool, holdsKey);
    QFETCH(bool, full);
    QFETCH(bool, sealed);
    QFETCH(QString, shown);
    Store s;
    if (sealed)
        s.addWithNumber(3, kNumber);
    else
        s.program.exec(QStringLiteral("INSERT INTO Employee (RecordNum, SSNum) VALUES (3, ?)"),
                       {kNumber});
    // The sight is changed only after the write, so the number was sealed under the key and full
    // sight that Store set up.
    s.connection.setSsnSight({holdsKey ? s.key : QByteArray(), full});
    QCOMPARE(s.shown(3), shown);
    Dataset list(s.connection, QStringLiteral("list"));
    list.setSql(QStringLiteral("SELECT IDNumber, SSNum FROM Employee"));
    // The cursor reads column 1, SSNum, of the first row, and must show the same text as the field
    // read above.
    RowCursor cursor(list);
    QVERIFY(cursor.next());
    QCOMPARE(cursor.text(1), shown);
}

void SealedSsnTest::plainNumberIsReadThenSealedAtTheNextWrite_data() {
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("shown");
    QTest::newRow("full") << true << kNumber;
    // The write's guard compares the stored number, not the masked one shown.
    QTest::newRow("masked") << false << "***-**-6789";
}

void SealedSsnTest::plainNumberIsReadThenSealedAtTheNextWrite() {
    QFETCH(bool, full);
    QFETCH(QString, shown);
    Store s;
    // Inserted with plain SQL, so the number is stored unsealed and without prefixes.
    s.program.exec(
        QStringLiteral("INSERT INTO Employee (RecordNum, IDNumber, SSNum) VALUES (4, '1004', ?)"),
        {kNumber});
    s.connection.setSsnSight({s.key, full});
    Dataset employee(s.connection, QStringLiteral("edit"));
    employee.setSql(QStringLiteral("SELECT * FROM Employee WHERE RecordNum = 4"));
    employee.open();
    QCOMPARE(employee.field(QStringLiteral("SSNum")), shown);
    // Only LastName is edited, yet the write also seals the plain number and stores its nine
    // prefixes.
    employee.applyOrDiscard([&] {
        employee.edit();
        employee.setField(QStringLiteral("LastName"), QStringLiteral("Lee"));
    });
    QVERIFY(SealedSsn::isSealed(s.stored(4)));
    QCOMPARE(s.prefixes(4), qint64(9));
    // The masked sight still shows the masked form after sealing, and a full sight opens the
    // original number.
    QCOMPARE(s.shown(4), shown);
    s.connection.setSsnSight({s.key, true});
    QCOMPARE(s.shown(4), kNumber);
}

// Another program changed the stored plain number after it was read: the write that would
// seal the number as read is refused, and the other program's number stays.
void SealedSsnTest::guardComparesTheStoredForm() {
    Store s;
    s.program.exec(
        QStringLiteral("INSERT INTO Employee (RecordNum, IDNumber, SSNum) VALUES (4, '1004', ?)"),
        {kNumber});
    Dataset employee(s.connection, QStringLiteral("edit"));
    employee.setSql(QStringLiteral("SELECT * FROM Employee WHERE RecordNum = 4"));
    employee.open();
    employee.edit();
    employee.setField(QStringLiteral("LastName"), QStringLiteral("Lee"));
    // The stored number is changed behind the open dataset. The pending write's guard no longer
    // matches what is stored, so apply throws DbError and the other value stays.
    s.program.exec(QStringLiteral("UPDATE Employee SET SSNum = '999-99-9999'"));
    QVERIFY_THROWS_EXCEPTION(DbError, employee.applyOrDiscard());
    QCOMPARE(s.stored(4), QStringLiteral("999-99-9999"));
}

void SealedSsnTest::shownNumberAssignedBackWritesNothing() {
    Store s;
    s.addWithNumber(5, kNumber);
    const QString before = s.stored(5);
    s.connection.setSsnSight({s.key, false});
    Dataset employee(s.connection, QStringLiteral("edit"));
    employee.setSql(QStringLiteral("SELECT * FROM Employee WHERE RecordNum = 5"));
    employee.open();
    // The shown row keeps field values as displayed, under lower-case names, so the number in it
    // is the masked form.
    const Dataset::ShownRow shown = employee.shownRow();
    QCOMPARE(shown.value(QStringLiteral("ssnum")).toString(), QStringLiteral("***-**-6789"));
    employee.applyOrDiscard([&] {
        // Assigning the masked value back after editAsShown counts as no change. The sealed text
        // stays byte for byte and only LastName is written.
        employee.editAsShown(shown);
        employee.setField(QStringLiteral("SSNum"), shown.value(QStringLiteral("ssnum")));
        employee.setField(QStringLiteral("LastName"), QStringLiteral("Lee"));
    });
    QCOMPARE(s.stored(5), before);
    QCOMPARE(s.program.scalar(QStringLiteral("SELECT LastName FROM Employee")).toString(),
             QStringLiteral("Lee"));
}

void SealedSsnTest::damagedNumberNamesItsRecord_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("record");
    // One character of the base64 text changed: one byte of the sealed value.
    QTest::newRow("one byte changed")
        << "UPDATE Employee SET SSNum = substr(SSNum, 1, 20) || CASE substr(SSNum, 21, 1) WHEN "
           "'A' THEN 'B' ELSE 'A' END || substr(SSNum, 22) WHERE RecordNum = 7"
        << "7";
    // Record 7's intact sealed value fails to open under record 8, so a sealed value is bound to
    // the record it was written for.
    QTest::newRow("moved to another record")
        << "UPDATE Employee SET SSNum = (SELECT SSNum FROM Employee WHERE RecordNum = 7) WHERE "
           "RecordNum = 8"
        << "8";
}

void SealedSsnTest::damagedNumberNamesItsRecord() {
    QFETCH(QString, damage);
    QFETCH(QString, record);
    Store s;
    s.addWithNumber(7, kNumber);
    s.addWithNumber(8, QStringLiteral("987-65-4321"));
    s.program.exec(damage);
    // The expected message is built from the record number, so each row of the table checks the
    // damaged record by name.
    const QString expected = SealedSsn::unreadableMessage(record);
    Dataset employee(s.connection, QStringLiteral("read"));
    employee.setSql(QStringLiteral("SELECT * FROM Employee WHERE RecordNum = :r"));
    employee.setParam(QStringLiteral("r"), record.toInt());
    employee.open();
    try {
        employee.field(QStringLiteral("SSNum"));
        QFAIL("a damaged number was read");
    } catch (const DbError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), expected);
    }
    // The other columns of the row still read.
    QCOMPARE(employee.field(QStringLiteral("IDNumber")), QString::number(1000 + record.toInt()));
    RowCursor cursor(employee);
    QVERIFY(cursor.next());
    // Reading the damaged column through a cursor throws as the field read does.
    QVERIFY_THROWS_EXCEPTION(DbError, cursor.text(employee.fieldIndex(QStringLiteral("SSNum"))));
}

void SealedSsnTest::sealingEveryPlainNumber() {
    Store s;
    // Records 1 to 3 get plain numbers 111-22-3331 to 111-22-3333. Record 4 has no number and
    // record 5 is sealed, so only three count as plain.
    for (int record = 1; record <= 3; ++record)
        s.program.exec(QStringLiteral("INSERT INTO Employee (RecordNum, SSNum) VALUES (?, ?)"),
                       {record, QStringLiteral("111-22-333%1").arg(record)});
    s.program.exec(QStringLiteral("INSERT INTO Employee (RecordNum) VALUES (4)"));
    s.addWithNumber(5, kNumber);
    QVERIFY(SealedSsn::anyPlain(s.connection));
    QCOMPARE(SealedSsn::plainCount(s.connection), qint64(3));

    // Sealing reports the three numbers it sealed.
    QCOMPARE(SealedSsn::sealPlainNumbers(s.connection, s.key), qint64(3));
    QVERIFY(!SealedSsn::anyPlain(s.connection));
    // Afterwards only record 4's null matches, since all three plain numbers now start with the
    // sealed marker.
    QCOMPARE(s.program
                 .scalar(QStringLiteral("SELECT count(*) FROM Employee WHERE SSNum LIKE "
                                        "'111%' OR SSNum IS NULL"))
                 .toInt(),
             1);
    for (int record = 1; record <= 3; ++record) {
        QCOMPARE(s.shown(record), QStringLiteral("111-22-333%1").arg(record));
        QCOMPARE(s.prefixes(record), qint64(9));
    }
    QCOMPARE(s.shown(5), kNumber);
}

void SealedSsnTest::prefixesGoWithTheEmployee() {
    Store s;
    s.addWithNumber(7, kNumber);
    s.addWithNumber(8, QStringLiteral("987-65-4321"));
    // The delete is plain SQL, not a dataset write, yet record 7's prefix rows go with it while
    // record 8 keeps its nine.
    s.program.exec(QStringLiteral("DELETE FROM Employee WHERE RecordNum = 7"));
    QCOMPARE(s.prefixes(7), qint64(0));
    QCOMPARE(s.prefixes(8), qint64(9));
}

QTEST_MAIN(SealedSsnTest)
#include "tst_sealedssn.moc"
