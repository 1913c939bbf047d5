#pragma once

#include <QString>
#include <stdexcept>

// A failing database call; what() carries SQLite's own message.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

// A value that cannot be read the way a handler needs it (a date that is no date).
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};
