#!/usr/bin/env bash
# Installs the Debian packages Vardeen needs to build, test and run; skips what is present.
# (sqlite3, the shell, is what the benchmark measures backups against; postgresql brings the
# office server and pg_virtualenv, the throw-away clusters of the tests.)
set -euo pipefail

# dpkg-dev and file serve the package build (dependencies of the .deb from the linked libraries).
packages=(build-essential cmake qt6-base-dev libsqlite3-dev libssl-dev clang-format xvfb xauth
          fonts-dejavu-core dpkg-dev file sqlite3 libpq-dev pkg-config postgresql)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Installing ${missing[*]} needs root or sudo." >&2; exit 1; }
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
