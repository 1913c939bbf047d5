#include "store/DateText.h"

#include "store/DbError.h"

#include <QList>
#include <QTime>
#include <QTimeZone>

#include <limits>

namespace DateText {

QString usForm(const QDate& date) {
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

QString isoForm(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

int wholeYearsBetween(const QDateTime& from, const QDateTime& to) {
    // Compare wall-clock readings in one frame, so a daylight-saving change in between does not
    // move the moment a birthday quarter-day is reached.
    QDateTime other;
    switch (from.timeSpec()) {
    case Qt::TimeZone:
        other = to.toTimeZone(from.timeZone());
        break;
    case Qt::OffsetFromUTC:
        other = to.toOffsetFromUtc(from.offsetFromUtc());
        break;
    default:
        other = to.toTimeSpec(from.timeSpec());
        break;
    }
    // Days and the time of day are kept apart: days times milliseconds per day overflows a
    // 64-bit count for dates a few hundred million years apart.
    constexpr qint64 msPerDay = 24LL * 60 * 60 * 1000;
    qint64 days = from.date().daysTo(other.date());
    qint64 ms = from.time().msecsTo(other.time()); // within one day either way
    if (days < 0 || (days == 0 && ms < 0)) {
        days = -days;
        ms = -ms;
    }
    if (ms < 0) {
        --days;
        ms += msPerDay;
    }
    // A year is 1461/4 days: with 4 * days = 1461 * q + r, the whole years are q plus what
    // r days and ms make of one more year, all in exact integers.
    const qint64 quarterDays = 4 * days;
    const qint64 q = quarterDays / 1461;
    const qint64 r = quarterDays % 1461;
    const qint64 rest = (r * msPerDay + 4 * ms) / (1461 * msPerDay);
    return static_cast<int>(q + rest);
}

namespace {

// QDate goes on for millions of years; a calendar date has four digits at most.
constexpr int kLastYear = 9999;

bool isTrailingBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The hundred years that begin fifty years before today's year.
int placeShortYear(int shortYear, int todayYear) {
    const int first = todayYear - 50;
    const int offset = ((shortYear - first) % 100 + 100) % 100;
    return first + offset;
}

} // namespace

std::optional<QDate> read(const QString& text, Order order, QChar separator, const QDate& today) {
    qsizetype end = text.size();
    while (end > 0 && isTrailingBlank(text[end - 1]))
        --end;
    if (end == 0)
        return std::nullopt;
    // The US reading ignores one separator at the end: "07/04/" is July 4.
    if (order == Order::MonthDayYear) {
        qsizetype last = end;
        while (last > 0 && text[last - 1] == u' ')
            --last;
        if (last > 0 && text[last - 1] == separator)
            end = last - 1;
    }

    struct Part {
        int value = 0;
        qsizetype digits = 0; // leading zeros count: "05" is a two-digit year
    };
    QList<Part> parts(1);
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        if (c == u' ')
            continue;
        if (c == separator) {
            if (parts.size() == 3)
                return std::nullopt;
            parts.append(Part{});
        } else if (c >= u'0' && c <= u'9') {
            Part& part = parts.last();
            // Too large for any date; refusing here keeps the value from overflowing.
            if (part.value > (std::numeric_limits<int>::max() - 9) / 10)
                return std::nullopt;
            part.value = part.value * 10 + (c.unicode() - u'0');
            ++part.digits;
        } else {
            return std::nullopt;
        }
    }
    for (const Part& part : parts)
        if (part.digits == 0)
            return std::nullopt;

    int year = today.year();
    int month = today.month();
    int day = 0;
    if (parts.size() == 3) {
        const Part yearPart = order == Order::YearMonthDay ? parts[0] : parts[2];
        month = order == Order::YearMonthDay ? parts[1].value : parts[0].value;
        day = order == Order::YearMonthDay ? parts[2].value : parts[1].value;
        year = yearPart.digits <= 2 ? placeShortYear(yearPart.value, today.year()) : yearPart.value;
    } else if (parts.size() == 2) {
        month = parts[0].value;
        day = parts[1].value;
    } else {
        day = parts[0].value;
    }
    if (year > kLastYear)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QDate usToDate(const QString& usText, const QDate& today) {
    const auto date = readUs(usText, today);
    if (!date)
        throw ConversionError(QStringLiteral("\"%1\" is not a valid date").arg(usText));
    return *date;
}

QString usToIso(const QString& usText, const QDate& today) {
    return isoForm(usToDate(usText, today));
}

} // namespace DateText
