#pragma once

#include <QString>

class MessageSink;

// What the employee searches of both employee tabs share.
namespace EmployeeSearch {

// Shows the prompts for a missing search kind or term, both when both are missing; true when
// the search can run.
bool requestComplete(MessageSink& messages, bool kindChosen, const QString& term);

} // namespace EmployeeSearch
