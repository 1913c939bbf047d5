#pragma once

#include <QDateTime>
#include <functional>

// SQLite reads 'now' (date('now'), strftime(..., 'now')) from its VFS. Once a source is set,
// connections opened afterwards use a VFS that forwards everything to the default one but
// answers the current time from the source, so tests can fix the database's today as well.
namespace DatabaseClock {

using Source = std::function<QDateTime()>;

// An empty source gives new connections the system time again.
void setSource(Source source);
// The VFS name for sqlite3_open_v2: nullptr (the default VFS) while no source is set.
const char* vfsName();

} // namespace DatabaseClock
