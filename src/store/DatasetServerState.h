#pragma once

#include "store/Dataset.h"
#include "store/ServerLink.h"

#include <vector>

// What a dataset holds of a query run on the server.
struct Dataset::ServerState {
    // The rows of an unkeyed query, handed out as they are fetched.
    ServerResult result;
    int nextRow = 0;
    // Where the rest of those rows wait on the server (a cursor that holds no lock); empty
    // once every row has been fetched and the cursor closed.
    QByteArray cursor;
    // Every key of a keyed query in result order, handed out as rows are fetched; the rows
    // themselves are read by key when shown.
    std::vector<qint64> keys;
    size_t nextKey = 0;
    QByteArray batchSql;
    // The result column behind each column the dataset shows.
    std::vector<int> columns;
};
