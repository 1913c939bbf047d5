#pragma once

#include <QString>
#include <QStringList>

// The EEO-1 classes as the choices show them and as EEOC rows store them, item by item.
namespace EeoClasses {

const QStringList& categoryCaptions();
const QStringList& categoryTexts(); // EEOC.Categories
const QStringList& raceCaptions();
const QStringList& raceTexts(); // EEOC.Race, EEOC.Male, EEOC.Female

// Stands in EEOC.Male or EEOC.Female when that group has no choice.
inline QString noRace() {
    return QStringLiteral("NA");
}

// The EEO-1 table: per stored category with active records, the counts by sex and by race
// and the total. No parameters.
QString eeo1Sql();

} // namespace EeoClasses
