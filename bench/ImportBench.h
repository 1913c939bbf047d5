#pragma once

#include <QString>

// The CSV import of that many new employees, checked and written by the program, against the
// same rows inserted by SQLite directly in one transaction. Prints its own lines.
void reportImport(const QString& folder, int employees, int runs);
