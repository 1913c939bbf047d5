#include "employee/EmployeeSearch.h"

#include "store/Dataset.h"
#include "ui/Messages.h"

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

void setResults(Dataset& list, int kind, const QString& term) {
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
