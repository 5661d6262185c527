#!/usr/bin/env bash
# Makes the four downloads of this source tree's commit in OUT (default
# build/release), with SHA256SUMS beside them:
#
#   trafvex_VERSION_amd64.deb      the Debian package
#   trafvex_VERSION_arm64.deb      the Debian package for arm64, cross-built
#                                  against Debian's arm64 libraries
#   trafvex-VERSION-win64.zip      the Windows program, its sounds and texts
#   trafvex-VERSION-web.zip        the web page and everything it loads
#
#   tools/release.sh [OUT]
#
# Each is the same bytes however often, wherever and whenever it is made from
# the same commit on a machine with the same Debian packages (and an archive
# that serves the same arm64 ones): every time in it
# is the commit's (SOURCE_DATE_EPOCH, from git where it is not set), every
# archive's entries come in a fixed order, and no path of the build is kept.
# Builds in build/release-work/ of the source tree, so that OUT holds only
# what is uploaded; needs the packages `tools/setup.sh release` installs.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$source_dir/build/release}" && cd "${1:-$source_dir/build/release}" && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    if ! SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null); then
        echo "$0: the release's time is its commit's, and this tree has no git history" \
            "(a source archive): set SOURCE_DATE_EPOCH to the release's time, in seconds" \
            "since 1970 (the commit's: git log -1 --format=%ct), and run it again" >&2
        exit 2
    fi
fi
export SOURCE_DATE_EPOCH
work=$source_dir/build/release-work

# The four builds as CMakePresets.json has them, in folders of their own here.
for preset in package package-arm64 windows web; do
    cmake -S "$source_dir" --preset "$preset" -B "$work/$preset"
done
cmake --build "$work/package" -j "$jobs" --target package
cmake --build "$work/package-arm64" -j "$jobs" --target package
cmake --build "$work/windows" -j "$jobs" --target zip
cmake --build "$work/web" -j "$jobs" --target zip

# Each build makes its one download, named with the project's version.
downloads=("$work"/package/trafvex_*_amd64.deb "$work"/package-arm64/trafvex_*_arm64.deb
    "$work"/windows/trafvex-*-win64.zip "$work"/web/trafvex-*-web.zip)
cp "${downloads[@]}" "$out/"
(cd "$out" && sha256sum "${downloads[@]##*/}" >SHA256SUMS)
echo "made in $out:"
(cd "$out" && cat SHA256SUMS)
