/*
 * Lets tests fix SQLite's idea of 'now'. On the first non-empty source, registerOnce installs a
 * second VFS under kName that passes every call to the default VFS, except the two time calls,
 * which answer from the source. The source, the base VFS and the registered struct are globals
 * shared by all connections. vfsName gives that VFS's name only while a source is set, so opening
 * a connection after setSource picks it up.
 */
#include "store/DatabaseClock.h"

#include <sqlite3.h>

namespace {

constexpr const char* kName = "vardeen-clock";
// The Unix epoch as a Julian day number in milliseconds, the unit of xCurrentTimeInt64.
constexpr sqlite3_int64 kUnixEpochJulianMs = 210866760000000LL;

DatabaseClock::Source g_source;
sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;

int currentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) {
    // A connection may outlive the source; it then reads the system time.
    if (!g_source)
        return g_base->xCurrentTimeInt64(g_base, now);
    *now = kUnixEpochJulianMs + g_source().toMSecsSinceEpoch();
    return SQLITE_OK;
}

int currentTime(sqlite3_vfs* vfs, double* now) {
    sqlite3_int64 ms = 0;
    const int rc = currentTimeInt64(vfs, &ms);
    *now = double(ms) / 86400000.0;
    return rc;
}

// Everything but the time goes to the default VFS, with the default VFS as its own argument.
int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    return g_base->xOpen(g_base, name, file, flags, outFlags);
}
int remove(sqlite3_vfs*, const char* name, int syncDir) {
    return g_base->xDelete(g_base, name, syncDir);
}
int access(sqlite3_vfs*, const char* name, int flags, int* result) {
    return g_base->xAccess(g_base, name, flags, result);
}
int fullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return g_base->xFullPathname(g_base, name, size, out);
}
void* dlOpen(sqlite3_vfs*, const char* name) {
    return g_base->xDlOpen(g_base, name);
}
void dlError(sqlite3_vfs*, int size, char* message) {
    g_base->xDlError(g_base, size, message);
}
void (*dlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return g_base->xDlSym(g_base, handle, symbol);
}
void dlClose(sqlite3_vfs*, void* handle) {
    g_base->xDlClose(g_base, handle);
}
int randomness(sqlite3_vfs*, int size, char* out) {
    return g_base->xRandomness(g_base, size, out);
}
int sleep(sqlite3_vfs*, int microseconds) {
    return g_base->xSleep(g_base, microseconds);
}
int lastError(sqlite3_vfs*, int size, char* message) {
    return g_base->xGetLastError ? g_base->xGetLastError(g_base, size, message) : 0;
}

void registerOnce() {
    if (g_base)
        return;
    // The VFS that is the default at this moment becomes the target of every forwarded call.
    g_base = sqlite3_vfs_find(nullptr);
    g_vfs = sqlite3_vfs{};
    // Version 2 makes SQLite use xCurrentTimeInt64 and xGetLastError; the later system-call fields
    // stay zeroed by the line before.
    g_vfs.iVersion = 2;
    // The base's xOpen fills the sqlite3_file, so SQLite must allocate the base's size for it.
    g_vfs.szOsFile = g_base->szOsFile;
    g_vfs.mxPathname = g_base->mxPathname;
    g_vfs.zName = kName;
    g_vfs.xOpen = open;
    g_vfs.xDelete = remove;
    g_vfs.xAccess = access;
    g_vfs.xFullPathname = fullPathname;
    g_vfs.xDlOpen = dlOpen;
    g_vfs.xDlError = dlError;
    g_vfs.xDlSym = dlSym;
    g_vfs.xDlClose = dlClose;
    g_vfs.xRandomness = randomness;
    g_vfs.xSleep = sleep;
    g_vfs.xCurrentTime = currentTime;
    g_vfs.xGetLastError = lastError;
    g_vfs.xCurrentTimeInt64 = currentTimeInt64;
    // Not made the default: only connections that name it through vfsName use it, and g_vfs must
    // stay in place while registered.
    sqlite3_vfs_register(&g_vfs, 0);
}

} // namespace

void DatabaseClock::setSource(Source source) {
    g_source = std::move(source);
    if (g_source)
        registerOnce();
}

const char* DatabaseClock::vfsName() {
    // An emptied source leaves the VFS registered; new connections simply stop naming it.
    return g_source ? kName : nullptr;
}
