#pragma once

#include <QDate>
#include <QString>

class Dataset;

// The dates that statements compare stored dates with, taken from the program's clock and
// bound as parameters: no statement reads the database's own 'now', so a report means the
// same on every database engine and a test's fixed clock reaches the SQL too.
//
//   :thisYear, :thisMonth     numbers
//   :todayMonthDay            "MM-DD", compared with the month and day of stored dates
//   :yearAgo                  "yyyy-MM-dd", the same day a year ago (29 February: the 28th)
//   :soonFrom .. :soonTo,     "MM-DD" ranges holding today and the next 30 days; the second
//   :soonFrom2 .. :soonTo2    range is the first again unless those days cross the year end.
//                             Outside leap years "02-29" is in them while 1 March is.
namespace ClockDates {

// Sets those of the parameters above that the statement's SQL names.
void bind(Dataset& statement, const QDate& today);

} // namespace ClockDates
