#!/usr/bin/env bash
# Runs a command in this project on a fresh machine of a Debian release: a
# minimal root made by debootstrap from the archive this machine's apt uses,
# its apt sources as Debian's installer writes them (the release, its updates
# and its security suite), and a clone of this project's commit in /trafvex,
# where the command runs as root with CI=true. The root is deleted after,
# unless KEEP is set. Needs root, and debootstrap (Debian's package).
#
#   tools/fresh_root.sh RELEASE COMMAND...     e.g. tools/fresh_root.sh trixie ./tools/setup.sh play
#
# RELEASE is a code name (bookworm, trixie); the exit status is the command's.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 RELEASE COMMAND..." >&2; exit 2; }
release=$1
shift
here=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, chroot)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "$0: needs debootstrap (apt install debootstrap)" >&2; exit 2; }

# The archive this machine's apt uses: the first Debian URI in its sources.
archive=$(grep -hoE '(URIs:|^deb) +https?://[^ ]+' /etc/apt/sources.list /etc/apt/sources.list.d/*.sources \
              /etc/apt/sources.list.d/*.list 2>/dev/null | grep -v security | awk '{print $2}' | head -n 1 || true)
archive=${archive:-http://deb.debian.org/debian}
security=${archive%/debian}/debian-security

root=$(mktemp -d "${TMPDIR:-/tmp}/trafvex-$release-XXXXXX")
chmod 755 "$root" # apt fetches as its own user, _apt
mounted=()
cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" 2>/dev/null || true; done
    [ -n "${KEEP:-}" ] && { echo "$0: the root is kept in $root"; return; }
    rm -rf --one-file-system "$root"
}
trap cleanup EXIT

echo "== a fresh root of $release from $archive, in $root"
debootstrap --variant=minbase "$release" "$root" "$archive" >"$root.debootstrap.log" 2>&1 ||
    { tail -n 20 "$root.debootstrap.log" >&2; exit 1; }
rm -f "$root.debootstrap.log"
cat >"$root/etc/apt/sources.list" <<EOF
deb $archive $release main
deb $archive $release-updates main
deb $security $release-security main
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf"
git clone -q "$here" "$root/trafvex"

for place in proc sys dev dev/pts; do
    mount --bind "/$place" "$root/$place"
    mounted+=("$root/$place")
done
mount -t tmpfs tmpfs "$root/dev/shm" && mounted+=("$root/dev/shm")

inside() {
    chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 CI=true DEBIAN_FRONTEND=noninteractive bash -c 'cd /trafvex && exec "$@"' bash "$@"
}
# What a machine that cloned the project has: git, and the certificates
# this machine's network is trusted by (its own authorities, if it has any).
if [ -d /usr/local/share/ca-certificates ]; then
    mkdir -p "$root/usr/local/share/ca-certificates"
    cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
fi
inside bash -c 'apt-get update -q && apt-get install -y -q --no-install-recommends git ca-certificates &&
                update-ca-certificates' >/dev/null

echo "== in $release: $*"
status=0
inside "$@" || status=$?
echo "== in $release: exit status $status"
exit "$status"
