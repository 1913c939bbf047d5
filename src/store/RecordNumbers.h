#pragma once

#include <QString>
#include <QVariant>

class Dataset;

// Numbers of new rows in tables numbered by the program (an employee's record number, an
// absence's entry number). Table and column are the program's own names, never typed input.
namespace RecordNumbers {

// The row count + 1, or past the highest number stored when a removed row made that number
// one still in use.
long long next(Dataset& work, const QString& table, const QString& column);

// Whether a row already holds this number (another program may have taken it meanwhile).
bool taken(Dataset& work, const QString& table, const QString& column, const QVariant& number);

// What the clerk is told when the number was taken, with the number the entry now shows.
QString takenMessage(const QString& number, long long next);

} // namespace RecordNumbers
