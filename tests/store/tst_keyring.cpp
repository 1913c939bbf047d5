// The SS numbers' key ring in the store: one data key reached by each account's password and by
// the recovery key; a wrap that was altered or moved to another account never opens.
#include "store/Connection.h"
#include "store/KeyRing.h"
#include "store/PasswordHash.h"
#include "support/TestProgram.h"

#include <QRegularExpression>
#include <QTest>

namespace {

using Status = KeyRing::Unlocked::Status;

// Returns the Setup rowid, which the KeyRing calls take as the holder of a wrap; the name has to
// pick out one row.
qint64 accountKey(TestProgram& program, const QString& user) {
    return program.scalar(QStringLiteral("SELECT rowid FROM Setup WHERE UserName = ?"), {user})
        .toLongLong();
}

// An account added as the program adds one, with its wrap of the key; its password is
// user + "-pw".
qint64 addAccount(TestProgram& program, const QString& user) {
    // The rowid is looked up afterwards by name, so the new user name must not already be in Setup
    // for the result to be the new account's.
    program.addAccount(user, QStringLiteral("Administrator"));
    return accountKey(program, user);
}

// Returns the stored wrap as text, so two wraps of the same data key can be compared directly.
QString sealedOf(TestProgram& program, qint64 holder) {
    return program.scalar(QStringLiteral("SELECT Sealed FROM KeyRing WHERE Holder = ?"), {holder})
        .toString();
}

} // namespace

// Each slot or data row builds its own TestProgram and database, so nothing carries over between
// cases.
class KeyRingTest : public QObject {
    Q_OBJECT

private slots:
    void everyAccountOpensTheSameKey();
    void alteredOrMovedWrapNeverOpens_data();
    void alteredOrMovedWrapNeverOpens();
    void recoveryKeyIsReadForgivingly_data();
    void recoveryKeyIsReadForgivingly();
    void olderDatabaseGetsOneRing();
};

void KeyRingTest::everyAccountOpensTheSameKey() {
    TestProgram program;
    program.createDatabase();
    // The data key TestProgram kept from createDatabase is expected to be 32 bytes; every later
    // unlock is compared with it.
    QCOMPARE(program.dataKey.size(), 32);
    // Implicit mode with useDatabase points the connection at the program's database before open;
    // the KeyRing calls read through it.
    Connection connection(Connection::Mode::Implicit);
    program.useDatabase(connection);
    connection.open();
    const qint64 admin = accountKey(program, QStringLiteral("admin"));
    const qint64 clerk = addAccount(program, QStringLiteral("jsmith"));

    // The clerk's password follows the user + "-pw" rule of addAccount; the admin's is the one its
    // wrap was made with when the database was created.
    for (auto [holder, password] : {std::pair{admin, QStringLiteral("walnut784")},
                                    std::pair{clerk, QStringLiteral("jsmith-pw")}}) {
        const KeyRing::Unlocked opened = KeyRing::unlock(connection, holder, password);
        QCOMPARE(opened.status, Status::Opened);
        QCOMPARE(opened.dataKey, program.dataKey);
    }
    // Each wrap is its own: a salt of its own, never the login hash's.
    QVERIFY(sealedOf(program, admin) != sealedOf(program, clerk));
    // The login hash is stored as tag$count$salt$key, so section 2 is its salt: for
    // pbkdf2-sha256$1000$S$K it gives S, which the wrap's Salt must not equal.
    const QString loginSalt =
        program.scalar(QStringLiteral("SELECT UserPass FROM Setup WHERE rowid = ?"), {admin})
            .toString()
            .section(QLatin1Char('$'), 2, 2);
    QVERIFY(program.scalar(QStringLiteral("SELECT Salt FROM KeyRing WHERE Holder = ?"), {admin})
                .toString() != loginSalt);

    // A deleted account's wrap goes; the others keep theirs.
    connection.writeTransaction([&] { KeyRing::drop(connection, clerk); });
    // drop ran inside a write transaction on this connection; a holder with no row then reports
    // NoKey, not Damaged, while the admin's wrap still opens.
    QCOMPARE(KeyRing::unlock(connection, clerk, QStringLiteral("jsmith-pw")).status, Status::NoKey);
    QCOMPARE(KeyRing::unlock(connection, admin, QStringLiteral("walnut784")).dataKey,
             program.dataKey);
}

// Each row either copies the admin's wrap to a new account or changes one column of it with SQL;
// every row must end as Damaged with no key.
void KeyRingTest::alteredOrMovedWrapNeverOpens_data() {
    QTest::addColumn<QString>("change"); // SQL on the admin's row, ? its holder
    QTest::addColumn<bool>("moved");     // the admin's row copied to another account instead
    QTest::newRow("another account's copy") << QString() << true;
    // A new salt gives another wrapping key from the same password, so the sealed bytes no longer
    // open.
    QTest::newRow("salt") << "UPDATE KeyRing SET Salt = 'AAAAAAAAAAAAAAAAAAAAAA==' WHERE Holder = ?"
                          << false;
    // One iteration less derives another wrapping key, so the count is bound into the result and
    // not just read from the row.
    QTest::newRow("fewer iterations")
        << "UPDATE KeyRing SET Iterations = Iterations - 1 WHERE Holder = ?" << false;
    // A count no wrap was made with must still end as Damaged, like every other change.
    QTest::newRow("crafted iterations")
        << "UPDATE KeyRing SET Iterations = 99999999 WHERE Holder = ?" << false;
    // 'x!' holds a character outside base64, so the sealed text cannot even be decoded.
    QTest::newRow("not base64") << "UPDATE KeyRing SET Sealed = 'x!' WHERE Holder = ?" << false;
    // substr keeps only the first 20 characters, leaving a wrap too short to open.
    QTest::newRow("cut short")
        << "UPDATE KeyRing SET Sealed = substr(Sealed, 1, 20) WHERE Holder = ?" << false;
}

void KeyRingTest::alteredOrMovedWrapNeverOpens() {
    QFETCH(QString, change);
    QFETCH(bool, moved);
    TestProgram program;
    program.createDatabase();
    Connection connection(Connection::Mode::Implicit);
    program.useDatabase(connection);
    connection.open();
    const qint64 admin = accountKey(program, QStringLiteral("admin"));
    qint64 holder = admin;
    if (moved) {
        // Same password, so only the binding to the holder can refuse it.
        program.exec(QStringLiteral("INSERT INTO Setup (UserID, UserName, UserPass) VALUES ('2', "
                                    "'copy', 'x')"));
        // The copy's rowid is whatever SQLite gave it, so it is read back by name and becomes the
        // holder the unlock is tried for.
        holder = accountKey(program, QStringLiteral("copy"));
        // CAST stores the new holder as an integer whatever form the bound value takes; Salt,
        // Iterations and Sealed are copied unchanged from the admin's row.
        program.exec(QStringLiteral("INSERT INTO KeyRing (Holder, Salt, Iterations, Sealed) "
                                    "SELECT CAST(? AS INTEGER), Salt, Iterations, Sealed FROM "
                                    "KeyRing WHERE "
                                    "Holder = ?"),
                     {holder, admin});
    } else {
        // Each change statement has a single ?, bound to the admin's holder so only that row is
        // altered.
        program.exec(change, {admin});
    }
    // The admin's own password is used in both branches, so only the damage or the holder binding
    // can make the unlock fail; an empty dataKey shows nothing partial is handed back.
    const KeyRing::Unlocked opened =
        KeyRing::unlock(connection, holder, QStringLiteral("walnut784"));
    QCOMPARE(opened.status, Status::Damaged);
    QVERIFY(opened.dataKey.isEmpty());
}

// typing names how the test turns the shown key into the text given to openWithRecoveryKey.
void KeyRingTest::recoveryKeyIsReadForgivingly_data() {
    QTest::addColumn<QString>("typing"); // how the shown key is typed back
    QTest::addColumn<bool>("opens");
    QTest::newRow("as shown") << "shown" << true;
    QTest::newRow("lower case, blanks for hyphens") << "lower spaced" << true;
    QTest::newRow("0 typed as O, 1 as l") << "look-alikes" << true;
    QTest::newRow("one character changed") << "changed" << false;
    QTest::newRow("one group short") << "short" << false;
    QTest::newRow("another database's key") << "other" << false;
}

void KeyRingTest::recoveryKeyIsReadForgivingly() {
    QFETCH(QString, typing);
    QFETCH(bool, opens);
    TestProgram program;
    program.createDatabase();
    const QString shown = program.recoveryKey;
    // Eight groups of five joined by hyphens, 40 characters in all, from digits and capitals
    // without I, L, O and U, so an O or l typed for 0 or 1 cannot clash with a real character.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^[0-9A-HJKMNP-TV-Z]{5}(-[0-9A-HJKMNP-TV-Z]{5}){7}$"))
            .match(shown)
            .hasMatch(),
        qPrintable(shown));
    QString typed = shown;
    if (typing == QLatin1String("lower spaced")) {
        // For example ABCDE-FGHJK-... becomes " abcde fghjk ... " with one leading and two
        // trailing blanks; it must still open, so case, separators and outer blanks are ignored.
        typed = QStringLiteral(" ") + shown.toLower().replace(u'-', u' ') + QStringLiteral("  ");
    } else if (typing == QLatin1String("look-alikes")) {
        // A key that holds no 0 or 1 would not try it; the ring is made again until one does.
        while (!typed.contains(u'0') && !typed.contains(u'1')) {
            // The old program is stopped and its file removed before createDatabase runs again, so
            // the new ring starts from no file.
            program.stop();
            QFile::remove(program.databasePath());
            program.createDatabase();
            typed = program.recoveryKey;
        }
        typed.replace(u'0', u'O').replace(u'1', u'l');
    } else if (typing == QLatin1String("changed")) {
        // The first character is swapped between A and B, so it always differs from what was shown
        // and stays in the alphabet.
        typed[0] = typed[0] == u'A' ? u'B' : u'A';
    } else if (typing == QLatin1String("short")) {
        // chop(6) removes the last hyphen and group, leaving seven groups.
        typed.chop(6);
    } else if (typing == QLatin1String("other")) {
        // A second program makes a ring of its own; its well-formed key is tried against the first
        // program's database.
        TestProgram other;
        other.createDatabase();
        typed = other.recoveryKey;
    }
    Connection connection(Connection::Mode::Implicit);
    program.useDatabase(connection);
    connection.open();
    // openWithRecoveryKey gives an empty optional rather than a status when the key does not open.
    const std::optional<QByteArray> opened = KeyRing::openWithRecoveryKey(connection, typed);
    QCOMPARE(opened.has_value(), opens);
    if (opens)
        QCOMPARE(*opened, program.dataKey);
}

// Models an older database with accounts but no KeyRing rows: the ring is deleted after
// createDatabase, and jsmith is a bare Setup row with no wrap.
void KeyRingTest::olderDatabaseGetsOneRing() {
    TestProgram program;
    program.createDatabase();
    program.exec(QStringLiteral("INSERT INTO Setup (UserID, UserName, UserPass) VALUES ('2', "
                                "'jsmith', 'x')"));
    program.exec(QStringLiteral("DELETE FROM KeyRing"));
    Connection connection(Connection::Mode::Implicit);
    program.useDatabase(connection);
    connection.open();
    const qint64 admin = accountKey(program, QStringLiteral("admin"));
    const qint64 clerk = accountKey(program, QStringLiteral("jsmith"));
    // With no rows at all, exists is false and unlock reports NoRing, apart from NoKey for a
    // single missing holder.
    QVERIFY(!KeyRing::exists(connection));
    QCOMPARE(KeyRing::unlock(connection, admin, QStringLiteral("walnut784")).status,
             Status::NoRing);

    const std::optional<KeyRing::Fresh> made =
        KeyRing::createFor(connection, admin, QStringLiteral("walnut784"), 1000);
    QVERIFY(made);
    // The new data key differs from the one createDatabase made, so the ring is made afresh and
    // not restored.
    QVERIFY(made->dataKey != program.dataKey);
    QCOMPARE(KeyRing::unlock(connection, admin, QStringLiteral("walnut784")).dataKey,
             made->dataKey);
    // The recovery key returned with the new ring opens the same data key.
    QCOMPARE(KeyRing::openWithRecoveryKey(connection, made->recoveryKey), made->dataKey);
    // The other account is told once that it holds no key.
    QCOMPARE(KeyRing::unlock(connection, clerk, QStringLiteral("x")).status, Status::NoKeyNotice);
    // forgetNotice clears the once-only notice, so the same unlock then reports plain NoKey.
    connection.writeTransaction([&] { KeyRing::forgetNotice(connection, clerk); });
    QCOMPARE(KeyRing::unlock(connection, clerk, QStringLiteral("x")).status, Status::NoKey);

    // A second desk's Administrator finds it made and makes no other.
    QVERIFY(!KeyRing::createFor(connection, admin, QStringLiteral("walnut784"), 1000));
    // The refused second createFor left the first ring as it was.
    QCOMPARE(KeyRing::unlock(connection, admin, QStringLiteral("walnut784")).dataKey,
             made->dataKey);
}

QTEST_MAIN(KeyRingTest)
#include "tst_keyring.moc"
