#pragma once

#include <QString>

class Dataset;
class MessageSink;

// What the employee searches of both employee tabs share.
namespace EmployeeSearch {

// The search kinds, in the order of both tabs' items: by last name, by ID, by SS number.
inline constexpr int kKinds = 3;

// Shows the prompts for a missing search kind or term, both when both are missing; true when
// the search can run.
bool requestComplete(MessageSink& messages, bool kindChosen, const QString& term);

// Sets the list's SQL and term for the kind's results: the employees whose searched column
// begins with the term (LIKE's wildcards kept), in the order of that column's index; for the SS
// number, those whose number begins with the term's digits, in record order.
void setResults(Dataset& list, int kind, const QString& term);

} // namespace EmployeeSearch
