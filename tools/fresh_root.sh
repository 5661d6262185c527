#!/usr/bin/env bash
# Runs a command in this project on a fresh machine of a Debian release: a
# minimal root made by debootstrap from the archive this machine's apt uses,
# its apt sources as Debian's installer writes them (the release, its updates
# and its security suite), and a clone of this project's commit in /trafvex,
# where the command runs as root with CI=true. The root is deleted after,
# unless KEEP is set. Needs root, and debootstrap (Debian's package).
# AS_USER=NAME runs it as a user of that name instead, as Debian's installer
# sets one up: in the group sudo, the clone in their home (~/trafvex); sudo
# asks them no password, as if it had just been typed.
#
#   tools/fresh_root.sh RELEASE COMMAND...     e.g. tools/fresh_root.sh trixie ./tools/setup.sh play
#
# RELEASE is a code name (bookworm, trixie); the exit status is the command's.
# ARCH=arm64 (a Debian architecture) makes the root for that architecture,
# whose programs the kernel must then know an emulator for: for arm64,
# `tests/arm64/binfmt.sh on STATE` registers qemu, and `off STATE` undoes it.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 RELEASE COMMAND..." >&2; exit 2; }
release=$1
shift
here=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, chroot)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "$0: needs debootstrap (apt install debootstrap)" >&2; exit 2; }

. "$here/tests/harness/debian_root.sh"
root=$(mktemp -d "${TMPDIR:-/tmp}/trafvex-$release-XXXXXX")
cleanup() {
    unmount_root
    [ -n "${KEEP:-}" ] && { echo "$0: the root is kept in $root"; return; }
    remove_root "$root"
}
trap cleanup EXIT

make_root "$release" "$root" "${ARCH:-}"
mount_root "$root"

# What a machine that cloned the project has: its own name in /etc/hosts,
# as Debian's installer writes it; git, and the certificates this machine's
# network is trusted by (its own authorities, if it has any).
printf '127.0.0.1\tlocalhost\n127.0.1.1\t%s\n' "$(uname -n)" >"$root/etc/hosts"
if [ -d /usr/local/share/ca-certificates ]; then
    mkdir -p "$root/usr/local/share/ca-certificates"
    cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
fi
in_root "$root" bash -c 'apt-get update -q && apt-get install -y -q --no-install-recommends git ca-certificates &&
                update-ca-certificates' >/dev/null

if [ -n "${AS_USER:-}" ]; then
    in_root "$root" bash -c 'apt-get install -y -q --no-install-recommends sudo >/dev/null &&
        useradd --create-home --shell /bin/bash --groups sudo "$0" &&
        echo "$0 ALL=(ALL:ALL) NOPASSWD: ALL" >/etc/sudoers.d/trafvex-fresh-root &&
        chmod 440 /etc/sudoers.d/trafvex-fresh-root' "$AS_USER"
    home=/home/$AS_USER
    git clone -q "$here" "$root$home/trafvex"
    in_root "$root" chown -R "$AS_USER:" "$home/trafvex"
    # As a login gives it: the user's own environment, Debian's PATH for users.
    inside() {
        in_root "$root" runuser -u "$AS_USER" -- env HOME="$home" USER="$AS_USER" \
            LOGNAME="$AS_USER" PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games \
            CI=true bash -c 'cd ~/trafvex && exec "$@"' bash "$@"
    }
else
    git clone -q "$here" "$root/trafvex"
    inside() { in_root "$root" CI=true bash -c 'cd /trafvex && exec "$@"' bash "$@"; }
fi

echo "== in $release${AS_USER:+, as $AS_USER}: $*"
status=0
inside "$@" || status=$?
echo "== in $release: exit status $status"
exit "$status"
