#!/usr/bin/env bash
# Debian's arm64 packages that the game builds and its tests run against,
# unpacked into DIR: the sysroot of the arm64 cross build
# (cmake/aarch64-linux-gnu.cmake), and the root qemu runs its programs in.
# The machine's own dpkg and apt configuration are not touched: a private
# apt, told that its architecture is arm64 and that nothing is installed,
# fetches the packages and everything they depend on from the entries of
# the machine's own sources (so the release the machine runs), and each is
# unpacked with dpkg-deb. DIR keeps a dpkg database of its own
# (DIR/var/lib/dpkg), whose file lists name the files where they are in
# DIR, so that dpkg-shlibdeps --admindir can tell the package each library
# comes from. Symbolic links that point at an absolute path point into DIR.
#
#   cmake/arm64_sysroot.sh DIR
set -euo pipefail
dir=$(mkdir -p "$1" && cd "$1" && pwd)
# What the game links, and Mesa's drivers for the drawing tests.
mapfile -t packages < <(grep -v '^#' "$(dirname "$0")/debian_libraries.txt")

apt_dir=$dir.apt
rm -rf "$apt_dir" "$dir"
mkdir -p "$dir"
. "$(dirname "$0")/private_apt_steps.sh"
private_apt "$apt_dir" '/^Architectures:/d; s/^Types:.*/&\nArchitectures: arm64/' \
    's/^deb \[/deb [arch=arm64 /p; t; s/^deb \([^[]\)/deb [arch=arm64] \1/p'
: >"$apt_dir/status"
apt_options+=(-o "Dir::State::status=$apt_dir/status" -o APT::Architecture=arm64
    -o APT::Architectures::=arm64 -o Debug::NoLocking=1)
apt-get "${apt_options[@]}" update >"$apt_dir/update.log" || { cat "$apt_dir/update.log" >&2; exit 1; }
apt-get "${apt_options[@]}" -y --no-install-recommends --download-only install "${packages[@]}" \
    >"$apt_dir/fetch.log" || { cat "$apt_dir/fetch.log" >&2; exit 1; }

# /bin, /sbin and /lib are links into /usr, as on a Debian 12 or 13 machine,
# where the dynamic loader is /lib/ld-linux-aarch64.so.1 whichever of the
# two places its package names. A file list names a file where it is, under
# /usr.
mkdir -p "$dir/usr/bin" "$dir/usr/sbin" "$dir/usr/lib"
for top in bin sbin lib; do
    ln -s "usr/$top" "$dir/$top"
done
admin=$dir/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates"
echo 1 >"$admin/info/format" # file lists named package:architecture where Multi-Arch: same
# One package: its files, its file list, its shlibs and symbols, its status.
unpack() {
    local deb=$1 control name
    control=$(dpkg-deb -f "$deb")
    name=$(sed -n 's/^Package: //p' <<<"$control")
    if grep -qx 'Multi-Arch: same' <<<"$control"; then
        name=$name:$(sed -n 's/^Architecture: //p' <<<"$control")
    fi
    dpkg-deb --fsys-tarfile "$deb" | tar -x -v --keep-directory-symlink -C "$dir" |
        sed -n "s|^\./\(.*[^/]\)/\?$|\1|p" | sed 's#^\(bin\|sbin\|lib\)\(/\|$\)#usr/\1\2#' |
        sort -u | sed "s|^|$dir/|" >"$admin/info/$name.list"
    dpkg-deb --ctrl-tarfile "$deb" | tar -x -C "$admin/info" --transform "s|^\./|$name.|" \
        --wildcards ./shlibs ./symbols 2>/dev/null || true
    printf '%s\nStatus: install ok installed\n\n' "$control" >"$admin/updates/$name"
}
export -f unpack
export dir admin
# Unpacked side by side: the packages of one release share folders, not files.
printf '%s\0' "$apt_dir"/cache/archives/*.deb | xargs -0 -n 8 -P "$(nproc)" bash -c \
    'set -euo pipefail; for deb; do unpack "$deb"; done' unpack
cat "$admin"/updates/* >"$admin/status"
rm -f "$admin"/updates/*
find "$dir" -type l -lname '/*' | while read -r link; do
    ln -sfn "$dir$(readlink "$link")" "$link"
done
echo "$(grep -c '^Package:' "$admin/status") arm64 packages unpacked in $dir"
rm -rf "$apt_dir"
