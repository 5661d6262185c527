#!/usr/bin/env bash
# Another run on the same machine registers qemu and ends while this one
# still runs (tests/arm64/binfmt.sh, as another test command's would): this
# run's entry still serves it, an arm64 program started directly still
# runs, and the other run leaves the kernel's entries as it found them.
#
#   binfmt_shared_test.sh STATE PROGRAMS    (STATE: this run's, from arm64_binfmt;
#                                         PROGRAMS: the arm64 game's)
set -u
state=$1
program=$2/rand_sequence
binfmt=$(dirname "$0")/binfmt.sh
read -r how name <"$state"
[ "$how" = on ] || { echo "SKIP: this run uses the system's entry, and registers none of its own"; exit 77; }

entries() { "$binfmt" entries | sort; }
failures=0
check() { # what COMMAND...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

before=$(entries)
other=$(mktemp)
"$binfmt" on "$other" || { echo "FAIL: the other run could not register"; exit 1; }
read -r _ other_name <"$other"
check "the other run registered an entry of its own ($other_name)" \
    test -n "$other_name" -a "$other_name" != "$name"
"$binfmt" off "$other"
rm -f "$other"
after=$(entries)
check "the other run, ended, left the kernel's entries as it found them" test "$after" = "$before"
check "this run's entry ($name) is still there" grep -qx "$name" <<<"$after"
check "an arm64 program started directly still runs" "$program" 1
[ "$failures" -eq 0 ]
