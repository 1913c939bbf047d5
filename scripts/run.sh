#!/usr/bin/env bash
# Installs what is missing, builds Vardeen in release mode, creates VARDEEN.DB beside the
# program when there is none (an existing one is never touched), adds the delivered templates
# the program folder lacks (edited ones stay) and starts the program, a portable copy.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target vardeen vardeen-createdb

program_folder=build/release/bin
if [ ! -e "$program_folder/VARDEEN.DB" ]; then
    "$program_folder/vardeen-createdb" "$program_folder/VARDEEN.DB"
fi
# Templates the program folder lacks are added; one already there may be a clerk's edited copy
# and is never replaced.
mkdir -p "$program_folder/reports"
for template in reports/*; do
    [ -e "$program_folder/reports/$(basename "$template")" ] || cp "$template" "$program_folder/reports/"
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    cat >&2 <<'MSG'
Vardeen is a desktop program and needs a desktop session, but no display is set (DISPLAY).
Run this command from a desktop session, or start it on a virtual display:
    xvfb-run -a scripts/run.sh
MSG
    exit 1
fi

cd "$program_folder"
exec ./vardeen
