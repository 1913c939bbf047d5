#pragma once

#include <QString>

// The benchmark's database: the program's schema and initial account, then generated rows in
// one transaction through prepared statements. Employee i (1-based) has RecordNum i, IDNumber
// 100000 + i, FirstName "First<i>" and LastName "Last<i>".
struct BenchSize {
    int employees = 100000;
    int contactsPerEmployee = 3;    // Dependent rows
    int violationsPerEmployee = 10; // Disipline rows
    int absencesPerEmployee = 3;    // Attendance rows
    int promotionsPerEmployee = 2;  // Promotions rows
    bool eeoRecords = true;         // one EEOC row per employee
};

// Creates the database file at path; an empty size gives the initial state (no employee).
void createBenchDatabase(const QString& path, const BenchSize& size);
