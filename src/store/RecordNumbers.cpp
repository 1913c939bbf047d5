/*
 * Picks and checks record numbers with single-value queries run one after another on a Dataset the
 * caller lends. The dataset is closed before and after each query, so the caller gets it back
 * closed, holding the last query's SQL.
 */
#include "store/RecordNumbers.h"

#include "store/Dataset.h"

#include <algorithm>

namespace {

QVariant single(Dataset& work, const QString& sql, const QVariant& number = QVariant()) {
    work.close();
    work.setSql(sql);
    if (number.isValid())
        work.setParam(QStringLiteral("number"), number);
    work.open();
    // An empty result gives an invalid QVariant.
    const QVariant value = work.isEmpty() ? QVariant() : work.valueAt(0, 0);
    work.close();
    return value;
}

} // namespace

long long RecordNumbers::next(Dataset& work, const QString& table, const QString& column) {
    // Two statements, so SQLite counts through an index and reads the highest key directly.
    const long long rows =
        single(work, QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong();
    const long long highest =
        single(work, QStringLiteral("SELECT max(%1) FROM %2").arg(column, table)).toLongLong();
    // Taking the larger of both avoids reusing a number: 5 rows whose highest number is 7 (after
    // removals) give 8, not 6.
    return std::max(rows, highest) + 1;
}

bool RecordNumbers::taken(Dataset& work, const QString& table, const QString& column,
                          const QVariant& number) {
    // A found row yields 1, a valid QVariant; no row yields an invalid one, so validity is the
    // answer.
    return single(work,
                  QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :number LIMIT 1").arg(table, column),
                  number)
        .isValid();
}

QString RecordNumbers::takenMessage(const QString& number, long long next) {
    return QStringLiteral("Record number %1 was taken by another program meanwhile, so nothing "
                          "was written. The entry now has the next free number, %2: write it "
                          "again.")
        .arg(number)
        .arg(next);
}
