#!/usr/bin/env bash
# What Explorer, the task bar and the file's Properties show of trafvex.exe:
# its icon group GLUT_ICON (which freeglut also loads for the window's title
# bar) with a picture in each size, and its version information.
#
#   resources_test.sh TRAFVEX.EXE VERSION
set -u
exe=$1
version=$2
failures=0
check() { # what COMMAND...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what" && failures=$((failures + 1)); fi
}

listed=$(wrestool -l "$exe")
check "an icon group named GLUT_ICON" grep -q -- "--name='GLUT_ICON' .*type=group_icon" <<<"$listed"
check "seven icon pictures, 16 to 256 pixels" test "$(grep -c 'type=icon ' <<<"$listed")" -eq 7
strings=$(wrestool -x --raw --type=16 "$exe" | strings -el | paste -sd '|')
for pair in "ProductName|Trafvex" "FileVersion|$version" "ProductVersion|$version" \
    "OriginalFilename|trafvex.exe" "LegalCopyright|Copyright (c) 2026 The Trafvex developers"; do
    check "version information: ${pair/|/ }" grep -qF -- "$pair" <<<"$strings"
done
[ "$failures" -eq 0 ] && echo "all passed" || echo "$failures failed"
[ "$failures" -eq 0 ]
