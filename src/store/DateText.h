#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The two text forms of stored dates and the one lenient reader behind both.
namespace DateText {

QString usForm(const QDate& date);  // "MM/dd/yyyy"
QString isoForm(const QDate& date); // "yyyy-MM-dd"

// Wall-clock days between the two moments, without sign and with the fraction of the day,
// divided by 365.25 and truncated: not a calendar count, so an anniversary can come out one less.
// `to` is taken in the time frame of `from`. Exact for any two moments QDateTime can hold.
int wholeYearsBetween(const QDateTime& from, const QDateTime& to);

enum class Order { YearMonthDay, MonthDayYear };

// Reads 1 to 3 digit groups split by `separator`. Trailing spaces, tabs and line breaks are
// dropped, other spaces ignored; any other character fails. Three groups follow `order`, two are
// month and day of today's year, one is the day of today's month. A 1- or 2-digit year lands in
// the hundred years starting fifty years before today's year. The result must be a real date
// with a year up to 9999. In month-day-year order one separator at the end (spaces aside) is
// ignored: "07/04/" is July 4 of today's year, "7/4//" fails.
std::optional<QDate> read(const QString& text, Order order, QChar separator, const QDate& today);
inline std::optional<QDate> readIso(const QString& t, const QDate& today) {
    return read(t, Order::YearMonthDay, u'-', today);
}
inline std::optional<QDate> readUs(const QString& t, const QDate& today) {
    return read(t, Order::MonthDayYear, u'/', today);
}

// Throw ConversionError "\"<text>\" is not a valid date" when readUs fails.
QDate usToDate(const QString& usText, const QDate& today);
QString usToIso(const QString& usText, const QDate& today);

} // namespace DateText
