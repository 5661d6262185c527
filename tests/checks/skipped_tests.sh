#!/usr/bin/env bash
# Lists every test that skipped itself (its SKIP_RETURN_CODE) in the JUnit
# files CTest wrote (each test preset writes PRESET.junit.xml in its build
# folder), each with the reason it gave: its line that begins "SKIP: ", or
# else its last line. Prints nothing when none was skipped.
#
#   tests/checks/skipped_tests.sh JUNIT_FILE...
set -euo pipefail
for file in "$@"; do
    [ -f "$file" ] || continue
    preset=$(basename "$file" .junit.xml)
    awk -v preset="$preset" '
        function text(s) {
            gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
            gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s)
            return s
        }
        /<testcase / { match($0, /name="[^"]*"/); name = text(substr($0, RSTART + 6, RLENGTH - 7)); skipped = 0 }
        /<skipped message="SKIP_RETURN_CODE=/ { skipped = 1; reason = ""; last = "" }
        skipped && /<system-out>/ { out = 1; sub(/.*<system-out>/, "") }
        skipped && out {
            line = $0
            ended = sub(/<\/system-out>.*/, "", line)
            if (reason == "" && line ~ /^SKIP: /) reason = substr(line, 7)
            if (line != "") last = line
            if (ended) {
                printf "  %s (%s): %s\n", name, preset, text(reason != "" ? reason : last)
                skipped = out = 0
            }
        }
    ' "$file"
done
