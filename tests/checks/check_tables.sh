#!/usr/bin/env bash
# Fails when a table in one of the project's Markdown files would not render
# whole: each table's header row, delimiter row and body rows must have the
# same number of cells (a pipe splits cells wherever it is not escaped as
# \|, inside code too, as GitHub's tables have it).
#
#   tests/checks/check_tables.sh [FILE.md...]    (by default every tracked one)
set -euo pipefail
cd "$(dirname "$0")/../.."
[ $# -gt 0 ] || mapfile -t files < <(git ls-files '*.md')
[ $# -eq 0 ] || files=("$@")
awk '
    function cells(line) {
        sub(/^[ \t]*\|/, "", line); sub(/\|[ \t]*$/, "", line)
        gsub(/\\\|/, "", line)
        return gsub(/\|/, "", line) + 1
    }
    FNR == 1 { fence = 0; rows = 0 }
    /^[ \t]*(```|~~~)/ { fence = !fence; rows = 0; next }
    fence { next }
    /^[ \t]*\|/ {
        rows++
        n = cells($0)
        if (rows == 1) { want = n; start = FNR; next }
        if (rows == 2 && $0 !~ /^[ \t]*\|?[ \t]*:?-+:?[ \t]*(\|[ \t]*:?-+:?[ \t]*)*\|?[ \t]*$/) {
            printf "%s:%d: the table has no delimiter row under its header\n", FILENAME, FNR; bad++
        }
        if (n != want) {
            printf "%s:%d: %d cells, where the table that starts on line %d has %d\n", FILENAME, FNR, n, start, want
            bad++
        }
        next
    }
    { rows = 0 }
    END { exit bad > 0 }
' "${files[@]}"
echo "every table renders whole in: ${#files[@]} Markdown files"
