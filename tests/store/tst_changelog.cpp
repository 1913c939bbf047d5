// The change log as stored, on the file and on the server: appended with its change, chained,
// and kept as written.
#include "store/ChangeLog.h"
#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "support/TestProgram.h"

#include <QTest>
#include <QTimeZone>

namespace {

// Every append gets this fixed moment; the first test expects it stored in At as ISO text with
// milliseconds and a Z suffix.
const QDateTime kNow(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc());

// A single-row change list; callers copy, extend or alter the row before appending it.
std::vector<ChangeRow> lastNameChange(const QString& before, const QString& after) {
    ChangeRow row;
    row.user = QStringLiteral("jsmith");
    row.action = QStringLiteral("changed");
    row.table = QStringLiteral("Employee");
    row.recordKey = QStringLiteral("1");
    row.idNumber = QStringLiteral("1001");
    row.field = QStringLiteral("LastName");
    row.before = before;
    row.after = after;
    return {row};
}

} // namespace

class ChangeLogTest : public QObject {
    Q_OBJECT

private slots:
    // Each test starts from a new database with an open connection in implicit mode; the
    // connection is pointed at the database before it is opened.
    void init() {
        m_program = std::make_unique<TestProgram>();
        m_program->createDatabase();
        m_connection = std::make_unique<Connection>(Connection::Mode::Implicit);
        m_program->useDatabase(*m_connection);
        m_connection->open();
    }
    void cleanup() {
        m_connection.reset();
        m_program.reset();
    }

    // Three transactions each append two rows, the second a copy whose before is NULL, so Seq must
    // run 1 to 6 across the writes and verify must read all six with no break.
    void rowsAreChainedAcrossWrites() {
        for (int i = 0; i < 3; ++i)
            m_connection->writeTransaction([&] {
                auto rows = lastNameChange(QStringLiteral("A%1").arg(i), QStringLiteral("B"));
                rows.push_back(rows.front());
                rows.back().before = QVariant(); // NULL, as for an added record
                ChangeLog::append(*m_connection, kNow, rows);
            });
        QCOMPARE(m_program->joined(QStringLiteral("SELECT Seq FROM ChangeLog ORDER BY Seq")),
                 QStringLiteral("1,2,3,4,5,6"));
        QCOMPARE(m_program->scalar(QStringLiteral("SELECT At FROM ChangeLog WHERE Seq = 1")),
                 QVariant(QStringLiteral("2024-06-01T12:00:00.000Z")));
        const ChangeLog::Verdict verdict = ChangeLog::verify(*m_connection);
        QVERIFY2(!verdict.firstBreak,
                 qPrintable(verdict.firstBreak ? verdict.firstBreak->reason : QString()));
        QCOMPARE(verdict.rowsRead, 6);
    }

    // A transaction reads the log's last row once and chains every append after it; one that
    // is rolled back leaves nothing for the next to follow. A change of many rows is written in
    // more than one statement on a server.
    void chainStaysWholeOverAppendsAndRollbacks() {
        const auto rows = [](int count) {
            std::vector<ChangeRow> many;
            for (int i = 0; i < count; ++i)
                many.push_back(lastNameChange(QStringLiteral("A%1").arg(i), "B").front());
            return many;
        };
        // Appends of 1, 1500 and 2 rows in one transaction take Seq 1 to 1503.
        m_connection->writeTransaction([&] {
            ChangeLog::append(*m_connection, kNow, rows(1));
            ChangeLog::append(*m_connection, kNow, rows(1500));
            ChangeLog::append(*m_connection, kNow, rows(2));
        });
        // These three rows go with the rollback, so the next transaction's rows must follow Seq
        // 1503 directly.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_connection->writeTransaction([&] {
            ChangeLog::append(*m_connection, kNow, rows(3));
            throw std::runtime_error("the change failed");
        }));
        m_connection->writeTransaction([&] { ChangeLog::append(*m_connection, kNow, rows(2)); });
        // An append in a nested transaction and one after it in the outer one; the count below
        // expects both kept, as Seq 1506 and 1507.
        m_connection->writeTransaction([&] {
            m_connection->writeTransaction(
                [&] { ChangeLog::append(*m_connection, kNow, rows(1)); });
            ChangeLog::append(*m_connection, kNow, rows(1));
        });

        // 1503 + 2 + 2 = 1507 rows, with the lowest Seq 1 and the highest 1507.
        QCOMPARE(m_program->joined(QStringLiteral("SELECT COUNT(*) || ',' || MIN(Seq) || ',' || "
                                                  "MAX(Seq) FROM ChangeLog")),
                 QStringLiteral("1507,1,1507"));
        const ChangeLog::Verdict verdict = ChangeLog::verify(*m_connection);
        QVERIFY2(!verdict.firstBreak,
                 qPrintable(verdict.firstBreak ? verdict.firstBreak->reason : QString()));
        QCOMPARE(verdict.rowsRead, 1507);
    }

    // An append with no transaction open must throw DbError, and one inside a transaction that
    // then throws must leave no row.
    void aRowGoesOnlyWithItsChange() {
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 ChangeLog::append(*m_connection, kNow, lastNameChange("A", "B")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_connection->writeTransaction([&] {
            ChangeLog::append(*m_connection, kNow, lastNameChange("A", "B"));
            throw std::runtime_error("the change failed");
        }));
        QCOMPARE(m_program->scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog")).toInt(), 0);
    }

    void rowsCannotBeChangedOrRemoved_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("update") << QStringLiteral("UPDATE ChangeLog SET After = 'C'");
        QTest::newRow("delete") << QStringLiteral("DELETE FROM ChangeLog");
    }
    void rowsCannotBeChangedOrRemoved() {
        QFETCH(QString, sql);
        m_connection->writeTransaction(
            [&] { ChangeLog::append(*m_connection, kNow, lastNameChange("A", "B")); });
        // The statement runs on the same connection that appended the row; the refusal must come
        // as a DbError whose text mentions kept as written.
        Dataset statement(*m_connection, QStringLiteral("statement"));
        statement.setSql(sql);
        try {
            statement.execSql();
            QFAIL("the log row was changed");
        } catch (const DbError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("kept as written")),
                     e.what());
        }
        // The refused statement must leave the row's After value as it was appended.
        QCOMPARE(m_program->joined(QStringLiteral("SELECT After FROM ChangeLog")),
                 QStringLiteral("B"));
    }

    // Someone with the file's or the server's own rights alters a row behind the program's back.
    void verifyNamesAnAlteredRow() {
        m_connection->writeTransaction([&] {
            for (int i = 0; i < 4; ++i)
                ChangeLog::append(*m_connection, kNow,
                                  lastNameChange(QStringLiteral("A%1").arg(i), "B"));
        });
        // Turns off the guard that refuses updates, a trigger disabled on a server and dropped on
        // the file, so the raw UPDATE below goes through.
        if (TestProgram::onServer()) {
            m_program->exec(QStringLiteral("ALTER TABLE ChangeLog DISABLE TRIGGER ChangeLogKeep"));
        } else {
            m_program->exec(QStringLiteral("DROP TRIGGER ChangeLogNoUpdate"));
        }
        // Only Seq 3 changes, so rows 1 and 2 still check and verify must name Seq 3 as the first
        // break.
        m_program->exec(QStringLiteral("UPDATE ChangeLog SET Before = 'Z' WHERE Seq = 3"));
        const ChangeLog::Verdict verdict = ChangeLog::verify(*m_connection);
        QVERIFY(verdict.firstBreak);
        QCOMPARE(verdict.firstBreak->seq, 3);
    }

private:
    // Made anew by init for each test and released by cleanup, the connection first.
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<Connection> m_connection;
};

QTEST_GUILESS_MAIN(ChangeLogTest)
#include "tst_changelog.moc"
