#pragma once

#include <QString>
#include <QStringList>

// The forms typed values take, as the program's boxes and choices give them, for whatever
// checks a value without a box (the import).
namespace FieldRules {

// Masks in the masked box's language ("0" a digit, anything else placed by the box).
inline const QString kPhoneMask = QStringLiteral("(000) 000-0000;1;_");
inline const QString kSocSecMask = QStringLiteral("000-00-0000;1;_");

// The value a blank box of the mask reads: its literals, a space in each digit position.
QString blankValue(const QString& mask);
// Whether the value fills the mask: its length, every literal in place, a digit in every
// digit position (what the box calls complete).
bool fillsMask(const QString& mask, const QString& value);

// The status words as stored, in the order of the status choices; the first four name the
// flag column of the same name, which the status sets alone.
const QStringList& statusWords();
const QStringList& statusFlags();
// The payroll kinds as stored, in the order of the payroll choices.
const QStringList& payrollWords();

} // namespace FieldRules
