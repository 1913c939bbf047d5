/*
 * Derives the clock-based values from one date and binds each one whose name appears in the
 * Dataset's SQL, so a statement using only some of them gets no stray parameters.
 */
#include "ui/ClockDates.h"

#include "store/Dataset.h"

#include <QRegularExpression>
#include <QVariant>
#include <utility>
#include <vector>

namespace {

QString monthDay(const QDate& date) {
    return date.toString(QStringLiteral("MM-dd"));
}

} // namespace

namespace ClockDates {

void bind(Dataset& statement, const QDate& today) {
    // A birthday or anniversary counts from today to 30 days ahead, both included. Outside
    // leap years 29 February comes on 1 March: the days that include it include that day.
    const bool leapDayComesToday =
        today.month() == 3 && today.day() == 1 && !QDate::isLeapYear(today.year());
    const QString from = leapDayComesToday ? QStringLiteral("02-29") : monthDay(today);
    const QString to = monthDay(today.addDays(30));
    // "MM-dd" texts sort in calendar order within a year, so an end below the start means the days
    // wrap past 12-31. For example, a start of 12-15 gives an end of 01-14, split into
    // 12-15..12-31 and 01-01..01-14.
    const bool crossesYearEnd = to < from;
    const std::vector<std::pair<QString, QVariant>> values = {
        {QStringLiteral("thisYear"), today.year()},
        {QStringLiteral("thisMonth"), today.month()},
        {QStringLiteral("todayMonthDay"), monthDay(today)},
        {QStringLiteral("yearAgo"), today.addYears(-1).toString(Qt::ISODate)},
        {QStringLiteral("soonFrom"), from},
        {QStringLiteral("soonTo"), crossesYearEnd ? QStringLiteral("12-31") : to},
        {QStringLiteral("soonFrom2"), crossesYearEnd ? QStringLiteral("01-01") : from},
        {QStringLiteral("soonTo2"), to},
    };
    const QString sql = statement.sql();
    for (const auto& [name, value] : values) {
        // \b keeps :soonFrom from matching inside :soonFrom2, since a digit continues the word.
        // The match ignores case.
        const QRegularExpression named(QStringLiteral(":%1\\b").arg(name),
                                       QRegularExpression::CaseInsensitiveOption);
        if (sql.contains(named))
            statement.setParam(name, value);
    }
}

} // namespace ClockDates
