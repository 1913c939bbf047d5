#include "store/DateText.h"

#include "store/DbError.h"

#include <QList>
#include <QTime>
#include <QTimeZone>

#include <cstdlib>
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
    constexpr qint64 msPerDay = 24LL * 60 * 60 * 1000;
    // 365.25 days is a whole number of milliseconds, so integer division truncates exactly.
    constexpr qint64 msPerYear = msPerDay * 1461 / 4;
    const qint64 ms =
        from.date().daysTo(other.date()) * msPerDay + from.time().msecsTo(other.time());
    return static_cast<int>(std::llabs(ms) / msPerYear);
}

namespace {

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
