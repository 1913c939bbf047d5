// The program's SQL as the office server must read it: each rewrite, with no server started.
#include "store/DbError.h"
#include "store/ServerSql.h"

#include <QTest>

class ServerSqlTest : public QObject {
    Q_OBJECT

private slots:
    void translates_data();
    void translates();
    void refusesWhatItDoesNotTranslate_data();
    void refusesWhatItDoesNotTranslate();
};

// Each row gives the program's SQL, the exact server text, and the parameter names in the order of
// their $n numbers. Spacing is compared character by character, so a change in spaces counts as a
// failure.
void ServerSqlTest::translates_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QStringList>("params");
    const QStringList none;
    // Names are folded to lower case: :id and :ID share $1, and :Name is listed as "name".
    QTest::newRow("a name used twice keeps its number, in any letter case")
        << "SELECT * FROM Employee WHERE IDNumber = :id OR LastName = :Name OR FirstName = :ID"
        << "SELECT * FROM Employee WHERE IDNumber = $1 OR LastName = $2 OR FirstName = $1"
        << QStringList{"id", "name"};
    // Plain question marks take names "?1" to "?3" by position. The Employee rowid becomes
    // recordnum.
    QTest::newRow("question marks numbered in order")
        << "UPDATE Employee SET City = ? WHERE rowid = ? AND City IS NOT DISTINCT FROM ?"
        << "UPDATE Employee SET City = $1 WHERE recordnum = $2 AND City IS NOT DISTINCT FROM $3"
        << QStringList{"?1", "?2", "?3"};
    // ?2 appears first, so it gets $1, and the list follows the order of first appearance.
    QTest::newRow("numbered question marks") << "SELECT ?2, ?1, ?2"
                                             << "SELECT $1, $2, $1" << QStringList{"?2", "?1"};
    // A :: cast and a colon inside a quoted string are left alone.
    QTest::newRow("a cast and a quoted colon are no parameters")
        << "SELECT City::text, ':city' FROM Employee"
        << "SELECT City::text, ':city' FROM Employee" << none;
    // Quoted Employee and IDNumber are folded to lower case, while the quoted "Other" stays as
    // written.
    QTest::newRow("quoted schema names folded, others kept")
        << "SELECT \"IDNumber\", \"Other\" FROM \"Employee\""
        << "SELECT \"idnumber\", \"Other\" FROM \"employee\"" << none;
    // A LIKE on a column gets lower() around both sides and an empty ESCAPE. The spacing,
    // including the trailing space, is part of the expected text.
    QTest::newRow("LIKE on a column: lower() on both sides, an empty escape")
        << "SELECT * FROM Employee WHERE LastName LIKE :term"
        << "SELECT * FROM Employee WHERE lower(LastName) LIKE lower( $1) ESCAPE '' "
        << QStringList{"term"};
    QTest::newRow("LIKE with its escape, and NOT LIKE")
        << "SELECT * FROM Employee WHERE Employee.IDNumber LIKE :id ESCAPE '\\' AND City NOT LIKE "
           "'A%'"
        << "SELECT * FROM Employee WHERE lower(Employee.IDNumber) LIKE lower( $1 )ESCAPE '\\' AND "
           "lower(City) NOT LIKE lower( 'A%') ESCAPE '' "
        << QStringList{"id"};
    // With a literal rather than a column on the left, the rewrite uses ILIKE and still adds the
    // empty ESCAPE.
    QTest::newRow("LIKE on anything else: ILIKE")
        << "SELECT CASE WHEN 'abc' LIKE :t THEN 1 ELSE 0 END"
        << "SELECT CASE WHEN 'abc' ILIKE $1  ESCAPE '' THEN 1 ELSE 0 END" << QStringList{"t"};
    // rowid maps to each table's own key: queryid for Attendance, rowkey for Dependent, recordnum
    // for Employee.
    QTest::newRow("rowid is the table's key")
        << "SELECT rowid, Attendance.rowid FROM Attendance"
        << "SELECT queryid, Attendance.queryid FROM Attendance" << none;
    QTest::newRow("rowid of a table without a key")
        << "DELETE FROM Dependent WHERE rowid = :key"
        << "DELETE FROM Dependent WHERE rowkey = $1" << QStringList{"key"};
    // SQLite sorts NULL as smallest. An ascending term therefore gets NULLS FIRST and a DESC term
    // gets NULLS LAST, so both servers order rows the same way.
    QTest::newRow("NULLs ordered as SQLite orders them")
        << "SELECT * FROM Employee ORDER BY LastName DESC, FirstName LIMIT 5"
        << "SELECT * FROM Employee ORDER BY LastName DESC NULLS LAST, FirstName NULLS FIRST LIMIT 5"
        << none;
    QTest::newRow("NULLs placed by the statement stay")
        << "SELECT * FROM Employee ORDER BY LastName NULLS LAST"
        << "SELECT * FROM Employee ORDER BY LastName NULLS LAST" << none;
    // COLLATE NOCASE becomes lower() on the column.
    QTest::newRow("an order by NOCASE")
        << "SELECT * FROM Employee ORDER BY Employee.LastName COLLATE NOCASE, rowid"
        << "SELECT * FROM Employee ORDER BY lower(Employee.LastName) NULLS FIRST, recordnum NULLS "
           "FIRST"
        << none;
    // The NULLS clause goes before the closing parenthesis, not after the alias.
    QTest::newRow("an order inside parentheses ends with them")
        << "SELECT * FROM (SELECT City FROM Employee ORDER BY City) AS c"
        << "SELECT * FROM (SELECT City FROM Employee ORDER BY City NULLS FIRST) AS c" << none;
    // Date and Time without parentheses are column names and are not refused as functions.
    QTest::newRow("a column that shares a function's name")
        << "SELECT Date, Time FROM Other"
        << "SELECT Date, Time FROM Other" << none;
}

void ServerSqlTest::translates() {
    QFETCH(QString, sql);
    QFETCH(QString, server);
    QFETCH(QStringList, params);
    const ServerSql::Statement statement = ServerSql::translate(sql);
    QCOMPARE(QString::fromUtf8(statement.text), server);
    QCOMPARE(statement.params, params);
}

void ServerSqlTest::refusesWhatItDoesNotTranslate_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("named");
    // Each refused function is named in upper case with "()". strftime with a space before its
    // parenthesis is still caught.
    QTest::newRow("IFNULL") << "SELECT IFNULL(City, '') FROM Employee"
                            << "IFNULL()";
    QTest::newRow("date") << "SELECT * FROM Employee WHERE ISOHireDate < date('now')"
                          << "DATE()";
    QTest::newRow("strftime, in lower case") << "SELECT strftime ('%Y', ISOHireDate) FROM Employee"
                                             << "STRFTIME()";
    QTest::newRow("julianday") << "SELECT julianday(ISOHireDate) FROM Employee"
                               << "JULIANDAY()";
}

// A rewrite would be a guess at what SQLite meant: the statement is refused, naming why.
void ServerSqlTest::refusesWhatItDoesNotTranslate() {
    QFETCH(QString, sql);
    QFETCH(QString, named);
    try {
        ServerSql::translate(sql);
        QFAIL("the statement was translated");
    } catch (const DbError& e) {
        // Only part of the message is checked: it must contain the function's name.
        QVERIFY2(QString::fromUtf8(e.what()).contains(named), e.what());
    }
}

QTEST_GUILESS_MAIN(ServerSqlTest)
#include "tst_serversql.moc"
