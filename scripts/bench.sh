#!/usr/bin/env bash
# Builds the benchmark in release mode (build/bench) and runs it: the program's main actions on a
# database of 100 000 employees, 300 000 contacts and 1 000 000 violations in a temporary folder,
# against SQLite running the same SQL, with peak memory. Extra arguments go to vardeen-bench
# (--runs N, --employees N, --keep FOLDER to keep and reuse the databases, --server to run on a
# PostgreSQL server instead).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "${launcher[@]}" >/dev/null
CCACHE_BASEDIR="$PWD" cmake --build build/bench -j"$(nproc)" --target vardeen-bench
# --server: on a throw-away PostgreSQL cluster on this machine, removed when the run ends.
for arg in "$@"; do
    if [ "$arg" = --server ]; then
        exec pg_virtualenv -t -o shared_buffers=256MB build/bench/bin/vardeen-bench "$@"
    fi
done
exec build/bench/bin/vardeen-bench "$@"
