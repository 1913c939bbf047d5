#!/usr/bin/env bash
# Builds the Debian package from a release build: build/package/vardeen_<version>_<arch>.deb.
# Install it with: apt install ./build/package/vardeen_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr "${launcher[@]}" >/dev/null
CCACHE_BASEDIR="$PWD" cmake --build build/package -j"$(nproc)"
(cd build/package && cpack -G DEB >/dev/null)
ls build/package/vardeen_*.deb
