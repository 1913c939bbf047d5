#include "employee/EmployeeSearch.h"

#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/SealedSsn.h"
#include "ui/Messages.h"

#include <QRegularExpression>

namespace EmployeeSearch {

namespace {

struct Kind {
    QString columns;
    QString searched;
};

const Kind kResults[kKinds] = {
    {QStringLiteral("FirstName, LastName AS Lastname, IDNumber, SSNum"),
     QStringLiteral("LastName")},
    {QStringLiteral("IDNumber, FirstName, LastName AS Lastname, SSNum"),
     QStringLiteral("IDNumber")},
    {QStringLiteral("SSNum, FirstName, LastName AS Lastname, IDNumber"), QStringLiteral("SSNum")},
};

} // namespace

bool requestComplete(MessageSink& messages, bool kindChosen, const QString& term) {
    if (!kindChosen)
        messages.inform(QStringLiteral("Select Either by Last Name, ID or SS#"));
    if (term.isEmpty())
        messages.inform(QStringLiteral(
            "YOU DID NOT ENTER A SEARCH TERM FOR THE EMPLOYEES LAST NAME, ID OR SS#"));
    return kindChosen && !term.isEmpty();
}

namespace {

// The SS number kind: a sealed number is found by the hash of the typed digits among its
// prefixes' hashes, a plain one (not sealed yet) by LIKE as before. Hyphens in the term are
// dropped and a wildcard ends the digits searched for, so "123-4", "1234" and "1234%" find the
// same; a term with no digit before its first wildcard finds every stored number. Record order:
// the numbers' own order is not in the table.
void setNumberResults(Dataset& list, const QString& term) {
    const Kind& results = kResults[kKinds - 1];
    const qsizetype wildcard = term.indexOf(QRegularExpression(QStringLiteral("[%_]")));
    const QString digits = SealedSsn::digitsOf(wildcard < 0 ? term : term.left(wildcard));
    const SealedSsn::Sight& sight = list.connection().ssnSight();
    const QString sealed =
        digits.isEmpty() && wildcard >= 0
            ? QStringLiteral("SELECT RecordNum FROM Employee WHERE SSNum LIKE '%1'")
                  .arg(QLatin1String(SealedSsn::kSealedPattern))
            : QStringLiteral("SELECT RecordNum FROM SsnPrefix WHERE Hash = :hash");
    list.setSql(QStringLiteral("SELECT %1 FROM Employee WHERE RecordNum IN (%2) OR (SSNum LIKE "
                               ":term AND SSNum NOT LIKE '%3') ORDER BY RecordNum")
                    .arg(results.columns, sealed, QLatin1String(SealedSsn::kSealedPattern)));
    list.setParam(QStringLiteral("term"), QString(term + QLatin1Char('%')));
    // Without the key no sealed number can be found, and no hash matches NULL.
    list.setParam(QStringLiteral("hash"), sight.holdsKey() && !digits.isEmpty()
                                              ? QVariant(SealedSsn::prefixHash(sight.key, digits))
                                              : QVariant());
}

} // namespace

void setResults(Dataset& list, int kind, const QString& term) {
    if (kind == kKinds - 1) {
        setNumberResults(list, term);
        return;
    }
    const Kind& results = kResults[kind];
    // The wildcard travels inside the parameter, so SQLite can answer the prefix from an index;
    // the order is that index's (letter case folded, then record order), which costs the file
    // no sort and which a server would not keep unless told.
    list.setSql(QStringLiteral("SELECT %1 FROM Employee WHERE %2 LIKE :term "
                               "ORDER BY %2 COLLATE NOCASE, rowid")
                    .arg(results.columns, results.searched));
    list.setParam(QStringLiteral("term"), QString(term + QLatin1Char('%')));
}

} // namespace EmployeeSearch
