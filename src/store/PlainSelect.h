#pragma once

#include <QString>

// A plain SELECT from one table: its rows can be named by the table's key (SQLite's rowid, or
// the key column on a server), which makes them editable. Anything else (joins, aggregates,
// grouping, DISTINCT) is not plain and stays read-only.
struct PlainSelect {
    QString table; // empty when the statement is not plain
    QString columns;
    QString rest; // everything after the table's name

    static PlainSelect of(const QString& sql);
};
