#!/usr/bin/env bash
# Installs the build into a temporary root, as the package does, and checks that every file is
# where it belongs, that the installed program keeps its files in the user's data folder and
# that both programs answer their command lines; then builds the .deb from the same build and
# checks its contents and dependencies.
# Arguments: the build folder, the source folder, the version.
set -euo pipefail
build=$1
source=$2
version=$3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

expected_files() {
    printf '%s\n' usr/bin/vardeen usr/bin/vardeen-createdb \
        usr/share/applications/vardeen.desktop \
        usr/share/icons/hicolor/scalable/apps/vardeen.svg \
        usr/share/doc/vardeen/README.md usr/share/doc/vardeen/ARCHITECTURE.md \
        usr/share/doc/vardeen/REPORTS.md usr/share/vardeen/reports/README.txt
    for template in "$source"/reports/*.lrf; do
        echo "usr/share/vardeen/reports/$(basename "$template")"
    done
}

DESTDIR="$root/dest" cmake --install "$build" --prefix /usr >/dev/null
diff <(expected_files | sort) <(cd "$root/dest" && find . -type f | sed 's|^\./||' | sort) ||
    fail "the installed files differ from the expected ones (<: expected, >: installed)"
for template in "$source"/reports/*.lrf; do
    cmp -s "$template" "$root/dest/usr/share/vardeen/reports/$(basename "$template")" ||
        fail "template $(basename "$template") differs"
done
[ -x "$root/dest/usr/bin/vardeen" ] && [ -x "$root/dest/usr/bin/vardeen-createdb" ] ||
    fail "the programs are not executable"
grep -qx 'Exec=vardeen' "$root/dest/usr/share/applications/vardeen.desktop" ||
    fail "the desktop entry does not start vardeen"

# The installed program keeps its files in the user's data folder, never in its own.
export HOME="$root/home" XDG_DATA_HOME="$root/home/data"
data="$XDG_DATA_HOME/vardeen"
[ "$("$root/dest/usr/bin/vardeen" --version)" = "vardeen $version" ] || fail "--version"
help=$("$root/dest/usr/bin/vardeen" --help)
grep -q "^Installed" <<<"$help" || fail "--help does not call the program installed: $help"
grep -q "database   $data/VARDEEN.DB" <<<"$help" || fail "--help names another database: $help"
grep -q "templates  $data/reports (a clerk's edited copies), else $root/dest/usr/share/vardeen/reports" \
    <<<"$help" || fail "--help names other templates: $help"
"$root/dest/usr/bin/vardeen-createdb" --demo "$root/demo.db" --employees 5 >/dev/null ||
    fail "vardeen-createdb --demo"
[ -s "$root/demo.db" ] || fail "no demo database"
if "$root/dest/usr/bin/vardeen-createdb" --demo "$root/demo.db" 2>/dev/null; then
    fail "vardeen-createdb overwrote a database"
fi

# The package holds the same files and depends on the libraries the program links to.
command -v dpkg-deb >/dev/null || exit 0
cpack --config "$build/CPackConfig.cmake" -B "$root/package" >/dev/null
deb=$(ls "$root"/package/vardeen_"$version"*_*.deb)
dpkg-deb -x "$deb" "$root/unpacked"
diff <(expected_files | sort) <(cd "$root/unpacked" && find . -type f | sed 's|^\./||' | sort) ||
    fail "the package's files differ from the expected ones (<: expected, >: packaged)"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6printsupport6 libsqlite3-0 libssl3 qt6-qpa-plugins; do
    grep -q "$package" <<<"$depends" || fail "the package does not depend on $package: $depends"
done
