#include "employee/EmployeeSearch.h"

#include "ui/Messages.h"

namespace EmployeeSearch {

bool requestComplete(MessageSink& messages, bool kindChosen, const QString& term) {
    if (!kindChosen)
        messages.inform(QStringLiteral("Select Either by Last Name, ID or SS#"));
    if (term.isEmpty())
        messages.inform(QStringLiteral(
            "YOU DID NOT ENTER A SEARCH TERM FOR THE EMPLOYEES LAST NAME, ID OR SS#"));
    return kindChosen && !term.isEmpty();
}

} // namespace EmployeeSearch
