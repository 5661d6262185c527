#!/usr/bin/env bash
# Fails when a test registered in any of the build folders given has no row in
# tests/README.md (its name in backquotes in a table row there).
#
#   tests/checks/check_test_index.sh BUILD_DIR...
set -euo pipefail
index=$(dirname "$0")/../README.md
missing=()
for build in "$@"; do
    while read -r name; do
        grep -q "^|.*\`$name\`" "$index" || missing+=("$name ($build)")
    done < <(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p')
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "tests/README.md has no row for: ${missing[*]}" >&2
    exit 1
fi
echo "tests/README.md has a row for every test of: $*"
