#pragma once

#include "demo/DemoData.h"

// The benchmark's database: the sample data generator with exact row counts and numbered
// names. Employee i (1-based) has RecordNum i, IDNumber 100000 + i, FirstName "First<i>" and
// LastName "Last<i>"; the most recently hired (the highest numbers) are active.
struct BenchSize : DemoSize {
    BenchSize() {
        employees = 100000;
        contactsPerEmployee = 3;
        violationsPerEmployee = 10;
        absencesPerEmployee = 3;
        promotionsPerEmployee = 2;
        eeoRecords = true;
        exactCounts = true;
        numberedNames = true;
    }
    // Change log rows, spread over the employees in turn, chained as the program writes them.
    int changeLogRows = 1000000;
};

// Creates the database file at path; no employees gives the initial state.
void createBenchDatabase(const QString& path, const BenchSize& size);
