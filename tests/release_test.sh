#!/usr/bin/env bash
# The downloads are the same bytes whoever makes them: the release command
# (tools/release.sh) run on two copies of the source in folders of different
# names, one after the other, must make the same .deb, Windows zip, web zip
# and SHA256SUMS. Where two differ, diffoscope says how.
#
#   release_test.sh SOURCE_DIR
#
# The copies hold the files git tracks, and those it would add, as they stand
# in SOURCE_DIR; the commit's time comes from its git.
set -u
source_dir=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct)}
export SOURCE_DATE_EPOCH

made=()
for copy in first/trafvex second-copy/of/trafvex; do
    mkdir -p "$scratch/$copy"
    (cd "$source_dir" && git ls-files -co --exclude-standard | tar -cf - -T -) |
        tar -x -C "$scratch/$copy"
    echo "== the release made in $scratch/$copy"
    if ! "$scratch/$copy/tools/release.sh" "$scratch/$copy/release" >"$scratch/release.log" 2>&1; then
        tail -n 30 "$scratch/release.log"
        echo "FAIL: the release command failed"
        exit 1
    fi
    made+=("$scratch/$copy/release")
done

failures=0
for file in $(cd "${made[0]}" && ls SHA256SUMS trafvex*); do
    if cmp -s "${made[0]}/$file" "${made[1]}/$file"; then
        echo "ok: $file is the same bytes"
    else
        echo "FAIL: $file differs between the two releases:"
        diffoscope --text - "${made[0]}/$file" "${made[1]}/$file" 2>&1 | head -n 60
        failures=$((failures + 1))
    fi
done
[ "$(ls "${made[0]}" | grep -c '^trafvex')" -eq 3 ] || { echo "FAIL: not three downloads"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] && echo "all passed" || echo "$failures failed"
[ "$failures" -eq 0 ]
