#!/usr/bin/env bash
# qemu runs every arm64 program while the arm64 tests run, also one that an
# arm64 program starts itself (a death test runs its own binary again) and
# the programs of an arm64 root: the kernel's binfmt_misc hands them to
# qemu-aarch64 as Debian's qemu-user-static states it
# (/usr/lib/binfmt.d/qemu-aarch64.conf). QEMU_LD_PREFIX, which the tests
# set, gives qemu the sysroot that holds the programs' libraries.
#
#   binfmt.sh on STATE    registers an entry of this run's own; STATE says
#                         which, for `off` and for tests/arm64/with_binfmt.sh
#   binfmt.sh off STATE   removes that entry, and nothing else
#   binfmt.sh entries     lists the kernel's entries by name (as root)
#
# The kernel's entries are shared by every run on the machine, in every
# root and container on it, and no lock reaches them all. So each run
# registers one of its own, under a name no other run takes
# (trafvex-aarch64-RANDOM), and removes only that one: no run can pull
# another's from under it, and a run leaves the entries as it found them.
# The kernel tries the newest entry first, so the run's own is the one that
# serves it, whatever the system has registered. The conf's F flag has the
# kernel hold qemu open, so the entry serves an arm64 root as well.
#
# Registering needs root (tests/wrappers/as_root.sh). It is done in a mount
# namespace of its own, where binfmt_misc is mounted if it is not, so the
# machine's mounts are left as they are. A kernel keeps binfmt_misc's
# entries only while it is mounted somewhere, so a holder stays in that
# namespace, its mount with it, as long as the entry and the run that made
# it (the process that started `on`, ctest) both last; it removes the entry
# if the run ends without `off`. Without root, the run uses the system's
# qemu-aarch64 entry if it has one; with neither, the arm64 tests are
# skipped, each saying why.
set -u
place=/proc/sys/fs/binfmt_misc
conf=/usr/lib/binfmt.d/qemu-aarch64.conf
as_root=$(dirname "$0")/../wrappers/as_root.sh
state=${2:-}

# binfmt_misc COMMAND [ARG...]: the shell COMMAND as root, with binfmt_misc
# mounted at $place in a mount namespace of its own. Its /proc is made
# private there, so that the mount reaches no other namespace; unshare's
# own way, on /, fails in a chroot, whose / is no mount.
binfmt_misc() {
    local command=$1
    shift
    "$as_root" unshare --mount --propagation unchanged sh -c "mount --make-rprivate /proc &&
        { mountpoint -q $place || mount -t binfmt_misc binfmt_misc $place; } && $command" \
        binfmt_misc "$@"
}
# The holder, given the entry's NAME and the run's PID: the run is told by
# its PID and the start time the kernel gives it (field 22 of
# /proc/PID/stat), which a later process of the same number does not share.
hold='name=$1 run=$2
started() { sed "s/.*) //" /proc/$run/stat 2>/dev/null | cut -d" " -f20; }
started=$(started)
while [ -e '$place'/$name ] && [ "$(started)" = "$started" ]; do sleep 1; done
[ ! -e '$place'/$name ] || echo -1 >'$place'/$name'

case ${1:-} in
on)
    rm -f "$state"
    if [ ! -r "$conf" ]; then
        echo "FAIL: $conf is missing (qemu-user-static: tools/setup.sh test installs it)"
        exit 1
    fi
    if "$as_root" --can; then
        name=trafvex-aarch64-$(head -c 4 /dev/urandom | od -An -tx1 | tr -d ' \n')
        entry=$(sed "s/^:[^:]*:/:$name:/" "$conf")
        # Registered before the holder starts, which keeps the namespace
        # from the moment it is forked.
        if ! binfmt_misc "printf '%s' \"\$3\" >$place/register && grep -qx enabled $place/\$1 &&
            { setsid sh -c '$hold' holder \"\$1\" \"\$2\" </dev/null >/dev/null 2>&1 & }" \
            "$name" "$PPID" "$entry" </dev/null; then
            echo "FAIL: the kernel did not take $name, from $conf"
            exit 1
        fi
        echo "on $name" >"$state"
        echo "ok: arm64 programs run under $(sed 's/.*:\([^:]*\):[^:]*$/\1/' <<<"$entry")," \
            "registered as this run's own entry, $name"
    elif grep -qx enabled "$place/qemu-aarch64" 2>/dev/null; then
        echo system >"$state"
        echo "ok: arm64 programs run under the system's qemu-aarch64 entry" \
            "($(sed -n 's/^interpreter //p' "$place/qemu-aarch64")), which this run leaves alone"
    else
        why="arm64 programs need qemu registered with binfmt_misc: the system has no qemu-aarch64 entry, and registering one $("$as_root" true | sed 's/^SKIP: //')"
        echo "skip $why" >"$state"
        echo "SKIP: $why"
        exit 77
    fi
    ;;
off)
    read -r made name <"$state" 2>/dev/null || exit 0
    rm -f "$state"
    [ "$made" = on ] || exit 0
    if binfmt_misc "[ ! -e $place/$name ] || echo -1 >$place/$name"; then
        echo "ok: $name removed; the kernel's other entries are as they were"
    else
        echo "FAIL: $name could not be removed"
        exit 1
    fi
    ;;
entries)
    binfmt_misc "ls $place" | grep -vx -e register -e status
    ;;
*)
    echo "usage: $0 on|off STATE | entries" >&2
    exit 2
    ;;
esac
