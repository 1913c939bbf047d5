/*
 * Chooses a dataset's row source by its connection's engine: the server source when the connection
 * is a server, otherwise the one over the database file. connection() lets both subclasses reach
 * the dataset's connection.
 */
#include "store/RowSource.h"

#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/ServerRowSource.h"
#include "store/SqliteRowSource.h"

std::unique_ptr<RowSource> RowSource::of(const Dataset& dataset,
                                         const QHash<QString, QVariant>& params) {
    if (dataset.connection().isServer())
        return std::make_unique<ServerRowSource>(dataset, params);
    return std::make_unique<SqliteRowSource>(dataset, params);
}

Connection& RowSource::connection() const {
    return m_dataset.connection();
}
