#!/usr/bin/env bash
# qemu runs every arm64 program while the arm64 tests run, also one that an
# arm64 program starts itself (a death test runs its own binary again): the
# kernel's binfmt_misc is given qemu-aarch64 as Debian's qemu-user-static
# states it (/usr/lib/binfmt.d/qemu-aarch64.conf; that package's own install
# registers the same where systemd runs). QEMU_LD_PREFIX, which the tests
# set, gives qemu the sysroot that holds the programs' libraries.
#
#   binfmt.sh on STATE    registers it where it is not (mounting binfmt_misc
#                         where it is not mounted), and notes in STATE what
#                         it did
#   binfmt.sh off STATE   undoes what STATE notes, so that the machine is left
#                         as it was
set -u
place=/proc/sys/fs/binfmt_misc
conf=/usr/lib/binfmt.d/qemu-aarch64.conf
state=$2
case $1 in
on)
    : >"$state"
    if [ ! -e "$place/register" ]; then
        if ! mount -t binfmt_misc binfmt_misc "$place" 2>/dev/null; then
            echo "FAIL: binfmt_misc is not mounted at $place, and could not be (it needs root)"
            exit 1
        fi
        echo mounted >>"$state"
    fi
    if [ ! -e "$place/qemu-aarch64" ]; then
        if [ ! -r "$conf" ] || ! cat "$conf" >"$place/register" 2>/dev/null; then
            echo "FAIL: qemu-aarch64 could not be registered from $conf (qemu-user-static)"
            exit 1
        fi
        echo registered >>"$state"
    fi
    echo "ok: arm64 programs run under $(sed -n 's/^interpreter //p' "$place/qemu-aarch64")" \
        "($(grep -c . "$state") change(s) made, undone after the tests)"
    ;;
off)
    [ -f "$state" ] || exit 0
    grep -qx registered "$state" && echo -1 >"$place/qemu-aarch64"
    grep -qx mounted "$state" && umount "$place"
    rm -f "$state"
    echo "ok: binfmt_misc left as it was"
    ;;
*)
    echo "usage: $0 on|off STATE" >&2
    exit 2
    ;;
esac
