#pragma once

#include <QString>
#include <stdexcept>

// A report that cannot be made: a template missing or unreadable, or a field the query lacks.
// The text names the file and, where there is one, the field.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};
