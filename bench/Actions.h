#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

class Session;

// SQL an action needs, run directly on SQLite for comparison: prepared, bound, stepped.
struct RawQuery {
    QString sql;
    QVariantList params;
    int rows = -1; // rows to step; -1 steps to the end
    // When set, every stepped row is written to this file as CSV, as an export writes it.
    QString csvPath = {};
};

// One thing a clerk does, in the order the benchmark does them: what the user does, and the SQL
// that the action needs (what SQLite alone takes for it). An action without SQL of its own
// (a move inside rows already read, a click on a shown row) has an empty list.
struct Action {
    QString name;
    std::function<void(Session&, int run)> run;
    QList<RawQuery> sql;
    // The same work without the program where it is not SQL on the open database (the sqlite3
    // shell's own backup), given the program's folder; it replaces sql when set.
    std::function<void(const QString& folder)> raw = {};
    // Run untimed just before run, where two actions are compared and the first of them
    // would otherwise also pay for what is cold (statements, caches).
    std::function<void(Session&, int run)> warmUp = {};
    // Shown again as measured on the database whose SS numbers are sealed, the data key held.
    bool sealedRow = false;
};

// The data key of the benchmark's sealed database.
QByteArray benchDataKey();

// The middle of the runs' times (the mean of the middle two for an even count); -1 for none.
double median(std::vector<double> values);

// Every action, in order, for a database of that many employees (see BenchData.h). New tabs
// add theirs in Actions.cpp.
QList<Action> benchActions(int employees);
