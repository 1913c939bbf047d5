/*
 * Turns mask strings into per-position patterns, checks values against them, and holds the stored
 * word lists of the status and payroll choices. knownPattern parses the two program masks once and
 * any other mask into one per-thread slot on each call, so a reference it returns for such a mask
 * is overwritten by that thread's next call.
 */
#include "store/FieldRules.h"

namespace FieldRules {

namespace {

// The mask's positions: a digit position reads as '0' in the pattern, a literal as itself.
struct Pattern {
    QString literals;
    QList<bool> digit;
};

Pattern patternOf(const QString& mask) {
    Pattern pattern;
    // Only the text before the first ';' is the shape: "(000) 000-0000;1;_" gives "(000)
    // 000-0000"; the later sections play no part here.
    const QString shape = mask.section(QLatin1Char(';'), 0, 0);
    for (qsizetype i = 0; i < shape.size(); ++i) {
        QChar c = shape[i];
        // A backslash turns the next character into a literal, so "\0" is a literal zero; a
        // backslash at the very end stays a literal backslash.
        const bool escaped = c == u'\\' && i + 1 < shape.size();
        if (escaped)
            c = shape[++i];
        const bool digit = !escaped && c == u'0';
        // Literals and digit flags stay index-aligned: the phone mask gives 14 positions, a space
        // in each of its ten digit positions.
        pattern.literals.append(digit ? QChar(u' ') : c);
        pattern.digit.append(digit);
    }
    return pattern;
}

// The program's two masks are read once; an import asks for them on every row.
const Pattern& knownPattern(const QString& mask) {
    static const Pattern phone = patternOf(kPhoneMask);
    static const Pattern socSec = patternOf(kSocSecMask);
    static thread_local Pattern other;
    if (mask == kPhoneMask)
        return phone;
    if (mask == kSocSecMask)
        return socSec;
    other = patternOf(mask);
    return other;
}

} // namespace

QString blankValue(const QString& mask) {
    return knownPattern(mask).literals;
}

bool fillsMask(const QString& mask, const QString& value) {
    const Pattern& pattern = knownPattern(mask);
    // Length is checked first, so the loop below never indexes past the pattern.
    if (value.size() != pattern.literals.size())
        return false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const bool fits = pattern.digit[i] ? (value[i] >= u'0' && value[i] <= u'9')
                                           : value[i] == pattern.literals[i];
        if (!fits)
            return false;
    }
    return true;
}

const QStringList& statusWords() {
    static const QStringList words = {QStringLiteral("Active"), QStringLiteral("InActive"),
                                      QStringLiteral("Retired"), QStringLiteral("Deceased"),
                                      QStringLiteral("PartTime")};
    return words;
}

const QStringList& statusFlags() {
    // The first four words, all but PartTime, which has no flag column.
    static const QStringList flags = statusWords().mid(0, 4);
    return flags;
}

const QStringList& payrollWords() {
    static const QStringList words = {QStringLiteral("Hourly"), QStringLiteral("Salaried"),
                                      QStringLiteral("Union"), QStringLiteral("Commission")};
    return words;
}

} // namespace FieldRules
