/*
 * Tests the DateText functions that turn typed date text into QDate values and back. read() is
 * driven by a table of text, field order and a pinned today, covering blanks and padding, calendar
 * checks, parts filled from today, the two-digit year window, the US slash form and the year
 * limit. Each passing row must also give the same result through readIso or readUs. usToIso and
 * usToDate are checked for their output and for the ConversionError message on bad text.
 * wholeYearsBetween is checked around the 365.25-day boundary, with swapped order, over huge spans
 * and across a daylight-saving change.
 */
#include "store/DateText.h"
#include "store/DbError.h"

#include <QTest>
#include <QTimeZone>

using DateText::Order;

// Registers Order with Qt's meta-type system so it can be a QTest data column and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(DateText::Order)

namespace {

// Every reading is pinned to this day; the real date never enters a test.
const QDate kToday(2025, 6, 15);

} // namespace

class TestDateText : public QObject {
    Q_OBJECT

private slots:
    void forms();
    void read_data();
    void read();
    void usConversion_data();
    void usConversion();
    void wholeYears_data();
    void wholeYears();
    void wholeYearsUseWallClockAcrossDaylightSaving();
};

// The US form pads month and day to two digits and writes four-digit years; the ISO form is
// year-month-day with dashes.
void TestDateText::forms() {
    QCOMPARE(DateText::usForm(QDate(2019, 7, 4)), QStringLiteral("07/04/2019"));
    QCOMPARE(DateText::isoForm(QDate(2019, 7, 4)), QStringLiteral("2019-07-04"));
}

void TestDateText::read_data() {
    QTest::addColumn<Order>("order");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("expected"); // invalid: the text must fail

    // Adds a year-first row; today defaults to the pinned day, and the rows that move the
    // short-year window pass their own.
    const auto iso = [](const char* name, const QString& text, QDate expected,
                        QDate today = kToday) {
        QTest::newRow(name) << Order::YearMonthDay << text << today << expected;
    };
    const auto us = [](const char* name, const QString& text, QDate expected) {
        QTest::newRow(name) << Order::MonthDayYear << text << kToday << expected;
    };
    // A default QDate is invalid, which read() takes to mean the text must be refused.
    const QDate fails;
    const QDate may3(2022, 5, 3);

    // Layout: padding, blanks and digit counts.
    iso("iso plain", QStringLiteral("2022-05-03"), may3);
    iso("iso no leading zeros", QStringLiteral("2022-5-3"), may3);
    iso("iso spaces around", QStringLiteral(" 2022 - 05 - 03"), may3);
    iso("iso space inside a part", QStringLiteral("20 22-0 5-03"), may3);
    iso("iso trailing space", QStringLiteral("2022-05-03 "), may3);
    iso("iso trailing blanks", QStringLiteral("2022-05-03 \t\r\n"), may3);
    iso("iso extra leading zeros", QStringLiteral("2022-005-0003"), may3);
    iso("iso empty", QString(), fails);
    iso("iso blanks only", QStringLiteral(" \t\n"), fails);
    // Tabs, returns and newlines pass only at the end; a tab at the start or between parts fails,
    // while spaces pass anywhere.
    iso("iso leading tab", QStringLiteral("\t2022-05-03"), fails);
    iso("iso inner tab", QStringLiteral("2022-05\t-03"), fails);
    iso("iso other separator", QStringLiteral("2022/05/03"), fails);
    iso("iso letter", QStringLiteral("2022-05-03x"), fails);
    iso("iso non-ASCII digit", QStringLiteral("2022-05-0٣"), fails);
    iso("iso four parts", QStringLiteral("2022-05-03-01"), fails);
    iso("iso trailing separator", QStringLiteral("2022-05-03-"), fails);
    iso("iso empty middle part", QStringLiteral("2022--05"), fails);
    iso("iso blank part", QStringLiteral("2022- -05"), fails);
    iso("iso leading separator", QStringLiteral("-05-03"), fails);
    // A part too long to hold as a number must fail, not be read as some other value.
    iso("iso overflowing part", QStringLiteral("2022-05-99999999999"), fails);

    // Calendar validity.
    iso("iso month 13", QStringLiteral("2022-13-01"), fails);
    iso("iso month 0", QStringLiteral("2022-00-10"), fails);
    iso("iso day 0", QStringLiteral("2022-05-00"), fails);
    iso("iso 31 April", QStringLiteral("2022-04-31"), fails);
    iso("iso 29 Feb non-leap", QStringLiteral("2023-02-29"), fails);
    iso("iso 29 Feb leap", QStringLiteral("2024-02-29"), QDate(2024, 2, 29));

    // Missing parts come from today.
    iso("iso month-day", QStringLiteral("05-03"), QDate(2025, 5, 3));
    // Today's year is not a leap year, so 29 February filled in with it fails.
    iso("iso month-day invalid", QStringLiteral("02-29"), fails);
    iso("iso day only", QStringLiteral("9"), QDate(2025, 6, 9));
    iso("iso day 30 of June", QStringLiteral("30"), QDate(2025, 6, 30));
    // Today's month has 30 days, so 31 fails rather than moving into the next month.
    iso("iso day 31 of June", QStringLiteral("31"), fails);

    // Short years land in the hundred years from today's year minus fifty.
    iso("iso 22", QStringLiteral("22-05-03"), may3);
    iso("iso 75 first of window", QStringLiteral("75-01-01"), QDate(1975, 1, 1));
    iso("iso 74 last of window", QStringLiteral("74-12-31"), QDate(2074, 12, 31));
    iso("iso one-digit year", QStringLiteral("5-01-01"), QDate(2005, 1, 1));
    iso("iso 00", QStringLiteral("00-01-01"), QDate(2000, 1, 1));
    // Three written digits are taken as the year itself, so 075 is year 75 and is not windowed.
    iso("iso three-digit year as written", QStringLiteral("075-01-01"), QDate(75, 1, 1));
    // A today 55 years later moves the window to 2030 to 2129, so 30 now gives its first year and
    // 29 its last.
    iso("iso window moves with today", QStringLiteral("29-01-01"), QDate(2129, 1, 1),
        QDate(2080, 3, 1));
    iso("iso window start moves too", QStringLiteral("30-01-01"), QDate(2030, 1, 1),
        QDate(2080, 3, 1));

    // US order: month, day, year with "/".
    us("us plain", QStringLiteral("05/03/2022"), may3);
    us("us short", QStringLiteral("5/3/22"), may3);
    us("us padded", QStringLiteral(" 05 / 03 / 2022 \t"), may3);
    us("us month-day", QStringLiteral("05/03"), QDate(2025, 5, 3));
    us("us day only", QStringLiteral("9"), QDate(2025, 6, 9));
    // 13 in the second place is a day, but in the first place it is a month and fails.
    us("us day over 12", QStringLiteral("01/13/2022"), QDate(2022, 1, 13));
    us("us month 13", QStringLiteral("13/01/2022"), fails);
    // Year-first text fails, as do dashes, since the separator in this order is '/'.
    us("us year first", QStringLiteral("2022/05/03"), fails);
    us("us dashes", QStringLiteral("05-03-2022"), fails);
    us("us 75", QStringLiteral("01/01/75"), QDate(1975, 1, 1));
    us("us 74", QStringLiteral("01/01/74"), QDate(2074, 1, 1));
    us("us 29 Feb non-leap", QStringLiteral("02/29/2023"), fails);
    us("us blank mask", QStringLiteral("  /  /    "), fails);

    // One separator at the end, once spaces are dropped, is ignored in the US reading.
    us("us month-day, trailing separator", QStringLiteral("07/04/"), QDate(2025, 7, 4));
    us("us full, trailing separator", QStringLiteral("1/1/2024/"), QDate(2024, 1, 1));
    us("us day, trailing separator", QStringLiteral("7/"), QDate(2025, 6, 7));
    us("us trailing separator, spaces", QStringLiteral("07/04 / "), QDate(2025, 7, 4));
    // A second trailing slash, a lone slash or a leading one still fail, so only one slash at the
    // end is dropped.
    us("us two trailing separators", QStringLiteral("7/4//"), fails);
    us("us separator only", QStringLiteral("/"), fails);
    us("us leading separator", QStringLiteral("/7/4"), fails);

    // Years run to 9999 only.
    us("us year 9999", QStringLiteral("12/31/9999"), QDate(9999, 12, 31));
    // 12/31/9999 is the last date read; a five-digit year fails in either order.
    us("us year 10000", QStringLiteral("01/01/10000"), fails);
    iso("iso year 10000", QStringLiteral("10000-01-01"), fails);
}

void TestDateText::read() {
    QFETCH(Order, order);
    QFETCH(QString, text);
    QFETCH(QDate, today);
    QFETCH(QDate, expected);

    const QChar separator = order == Order::YearMonthDay ? u'-' : u'/';
    const auto got = DateText::read(text, order, separator, today);
    // A row meant to fail prints any date that was read, in ISO form, as the failure message.
    if (!expected.isValid()) {
        QVERIFY2(!got, qPrintable(got ? got->toString(Qt::ISODate) : QString()));
        return;
    }
    QVERIFY(got.has_value());
    QCOMPARE(*got, expected);
    // The shorthands must be the same reading.
    const auto shorthand = order == Order::YearMonthDay ? DateText::readIso(text, today)
                                                        : DateText::readUs(text, today);
    QCOMPARE(shorthand, got);
}

void TestDateText::usConversion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("iso"); // empty: the conversion must throw

    QTest::newRow("full") << QStringLiteral("07/04/2019") << QStringLiteral("2019-07-04");
    QTest::newRow("short") << QStringLiteral("7/4/19") << QStringLiteral("2019-07-04");
    QTest::newRow("month-day") << QStringLiteral("12/31") << QStringLiteral("2025-12-31");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("ISO text") << QStringLiteral("2019-07-04") << QString();
    QTest::newRow("day-month order") << QStringLiteral("31/12/2019") << QString();
    QTest::newRow("trailing separator") << QStringLiteral("07/04/") << QStringLiteral("2025-07-04");
    QTest::newRow("year 10000") << QStringLiteral("07/04/10000") << QString();
}

void TestDateText::usConversion() {
    QFETCH(QString, text);
    QFETCH(QString, iso);

    // Good text must give the same ISO string from usToIso as from isoForm of usToDate.
    if (!iso.isEmpty()) {
        QCOMPARE(DateText::usToIso(text, kToday), iso);
        QCOMPARE(DateText::isoForm(DateText::usToDate(text, kToday)), iso);
        return;
    }
    // The message is the text in double quotes followed by is not a valid date; for the empty row
    // it starts with two quotes.
    const QString message = u'"' + text + QStringLiteral("\" is not a valid date");
    try {
        DateText::usToIso(text, kToday);
        QFAIL("usToIso accepted the text");
    } catch (const ConversionError& e) {
        QCOMPARE(QString::fromStdString(e.what()), message);
    }
    QVERIFY_THROWS_EXCEPTION(ConversionError, DateText::usToDate(text, kToday));
}

void TestDateText::wholeYears_data() {
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<int>("years");

    // UTC keeps the rows free of the machine's time zone.
    const auto at = [](QDate d, QTime t = QTime(0, 0)) {
        return QDateTime(d, t, Qt::UTC);
    };
    // One 365-day year before the pinned day; the rows below take it at midnight UTC.
    const QDate born365 = kToday.addDays(-365);

    // A whole year is 365.25 days: 365 days and 6 hours reaches it and gives 1, and one
    // millisecond less gives 0.
    QTest::newRow("365 days, before 06:00")
        << at(born365) << at(kToday, QTime(5, 59, 59, 999)) << 0;
    QTest::newRow("365 days, at 06:00") << at(born365) << at(kToday, QTime(6, 0)) << 1;
    QTest::newRow("364 days, late") << at(kToday.addDays(-364)) << at(kToday, QTime(23, 59)) << 0;
    QTest::newRow("366 days, midnight") << at(kToday.addDays(-366)) << at(kToday) << 1;
    QTest::newRow("no sign") << at(kToday, QTime(6, 0)) << at(born365) << 1;
    QTest::newRow("same moment") << at(kToday) << at(kToday) << 0;
    // The span holds five 29 Februaries, so it is 8400.5 days, below 23 × 365.25 = 8400.75, and
    // gives 22 though the calendar anniversary has passed.
    QTest::newRow("anniversary falls short")
        << at(QDate(2000, 6, 1)) << at(QDate(2023, 6, 1), QTime(12, 0)) << 22;
    // Six leap days make 24 × 365 + 6 = 8766 days, exactly 24 × 365.25, so 24; the next row is one
    // millisecond short and gives 23.
    QTest::newRow("exact multiple of 365.25")
        << at(QDate(2000, 6, 1)) << at(QDate(2024, 6, 1)) << 24;
    QTest::newRow("just below a multiple")
        << at(QDate(2000, 6, 1)) << at(QDate(2024, 5, 31), QTime(23, 59, 59, 999)) << 23;
    // 31 leap days in 125 years give 45656 days, a quarter day short of 125 × 365.25 = 45656.25,
    // so 124.
    QTest::newRow("1900 was no leap year") << at(QDate(1900, 1, 1)) << at(QDate(2025, 1, 1)) << 124;
    // A million 400-year cycles of 146097 days: more milliseconds than a 64-bit count holds.
    QTest::newRow("far apart") << at(QDate(-199999999, 1, 1)) << at(QDate(200000002, 1, 1))
                               << 399991786;
    QTest::newRow("far apart, no sign")
        << at(QDate(200000002, 1, 1)) << at(QDate(-199999999, 1, 1)) << 399991786;
}

void TestDateText::wholeYears() {
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(int, years);

    QCOMPARE(DateText::wholeYearsBetween(from, to), years);
}

void TestDateText::wholeYearsUseWallClockAcrossDaylightSaving() {
    const QTimeZone berlin("Europe/Berlin");
    if (!berlin.isValid())
        QSKIP("no time zone data for Europe/Berlin");
    // Winter time at the start, summer time at the end (the clocks went forward on 2025-03-30):
    // the clock shows 365 days and 6 hours, though only 365 days and 5 hours have passed.
    const QDateTime from(QDate(2024, 3, 30), QTime(0, 0), berlin);
    // That span is exactly 365.25 days on the clock, the year threshold, so wall time gives 1
    // where elapsed time would give 0.
    const QDateTime to(QDate(2025, 3, 30), QTime(6, 0), berlin);
    QCOMPARE(DateText::wholeYearsBetween(from, to), 1);
    // The same moment given in UTC is read in the first moment's frame.
    QCOMPARE(DateText::wholeYearsBetween(from, to.toUTC()), 1);
}

QTEST_APPLESS_MAIN(TestDateText)
#include "tst_datetext.moc"
