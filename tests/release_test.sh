#!/usr/bin/env bash
# The downloads are the same bytes whoever makes them: the release command
# (tools/release.sh) run on two copies of the source in folders of different
# names, one after the other, must make the same two .debs (amd64 and arm64),
# Windows zip, web zip and SHA256SUMS. Where two differ, diffoscope says how.
#
#   release_test.sh SOURCE_DIR
#
# The copies hold the files git tracks, and those it would add, as they stand
# in SOURCE_DIR; the commit's time comes from its git. A tree without git (a
# source archive) is copied whole but for its builds, and both releases take
# SOURCE_DATE_EPOCH, or else the time of its CMakeLists.txt as the archive
# gave it: the test compares two makes, whatever their time.
set -u
source_dir=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct)}
    source_files() { (cd "$source_dir" && git ls-files -co --exclude-standard | tar -cf - -T -); }
else
    SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(stat -c %Y "$source_dir/CMakeLists.txt")}
    source_files() { tar -C "$source_dir" --exclude=./build --exclude=node_modules -cf - .; }
fi
export SOURCE_DATE_EPOCH

made=()
for copy in first/trafvex second-copy/of/trafvex; do
    mkdir -p "$scratch/$copy"
    source_files | tar -x -C "$scratch/$copy"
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
# What is uploaded: the four downloads and SHA256SUMS, nothing else.
held=$(ls -A "${made[0]}")
if [ "$(wc -l <<<"$held")" -eq 5 ] && [ "$(grep -cE '^trafvex(_.*_(amd64|arm64)\.deb|-.*-(win64|web)\.zip)$' <<<"$held")" -eq 4 ] &&
    grep -qx SHA256SUMS <<<"$held"; then
    echo "ok: the release folder holds the four downloads and SHA256SUMS:" $held
else
    echo "FAIL: the release folder holds" $held
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "all passed" || echo "$failures failed"
[ "$failures" -eq 0 ]
