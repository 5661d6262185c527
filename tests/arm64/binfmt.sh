#!/usr/bin/env bash
# qemu runs every arm64 program while the arm64 tests run, also one that an
# arm64 program starts itself (a death test runs its own binary again) and
# the programs of an arm64 root: the kernel's binfmt_misc is given
# qemu-aarch64 as Debian's qemu-user-static states it
# (/usr/lib/binfmt.d/qemu-aarch64.conf; that package's own install registers
# the same where systemd runs). QEMU_LD_PREFIX, which the tests set, gives
# qemu the sysroot that holds the programs' libraries.
#
#   binfmt.sh on STATE    registers it where it is not (mounting binfmt_misc
#                         where it is not mounted); STATE notes that this
#                         run uses it
#   binfmt.sh off STATE   this run is done with it: once no run on this
#                         machine uses it, what the first made is undone, so
#                         that the machine is left as it was
#
# Runs at once (two test commands on one machine) share one registration:
# their count and what was made stand in /run/lock, under a lock.
set -u
place=/proc/sys/fs/binfmt_misc
conf=/usr/lib/binfmt.d/qemu-aarch64.conf
state=$2
shared=/run/lock/trafvex-binfmt
[ -d /run/lock ] && [ -w /run/lock ] || shared=${TMPDIR:-/tmp}/trafvex-binfmt
exec 9>>"$shared.lock"
flock 9
users=$(cat "$shared.users" 2>/dev/null || echo 0)
case $1 in
on)
    rm -f "$state"
    if [ ! -e "$place/register" ]; then
        if ! mount -t binfmt_misc binfmt_misc "$place" 2>/dev/null; then
            echo "FAIL: binfmt_misc is not mounted at $place, and could not be (it needs root)"
            exit 1
        fi
        echo mounted >>"$shared.made"
    fi
    if [ ! -e "$place/qemu-aarch64" ]; then
        if [ ! -r "$conf" ] || ! cat "$conf" >"$place/register" 2>/dev/null; then
            echo "FAIL: qemu-aarch64 could not be registered from $conf (qemu-user-static)"
            exit 1
        fi
        echo registered >>"$shared.made"
    fi
    echo $((users + 1)) >"$shared.users"
    echo on >"$state"
    echo "ok: arm64 programs run under $(sed -n 's/^interpreter //p' "$place/qemu-aarch64")" \
        "(runs using it: $((users + 1)); made here: $(tr '\n' ' ' <"$shared.made" 2>/dev/null))"
    ;;
off)
    [ -f "$state" ] || exit 0
    rm -f "$state"
    users=$((users > 0 ? users - 1 : 0))
    echo "$users" >"$shared.users"
    if [ "$users" -eq 0 ] && [ -f "$shared.made" ]; then
        grep -qx registered "$shared.made" && echo -1 >"$place/qemu-aarch64"
        grep -qx mounted "$shared.made" && umount "$place"
        rm -f "$shared.made"
        echo "ok: binfmt_misc left as it was"
    else
        echo "ok: done with it ($users other run(s) still using it)"
    fi
    ;;
*)
    echo "usage: $0 on|off STATE" >&2
    exit 2
    ;;
esac
