#include "BenchData.h"

#include <QDate>

void createBenchDatabase(const QString& path, const BenchSize& size) {
    createDemoDatabase(path, size, QDate::currentDate(), QStringLiteral("admin"),
                       QStringLiteral("walnut784"));
}
