#!/usr/bin/env bash
# Builds Vardeen and runs every test (widgets run on Qt's offscreen platform), the store's and
# the tabs' tests on a database file and on a PostgreSQL server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" >/dev/null
CCACHE_BASEDIR="$PWD" cmake --build build/test -j"$(nproc)"
cd build/test
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" -LE server
# The same store and tab tests once more against a throw-away PostgreSQL cluster on this
# machine (-t: in a temporary folder, also for root); it is removed when they end.
pg_virtualenv -t -o fsync=off -o synchronous_commit=off \
    env QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" -L server
