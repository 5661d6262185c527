#!/usr/bin/env bash
# Fetches freeglut's upstream source, as Debian's source package carries it,
# into DIR/source, without touching the system's apt configuration: an apt
# of its own (cmake/private_apt_steps.sh) with the system's entries as deb-src. Whichever Debian revision of the package the release has
# (3.4.0-1 in Debian 12, 3.4.0-4 in 13), its upstream tarball is the same
# file: the one with the SHA-256 pinned here, which the archive's signed
# index of sources must also give. Only that tarball is fetched: its .dsc
# and Debian changes are not needed.
#
#   cmake/fetch_freeglut.sh DIR
set -euo pipefail
dir=$(mkdir -p "$1" && cd "$1" && pwd)
version=3.4.0
orig=freeglut_$version.orig.tar.gz
sha256=3c0bcb915d9b180a97edaebd011b7a1de54583a838644dcd42bb0ea0c6f3eaec

. "$(dirname "$0")/private_apt_steps.sh"
private_apt "$dir/apt" 's/^Types:.*/Types: deb-src/' 's/^deb /deb-src /p'
if [ ! -f "$dir/$orig" ] || [ "$(sha256sum "$dir/$orig" | cut -d' ' -f1)" != "$sha256" ]; then
    apt-get "${apt_options[@]}" update
    # The tarball's address and SHA-256 as the index gives them, for the
    # revision of freeglut the release has.
    read -r uri in_index < <(apt-get "${apt_options[@]}" --print-uris source freeglut 2>/dev/null |
        awk -v f="$orig" '$2 == f { gsub("\047", "", $1); sub("^SHA256:", "", $4); print $1, $4 }') || true
    if [ "${in_index:-}" != "$sha256" ]; then
        echo "fetch_freeglut: the archive's freeglut source has $orig with SHA-256" \
            "'${in_index:-none}', expected $sha256" >&2
        exit 1
    fi
    rm -f "$dir/$orig"
    /usr/lib/apt/apt-helper "${apt_options[@]}" download-file "$uri" "$dir/$orig" "SHA256:$sha256"
fi
rm -rf "$dir/source"
mkdir -p "$dir/source"
tar -xzf "$dir/$orig" -C "$dir/source" --strip-components=1
echo "freeglut $version: $orig checked, SHA-256 $sha256"
