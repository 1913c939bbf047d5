#!/usr/bin/env bash
# Checks vardeen-bench's command line: --help and -h print the options and run nothing, and
# anything else is refused with them. Then, where pg_virtualenv is at hand, one short run on a
# throw-away server, whose notes under the table must speak of libpq alone.
# Arguments: the built vardeen-bench.
set -euo pipefail
bench=$1
flunk() {
    echo "FAIL: $*" >&2
    exit 1
}

# A benchmark run takes minutes; the time limit tells one from the help.
for option in --help -h; do
    help=$(timeout 20 "$bench" "$option") || flunk "$option failed or ran the benchmark"
    for expected in "--runs N" "--employees N" "--keep FOLDER" --server; do
        grep -q -- "$expected" <<<"$help" || flunk "$option does not name $expected: $help"
    done
done
for arguments in --bogus "--runs" "--runs 0" "--runs x" "--employees 1" "--server extra"; do
    status=0
    # shellcheck disable=SC2086 # the words are the arguments
    out=$(timeout 20 "$bench" $arguments 2>&1) || status=$?
    [ "$status" = 2 ] && grep -q "^usage: vardeen-bench" <<<"$out" ||
        flunk "'$arguments' was not refused with the usage (status $status): $out"
done

if ! command -v pg_virtualenv >/dev/null; then
    echo "SKIPPED: the run on a server needs pg_virtualenv"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pg_virtualenv -t "$bench" --server --runs 1 --employees 20 --keep "$work" >"$work/out" 2>&1 ||
    flunk "the run on a server failed: $(cat "$work/out")"
notes=$(sed -n '/^libpq ms:/,$p' "$work/out")
grep -q '^ratio: .* over its libpq time' <<<"$notes" && ! grep -q SQLite <<<"$notes" ||
    flunk "the notes of a run on a server speak of another engine: $notes"
