#pragma once

#include "store/KeyRing.h"

#include <QDate>
#include <QString>

// Generated sample data: believable employees (names, addresses, phones, birth and hire dates
// spread over the years, every status and payroll kind) with contacts and dependents,
// violations with fractional points, absences, job history and EEO records, so that every
// tab and report has something to show. The same seed gives the same rows. Employee i
// (1-based) has RecordNum i and IDNumber 100000 + i, and employees are numbered in the order
// they were hired; the most recently hired tenth is active.
struct DemoSize {
    int employees = 250;
    // Rows per employee: exactly this many with exactCounts, else from none to twice as many.
    int contactsPerEmployee = 2;   // Dependent rows
    int violationsPerEmployee = 2; // Disipline rows
    int absencesPerEmployee = 2;   // Attendance rows
    int promotionsPerEmployee = 2; // Promotions rows, the first one the hiring
    bool eeoRecords = true;        // one EEOC row per employee
    bool exactCounts = false;
    // "First<i>" and "Last<i>" instead of believable names: searches that find known rows.
    bool numberedNames = false;
};

// Creates the database file at path (refusing an existing one) with the schema, the initial
// administrator account and the generated rows, written in one transaction; dates are spread
// around today. iterations as for Schema::createDatabase; gives its key ring's keys.
KeyRing::Fresh createDemoDatabase(const QString& path, const DemoSize& size, const QDate& today,
                                  const QString& adminUser, const QString& adminPassword,
                                  int iterations = 0);
