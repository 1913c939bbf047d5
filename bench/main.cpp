// vardeen-bench: times the program's main actions on a large database against SQLite running
// the same SQL, and reports peak memory. See README.md, "Benchmark".
//
//   vardeen-bench [--runs N] [--employees N] [--keep FOLDER] [--server]
//
// With --server the program works on a PostgreSQL server (the PG* environment's; bench.sh
// starts a throw-away one on this machine) holding the same rows, and each action's SQL runs
// through libpq instead; the database file's own actions (checks, backups) are left out.
//
// The parent builds a large and an empty database in a temporary folder, runs every action in
// a child process per run (so each run starts cold and has its own peak memory), where the
// actions' SQL then runs directly on SQLite too, and prints the medians.
#include "Actions.h"
#include "BenchData.h"
#include "ImportBench.h"
#include "Session.h"

#include "store/Backup.h"
#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DelimitedText.h"
#include "store/KeyRing.h"
#include "store/PasswordHash.h"
#include "store/Schema.h"
#include "store/SchemaUpgrade.h"
#include "store/SealedSsn.h"
#include "store/ServerLink.h"
#include "store/ServerSql.h"
#include "store/Settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {

// Peak resident memory of this process so far, in kB (VmHWM).
qint64 peakMemoryKb() {
    // Returns -1 when the status file cannot be read or has no VmHWM line. A line "VmHWM:   12345
    // kB" becomes "12345 kB" after mid(6) and trimmed, and its first space-separated part gives
    // 12345.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// --- Raw SQLite: the SQL of each action, directly --------------------------------------------

// A stepped row as an export writes it: each cell's text, quoted where it must be.
void appendCsvRow(QByteArray& out, sqlite3_stmt* stmt) {
    // Cells are joined by commas, each one quoted by appendDelimitedField where needed, and the
    // row ends with CRLF. A NULL cell has no text and 0 bytes, so it is written as an empty field.
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            out.append(',');
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        appendDelimitedField(out, QByteArrayView(text, sqlite3_column_bytes(stmt, c)), ',');
    }
    out.append("\r\n");
}

// The timed span covers prepare, bind, step, finalize and CSV writing for every query in the list,
// so it is comparable with the program's whole action.
double rawMilliseconds(sqlite3* db, const QString& folder, const QList<RawQuery>& queries) {
    QElapsedTimer timer;
    timer.start();
    for (const RawQuery& q : queries) {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = q.sql.toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        // SQLite parameters are numbered from 1. Int and LongLong bind as int64, Double as double,
        // and anything else as UTF-8 text; SQLITE_TRANSIENT makes SQLite copy the text, because
        // the local buffer ends with this iteration.
        for (int i = 0; i < q.params.size(); ++i) {
            const QVariant& v = q.params[i];
            if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(stmt, i + 1, v.toDouble());
            else {
                const QByteArray text = v.toString().toUtf8();
                sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()),
                                  SQLITE_TRANSIENT);
            }
        }
        std::unique_ptr<QFile> csv;
        QByteArray out;
        if (!q.csvPath.isEmpty()) {
            // The CSV path is relative to the database's folder, and the file starts with the
            // UTF-8 byte order mark, as the program's export writes it.
            csv = std::make_unique<QFile>(folder + QLatin1Char('/') + q.csvPath);
            if (!csv->open(QIODevice::WriteOnly))
                throw std::runtime_error("cannot write the CSV file");
            out.append(kUtf8ByteOrderMark);
        }
        int stepped = 0;
        int rc = SQLITE_ROW;
        // A negative q.rows steps every row. Otherwise the count is checked before each step, so
        // no row past the limit is fetched. When the loop stops on the count, rc stays SQLITE_ROW,
        // which the check after finalize accepts.
        while ((q.rows < 0 || stepped < q.rows) && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            ++stepped;
            if (csv) {
                appendCsvRow(out, stmt);
                // Flushing at 256 KiB keeps the buffer's memory bounded however many rows are
                // exported.
                if (out.size() >= 256 * 1024) {
                    csv->write(out);
                    out.resize(0);
                }
            }
        }
        if (csv)
            csv->write(out);
        sqlite3_finalize(stmt);
        // The statement is finalized before the error check, so it is released on the error path
        // too.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// --- Raw libpq: the same SQL on the server ------------------------------------------------------

// Whether the folder's program works on a server.
ServerSettings serverOf(const QString& folder) {
    // Reads the folder's vardeen.ini; the result's isSet tells whether that folder's program works
    // on a server.
    return Settings::load(folder + QStringLiteral("/vardeen.ini")).server;
}

// The file's checks and copies; the "Database" menu's change log reaches a server too.
bool fileOnly(const Action& action) {
    // For example, a name starting "Database:" without "Change Log" counts as file-only, while the
    // Database menu's change log action does not.
    return action.name.startsWith(QLatin1String("Database:")) &&
           !action.name.contains(QLatin1String("Change Log"));
}

double rawServerMilliseconds(ServerLink& link, const QString& folder,
                             const QList<RawQuery>& queries) {
    QElapsedTimer timer;
    timer.start();
    for (const RawQuery& q : queries) {
        // The SQLite-dialect SQL is translated as the program's store translates it, then run with
        // the same parameters. The whole result is received before any CSV is written, and q.rows
        // is not applied here.
        const ServerSql::Statement statement = ServerSql::translate(q.sql);
        const ServerResult result =
            link.exec(statement.text, QVector<QVariant>(q.params.begin(), q.params.end()));
        if (q.csvPath.isEmpty())
            continue;
        QFile csv(folder + QLatin1Char('/') + q.csvPath);
        if (!csv.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the CSV file");
        QByteArray out = kUtf8ByteOrderMark.toByteArray();
        for (int r = 0; r < result.rows(); ++r) {
            for (int c = 0; c < result.columns(); ++c) {
                if (c > 0)
                    out.append(',');
                appendDelimitedField(out, QByteArrayView(result.bytes(r, c), result.length(r, c)),
                                     ',');
            }
            out.append("\r\n");
            if (out.size() >= 256 * 1024) {
                csv.write(out);
                out.resize(0);
            }
        }
        csv.write(out);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// A server database holding the rows of the folder's file, and the folder's program set to it.
void prepareServer(const QString& fileFolder, const QString& serverFolder, const QString& name) {
    // Connects to the maintenance database (PGDATABASE, or postgres) to drop and recreate the
    // target. WITH (FORCE) ends sessions still attached from an earlier bench, and template0 with
    // C collation and UTF8 fixes the ordering and encoding.
    QDir().mkpath(serverFolder);
    ServerSettings maintenance;
    maintenance.connectionString =
        QStringLiteral("dbname=%1").arg(qEnvironmentVariable("PGDATABASE", "postgres"));
    ServerLink admin(maintenance);
    admin.connect();
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name).toUtf8());
    admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 LC_COLLATE 'C' LC_CTYPE 'C' "
                              "ENCODING 'UTF8'")
                   .arg(name)
                   .toUtf8());
    ServerSettings target;
    target.connectionString = QStringLiteral("dbname=%1").arg(name);
    // The file's rows are copied into the new database. VACUUM ANALYZE then gives the planner
    // statistics before any action is timed.
    Schema::importFile(target, fileFolder + QStringLiteral("/VARDEEN.DB"));
    {
        ServerLink link(target);
        link.connect();
        link.exec(QByteArrayLiteral("VACUUM ANALYZE"));
    }
    QFile ini(serverFolder + QStringLiteral("/vardeen.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write vardeen.ini");
    // The file is limited to its owner before the password from PGPASSWORD is written into it.
    ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QTextStream(&ini) << "Server=" << qEnvironmentVariable("PGHOST", QStringLiteral("localhost"))
                      << "\nPort=" << qEnvironmentVariable("PGPORT", QStringLiteral("5432"))
                      << "\nDatabase=" << name << "\nUser=" << qEnvironmentVariable("PGUSER")
                      << "\nPassword=" << qEnvironmentVariable("PGPASSWORD") << "\n";
}

// --- Child: one run of every action -------------------------------------------------------

void settle() {
    // Whatever the action posted (repaints, queued reactions) belongs to it.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Builds one Session for this run and times each action in turn. Each action's error count is the
// difference in errorsShown around it. The run stops at the first exception with exit code 1.
int runChild(const QString& folder, int run, int employees) {
    auto session = std::make_unique<Session>(folder);
    QTextStream out(stdout);
    const QList<Action> actions = benchActions(employees);
    const ServerSettings server = serverOf(folder);
    for (int i = 0; i < actions.size(); ++i) {
        if (server.isSet() && fileOnly(actions[i]))
            continue;
        const int errorsBefore = session->errorsShown();
        QElapsedTimer timer;
        try {
            // The warm-up and its settle run before the timer starts, so neither is timed. The
            // action's own settle is timed.
            if (actions[i].warmUp) {
                actions[i].warmUp(*session, run);
                settle();
            }
            timer.start();
            actions[i].run(*session, run);
            settle();
        } catch (const std::exception& e) {
            out << "FAILED\t" << i << '\t' << e.what() << Qt::endl;
            return 1;
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // Five tab-separated fields: index, milliseconds, peak kB, and the error boxes of this
        // action. runChildren relies on that count.
        out << "RESULT\t" << i << '\t' << ms << '\t' << peakMemoryKb() << '\t'
            << session->errorsShown() - errorsBefore << Qt::endl;
        // takePdfPages resets the count, so a PAGES line belongs only to the action that wrote the
        // PDF.
        if (const int pages = session->takePdfPages())
            out << "PAGES\t" << i << '\t' << pages << Qt::endl;
    }
    // The same SQL directly, in the same process and minutes, once the memory is recorded and
    // the program has closed its database (its open lists would hold the file's read lock).
    session.reset();
    if (server.isSet()) {
        ServerLink link(server);
        link.connect();
        // On a server, only actions with SQL are measured. Actions with their own raw function are
        // not run there.
        for (int i = 0; i < actions.size(); ++i)
            if (!fileOnly(actions[i]) && !actions[i].sql.isEmpty())
                out << "RAW\t" << i << '\t' << rawServerMilliseconds(link, folder, actions[i].sql)
                    << Qt::endl;
        return 0;
    }
    sqlite3* db = nullptr;
    // As the program opens its connections: no per-call mutex.
    if (sqlite3_open_v2((folder + QStringLiteral("/VARDEEN.DB")).toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // The handle is closed even when opening fails.
        sqlite3_close(db);
        out << "FAILED\tSQLite\tcannot open the database" << Qt::endl;
        return 1;
    }
    for (int i = 0; i < actions.size(); ++i) {
        // An action's own raw function takes precedence over its SQL list and is timed as a whole,
        // with the folder as its only input.
        if (actions[i].raw) {
            QElapsedTimer timer;
            timer.start();
            actions[i].raw(folder);
            out << "RAW\t" << i << '\t' << double(timer.nsecsElapsed()) / 1e6 << Qt::endl;
        } else if (!actions[i].sql.isEmpty()) {
            out << "RAW\t" << i << '\t' << rawMilliseconds(db, folder, actions[i].sql) << Qt::endl;
        }
    }
    sqlite3_close(db);
    // The copies the backup actions made.
    for (const char* copy : {"bench-copy.DB", "bench-backup.DB", "raw-copy.DB", "raw-backup.DB"})
        QFile::remove(folder + QLatin1Char('/') + QLatin1String(copy));
    return 0;
}

// --- Parent ---------------------------------------------------------------------------------

struct RunResults {
    // Every map is keyed by the action's index in benchActions; each vector gets one value per run
    // that reported the action.
    std::map<int, std::vector<double>> ms;
    std::map<int, std::vector<double>> rawMs;
    std::map<int, std::vector<double>> ratio; // per run: program time over SQLite time
    std::map<int, std::vector<double>> peakKb;
    std::map<int, int> errors;
    std::map<int, int> pdfPages; // actions that wrote a PDF file
};

void runChildren(const QString& program, const QString& folder, int runs, int employees,
                 RunResults& results) {
    for (int run = 1; run <= runs; ++run) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without a platform set by the caller, children use the offscreen platform, so they need
        // no display.
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        QStringList arguments{QStringLiteral("--child"), folder, QString::number(run),
                              QString::number(employees)};
        child.start(program, arguments);
        // waitForFinished(-1) waits with no time limit. A failed or nonzero-exit child prints its
        // output and throws, which ends the whole bench.
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed:\n%s%s\n", run,
                         child.readAllStandardOutput().constData(),
                         child.readAllStandardError().constData());
            throw std::runtime_error("a benchmark run failed");
        }
        std::map<int, double> programMs;
        // RESULT lines come before RAW lines in a child's output, so programMs already holds this
        // run's time when its RAW line is read. The ratio is per run and skipped when the raw time
        // is 0, for example 30 ms over 10 ms gives 3.
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split('\t');
            if (f.size() == 5 && f[0] == "RESULT") {
                const int action = f[1].toInt();
                programMs[action] = f[2].toDouble();
                results.ms[action].push_back(f[2].toDouble());
                results.peakKb[action].push_back(f[3].toDouble());
                results.errors[action] += f[4].toInt();
            } else if (f.size() == 3 && f[0] == "PAGES") {
                // Each run overwrites the page count, so the last run's count is kept.
                results.pdfPages[f[1].toInt()] = f[2].toInt();
            } else if (f.size() == 3 && f[0] == "RAW") {
                const int action = f[1].toInt();
                const double raw = f[2].toDouble();
                results.rawMs[action].push_back(raw);
                if (raw > 0)
                    results.ratio[action].push_back(programMs[action] / raw);
            }
        }
        std::fprintf(stderr, ".");
    }
    std::fprintf(stderr, "\n");
}

const char* const kUsage =
    "usage: vardeen-bench [--runs N] [--employees N] [--keep FOLDER] [--server] [--import-only]\n"
    "Times the program's main actions on a large database against the same SQL run directly,\n"
    "and reports peak memory (README.md, \"Benchmark\").\n"
    "  --runs N         runs on each database; times are their medians (default 5)\n"
    "  --employees N    employees of the large database, at least 2 (default 100000)\n"
    "  --keep FOLDER    create the databases in FOLDER, or reuse those it holds\n"
    "  --server         work on the PostgreSQL server of the PG* environment and measure\n"
    "                   against libpq (scripts/bench.sh --server starts a throw-away one)\n"
    "  --import-only    time only the CSV import, which needs no large database\n";

struct Options {
    int runs = 5;
    BenchSize size;
    QString keep;
    bool onServer = false;
    bool importOnly = false;
};

// A positive number of at least low, or 0.
int numberAtLeast(const QString& text, int low) {
    // Zero marks an invalid value: "3" with low 1 gives 3, while "0", "-1" and "abc" give 0.
    bool number = false;
    const int value = text.toInt(&number);
    return number && value >= low ? value : 0;
}

// False when the command line holds anything else than the options of kUsage.
bool parseOptions(const QStringList& args, Options& options) {
    // Index 0 is the program's own path. The two flags take no value; every other option consumes
    // the next argument, and an option at the end without one fails.
    for (int i = 1; i < args.size(); ++i) {
        const QString& option = args[i];
        if (option == QLatin1String("--server")) {
            options.onServer = true;
            continue;
        }
        if (option == QLatin1String("--import-only")) {
            options.importOnly = true;
            continue;
        }
        if (i + 1 == args.size())
            return false;
        const QString& value = args[++i];
        if (option == QLatin1String("--runs"))
            options.runs = numberAtLeast(value, 1);
        else if (option == QLatin1String("--employees"))
            options.size.employees = numberAtLeast(value, 2);
        else if (option == QLatin1String("--keep"))
            options.keep = value;
        else
            return false;
        // A bad number left 0 in runs or employees, so "--runs 0" or "--employees 1" makes the
        // command line invalid.
        if (options.runs == 0 || options.size.employees == 0)
            return false;
    }
    return true;
}

int runParent(const QStringList& args) {
    // Help is looked for anywhere on the command line, before parsing, so "--runs x --help" still
    // prints the usage and succeeds.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    Options options;
    if (!parseOptions(args, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const int runs = options.runs;
    const BenchSize& size = options.size;
    const QString& keep = options.keep;
    const bool onServer = options.onServer;
    // The temporary folder is removed when this function returns. With --keep, the given folder is
    // used instead and kept, and any database already in it is reused as it is.
    QTemporaryDir temporary;
    const QString root = keep.isEmpty() ? temporary.path() : keep;
    // The import measurement makes its own data under root, so neither database is built.
    if (options.importOnly) {
        reportImport(root, size.employees, runs);
        return 0;
    }
    const QString large = root + QStringLiteral("/large");
    const QString empty = root + QStringLiteral("/empty");
    QDir().mkpath(large);
    QDir().mkpath(empty);
    const QString largeDb = large + QStringLiteral("/VARDEEN.DB");

    QElapsedTimer timer;
    timer.start();
    // An existing large database is reused without checking that it has the requested size.
    if (!QFile::exists(largeDb)) {
        std::fprintf(stderr, "Creating %d employees, %d contacts, %d violations in %s ...\n",
                     size.employees, size.employees * size.contactsPerEmployee,
                     size.employees * size.violationsPerEmployee, qPrintable(large));
        createBenchDatabase(largeDb, size);
        std::fprintf(stderr, "  done in %.1f s\n", double(timer.elapsed()) / 1000);
    }
    // The empty database gives the baseline for "over empty": the same action's peak memory with
    // no employees.
    if (!QFile::exists(empty + QStringLiteral("/VARDEEN.DB"))) {
        BenchSize none;
        none.employees = 0;
        createBenchDatabase(empty + QStringLiteral("/VARDEEN.DB"), none);
    }

    // The same database with its SS numbers sealed: every action runs on it too, the data key
    // held, and the rows of those that show numbers are printed beside the plain ones.
    const QString sealed = root + QStringLiteral("/large-sealed");
    // The sealed copy is made once, from the large database, and only when not on a server. Its
    // schema is upgraded before the numbers are sealed with the bench's data key.
    if (!onServer && !QFile::exists(sealed + QStringLiteral("/VARDEEN.DB"))) {
        std::fprintf(stderr, "Sealing the SS numbers of a copy ...\n");
        timer.restart();
        QDir().mkpath(sealed);
        Backup::copy(largeDb, sealed + QStringLiteral("/VARDEEN.DB"), Backup::Verify::Unchecked);
        Connection connection(Connection::Mode::Implicit);
        connection.setDatabasePath(sealed + QStringLiteral("/VARDEEN.DB"));
        connection.open();
        SchemaUpgrade::run(connection);
        SealedSsn::sealPlainNumbers(connection, benchDataKey());
        // The key comes with the log-in, as in an office: one more derivation, at the
        // program's own count.
        connection.writeTransaction([&connection] {
            Dataset admin(connection, QStringLiteral("BenchAdmin"));
            admin.setSql(QStringLiteral("SELECT rowid AS RowIdentity FROM Setup WHERE UserName = "
                                        "'admin'"));
            admin.open();
            // The rowid of the admin row in Setup becomes the holder that the data key is wrapped
            // for. The key is wrapped with one derivation from the administrator's password at the
            // program's default iteration count.
            const qint64 holder = admin.field(QStringLiteral("RowIdentity")).toLongLong();
            admin.close();
            KeyRing::store(connection,
                           {KeyRing::wrap(holder, benchDataKey(),
                                          KeyRing::wrappingFor(QStringLiteral("walnut784"),
                                                               PasswordHash::kDefaultIterations))});
        });
        connection.commit();
        std::fprintf(stderr, "  done in %.1f s\n", double(timer.elapsed()) / 1000);
    }

    QString largeRun = large;
    QString emptyRun = empty;
    // Both file databases are imported into server databases. The runs then use separate folders
    // whose vardeen.ini points at them, and the sealed database is not used.
    if (onServer) {
        std::fprintf(stderr, "Importing both databases into the server ...\n");
        timer.restart();
        largeRun = root + QStringLiteral("/large-server");
        emptyRun = root + QStringLiteral("/empty-server");
        prepareServer(large, largeRun, QStringLiteral("vardeen_bench_large"));
        prepareServer(empty, emptyRun, QStringLiteral("vardeen_bench_empty"));
        std::fprintf(stderr, "  done in %.1f s\n", double(timer.elapsed()) / 1000);
    }

    // The bench starts itself again as each child, with "--child" and the run's folder.
    const QString program = QCoreApplication::applicationFilePath();
    const QList<Action> actions = benchActions(size.employees);
    RunResults full;
    RunResults bare;
    std::fprintf(stderr, "%d runs on the large database ", runs);
    runChildren(program, largeRun, runs, size.employees, full);
    std::fprintf(stderr, "%d runs on the empty database ", runs);
    runChildren(program, emptyRun, runs, size.employees, bare);
    RunResults withKey;
    if (!onServer) {
        std::fprintf(stderr, "%d runs on the sealed database ", runs);
        runChildren(program, sealed, runs, size.employees, withKey);
    }
    const char* engine = onServer ? "libpq ms" : "SQLite ms";
    // On a server an action passes within 1.5 times its SQL's own time plus one frame.
    constexpr double kFrameMs = 1000.0 / 60;

    std::printf("\n%d employees, %d contacts, %d violations; median of %d runs\n\n", size.employees,
                size.employees * size.contactsPerEmployee,
                size.employees * size.violationsPerEmployee, runs);
    std::printf("| %-44s | %10s | %9s | %6s | %8s | %10s |%s\n", "action", "program ms", engine,
                "ratio", "peak MB", "over empty", onServer ? " within |" : "");
    std::printf("|%s|%s|%s|%s|%s|%s|%s\n", std::string(46, '-').c_str(),
                std::string(12, '-').c_str(), std::string(11, '-').c_str(),
                std::string(8, '-').c_str(), std::string(10, '-').c_str(),
                std::string(12, '-').c_str(), onServer ? "--------|" : "");
    for (int i = 0; i < actions.size(); ++i) {
        if (full.ms[i].empty())
            continue; // left out on a server
        const double ms = median(full.ms[i]);
        // kB are divided by 1024 to get MB. growth is this action's median peak on the large
        // database minus its median peak on the empty one.
        const double peak = median(full.peakKb[i]) / 1024;
        const double growth = peak - median(bare.peakKb[i]) / 1024;
        const QByteArray name =
            (actions[i].name + (full.errors[i] ? QStringLiteral(" (error box!)") : QString()))
                .toUtf8();
        const double raw = full.rawMs[i].empty() ? 0 : median(full.rawMs[i]);
        // For example, with raw 20 ms the limit is 1.5 × 20 + 16.7 = 46.7 ms, so 40 ms passes. An
        // action with no raw time has raw 0, and its limit is one frame.
        const char* within = !onServer                    ? ""
                             : ms <= 1.5 * raw + kFrameMs ? "    yes |"
                                                          : "     NO |";
        if (!full.rawMs[i].empty())
            std::printf("| %-44s | %10.2f | %9.2f | %6.2f | %8.1f | %10.1f |%s\n", name.constData(),
                        ms, raw, median(full.ratio[i]), peak, growth, within);
        else
            std::printf("| %-44s | %10.2f | %9s | %6s | %8.1f | %10.1f |%s\n", name.constData(), ms,
                        "-", "-", peak, growth, within);
    }
    // Looks an action up by its exact name. It gives 0 when the name is absent or has no times, so
    // its callers compare with 0.
    const auto medianOf = [&](const QString& name, const RunResults& results) {
        for (int i = 0; i < actions.size(); ++i) {
            const auto times = results.ms.find(i);
            if (actions[i].name == name && times != results.ms.end() && !times->second.empty())
                return median(times->second);
        }
        return 0.0;
    };
    // withKey has times only when the sealed database was run, that is, not on a server.
    if (!withKey.ms.empty()) {
        std::printf("\nWith the SS numbers sealed and the data key held (every number shown is "
                    "decrypted):\n\n| %-44s | %10s | %9s | %6s | %10s |\n",
                    "action", "program ms", engine, "ratio", "over plain");
        std::printf("|%s|%s|%s|%s|%s|\n", std::string(46, '-').c_str(),
                    std::string(12, '-').c_str(), std::string(11, '-').c_str(),
                    std::string(8, '-').c_str(), std::string(12, '-').c_str());
        for (const auto& [i, times] : withKey.ms) {
            // Only actions marked sealedRow get a row in this table, though every action ran on
            // the sealed database.
            if (!actions[i].sealedRow)
                continue;
            const double ms = median(times);
            const double plain = full.ms[i].empty() ? 0 : median(full.ms[i]);
            const QByteArray name = actions[i].name.toUtf8();
            // As in the table above: '-' where the action needs no SQL.
            const QByteArray raw = withKey.rawMs[i].empty()
                                       ? QByteArray("-")
                                       : QByteArray::number(median(withKey.rawMs[i]), 'f', 2);
            const QByteArray ratio = withKey.ratio[i].empty()
                                         ? QByteArray("-")
                                         : QByteArray::number(median(withKey.ratio[i]), 'f', 2);
            // over plain divides the sealed time by the plain time, for example 12 ms over 10 ms
            // gives 1.20. It prints 0 when there is no plain time.
            std::printf("| %-44s | %10.2f | %9s | %6s | %10.2f |\n", name.constData(), ms,
                        raw.constData(), ratio.constData(), plain > 0 ? ms / plain : 0.0);
        }
        std::printf("\nover plain: the program's time over its time on the database whose "
                    "numbers are not sealed (at most 1.2 for these).\n");
        // What a log-in may add: one derivation of the account's wrapping key.
        std::vector<double> derivations;
        // The derivation is timed in the parent, once per run, and its median is compared with the
        // difference between the two log-in medians.
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer derivation;
            derivation.start();
            KeyRing::wrappingFor(QStringLiteral("walnut784"), PasswordHash::kDefaultIterations);
            derivations.push_back(double(derivation.nsecsElapsed()) / 1e6);
        }
        const double plainLogIn = medianOf(QStringLiteral("start and log in"), full);
        const double sealedLogIn = medianOf(QStringLiteral("start and log in"), withKey);
        const double oneDerivation = median(derivations);
        std::printf("\nLog-in with the data key: %.0f ms more than without it; one key derivation "
                    "takes %.0f ms (at most one more: %s).\n",
                    sealedLogIn - plainLogIn, oneDerivation,
                    sealedLogIn - plainLogIn <= oneDerivation ? "yes" : "NO");
    }
    const double recorded = medianOf(QStringLiteral("Add New or Edit: Write Changes"), full);
    const double unrecorded =
        medianOf(QStringLiteral("Add New or Edit: Write Changes, not recorded"), full);
    // Both medians must exist. For example, 12 ms recorded over 10 ms unrecorded gives 1.20, which
    // still passes.
    if (recorded > 0 && unrecorded > 0)
        std::printf("\nWrite Changes with its change log rows: %.2f ms; without them: %.2f ms; "
                    "%.2f times (at most 1.2: %s).\n",
                    recorded, unrecorded, recorded / unrecorded,
                    recorded <= 1.2 * unrecorded ? "yes" : "NO");
    for (const auto& [action, pages] : full.pdfPages) {
        // For example, 50 pages in a 2.5 s median gives 20 pages per second. The page count is
        // from the last run, while the time is the median of all runs.
        const double seconds = median(full.ms[action]) / 1000;
        std::printf("\n%s: %d pages in %.2f s, %.0f pages per second (the whole action: query, "
                    "fill, PDF).",
                    actions[action].name.toUtf8().constData(), pages, seconds, pages / seconds);
    }
    if (!full.pdfPages.empty())
        std::printf("\n");
    // The import comparison runs only on SQLite, after the tables, in the same root folder.
    if (!onServer)
        reportImport(root, size.employees, runs);
    if (onServer)
        std::printf("\nlibpq ms: the action's own SQL, as the program's store sends it to the "
                    "server, run through libpq with every row received, in the same run; '-' "
                    "where the action needs none; for an export, the same rows written as CSV."
                    "\nwithin: program ms at most 1.5 times libpq ms plus one frame (16.7 ms).\n");
    else
        std::printf("\nSQLite ms: the action's own SQL prepared and stepped directly, in the same "
                    "run; '-' where the action needs none; for an export, the same rows stepped "
                    "and written as the same CSV bytes.\n");
    std::printf("ratio: the median of each run's program time over its %s time.\npeak MB: the "
                "program's peak resident memory (VmHWM) after the action; over empty: the same "
                "against a run on an empty database.\n",
                onServer ? "libpq" : "SQLite");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        // A child gets "--child folder run employees", in the order runChildren passes them.
        if (argc >= 5 && QByteArray(argv[1]) == "--child") {
            // Qt is given only the program's name, so it never reads the child's own arguments.
            // The parent uses a QCoreApplication and never creates widgets.
            int qtArgc = 1;
            QApplication app(qtArgc, argv);
            return runChild(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(),
                            QByteArray(argv[4]).toInt());
        }
        QCoreApplication app(argc, argv);
        return runParent(QCoreApplication::arguments());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vardeen-bench: %s\n", e.what());
        return 1;
    }
}
