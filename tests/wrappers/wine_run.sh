#!/bin/sh
# Runs a Windows program under Wine the way a Unix program runs: its output
# on this script's stdout and stderr, its exit status passed on. Wine writes
# into files first, never into the caller's pipes: the background processes
# Wine starts inherit its descriptors, and a caller such as CTest would wait
# for them to close a pipe long after the program has ended.
#
#   wine_run.sh PROGRAM.exe [ARG...]    (in the prefix WINEPREFIX names)
#
# The Windows build's emulator (cmake/mingw-w64-x86_64.cmake), by which CTest
# runs the Windows programs among its tests.
. "$(dirname "$0")/../harness/wine_env.sh"
out=$(mktemp)
err=$(mktemp)
"$wine" "$@" >"$out" 2>"$err" </dev/null
status=$?
cat "$out"
cat "$err" >&2
rm -f "$out" "$err"
exit $status
