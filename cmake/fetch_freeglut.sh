#!/usr/bin/env bash
# Fetches freeglut's source from Debian's own source package into DIR/source,
# without touching the system's apt configuration: a private sources list
# (the system's entries, as deb-src), private lists and a private cache.
# The upstream tarball must have the SHA-256 pinned here, which must also be
# the one the package's .dsc gives (apt itself checks the .dsc against the
# archive's signed index).
#
#   cmake/fetch_freeglut.sh DIR
set -euo pipefail
dir=$(mkdir -p "$1" && cd "$1" && pwd)
version=3.4.0
orig=freeglut_$version.orig.tar.gz
sha256=3c0bcb915d9b180a97edaebd011b7a1de54583a838644dcd42bb0ea0c6f3eaec

apt_dir=$dir/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
sources=()
for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] && sources+=("$file")
done
if [ ${#sources[@]} -gt 0 ]; then
    sed 's/^Types:.*/Types: deb-src/' "${sources[@]}" >"$apt_dir/sources.list.d/debian.sources"
else # one-line style only
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$apt_dir/sources.list.d/debian.list"
fi
apt_options=(-o "Dir::Etc::SourceParts=$apt_dir/sources.list.d" -o Dir::Etc::SourceList=/dev/null
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -q)
if [ ! -f "$dir/$orig" ]; then
    apt-get "${apt_options[@]}" update
    (cd "$dir" && apt-get "${apt_options[@]}" source --download-only "freeglut=$version-1")
fi

dsc=$dir/freeglut_$version-1.dsc
in_dsc=$(awk -v f="$orig" '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 }
                           on && $3 == f { print $1 }' "$dsc")
actual=$(sha256sum "$dir/$orig" | cut -d' ' -f1)
if [ "$actual" != "$sha256" ] || [ "$in_dsc" != "$sha256" ]; then
    echo "fetch_freeglut: $orig has SHA-256 $actual, its .dsc says '$in_dsc'," \
        "expected $sha256" >&2
    exit 1
fi
rm -rf "$dir/source"
mkdir -p "$dir/source"
tar -xzf "$dir/$orig" -C "$dir/source" --strip-components=1
echo "freeglut $version: $orig checked, SHA-256 $sha256"
