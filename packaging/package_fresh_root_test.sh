#!/usr/bin/env bash
# The Debian package on a Debian release it is made for, wherever it was made:
# installed with apt, by its dependencies alone, on a fresh minimal root of
# RELEASE for the package's architecture (tests/harness/debian_root.sh), and a
# whole game played there, the game test's (tests/game_test.sh), by the
# installed binary on this test's X server. The programs that drive and watch it
# run outside the root; the folders they share with the game are bound into it
# at the same paths. Needs root (tests/wrappers/as_root.sh), debootstrap and
# the Debian archive; anywhere else it skips (status 77). A root of another
# architecture than the machine's needs its programs run by an emulator the
# kernel knows (binfmt_misc: tests/arm64/binfmt.sh).
#
#   package_fresh_root_test.sh PATHS.sh GAME_TEST PROGRAMS [RELEASE]
#                                   (with DISPLAY set, e.g. by tests/wrappers/with-xvfb.sh)
#
# PATHS.sh is written by packaging/CMakeLists.txt (as for package_test.sh).
# RELEASE is a code name; by default the release the package was built on.
set -u
. "$1"
game_test=$2
programs=$3
release=${4:-$building_release}

skip() {
    echo "SKIP: $*"
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "a root of its own (debootstrap, chroot) needs root: run it through tests/wrappers/as_root.sh"
command -v debootstrap >/dev/null || skip "needs debootstrap (tools/setup.sh test installs it)"

. "$(dirname "$0")/package_test_steps.sh"
. "$(dirname "$0")/../tests/harness/debian_root.sh"
why=$(archive_answers "$release") || skip "$why"
work=$(mktemp -d)
root=$work/root
mkdir "$root"
cleanup() {
    unmount_root
    remove_root "$root" && rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

make_package "$work/out"
install_on_root "$release" "$root" "$work/apt.log"
if [ "$(in_root "$root" dpkg-query -W -f='${db:Status-Status}' trafvex)" = installed ]; then
    echo "ok: ${deb##*/} is installed on $release for $architecture"
else
    echo "FAIL: dpkg does not have trafvex installed after apt's install"
    exit 1
fi

# The game test's own files (its scratch, under TMPDIR) and the hooks it
# preloads into the game are the same paths in the root; the X server is
# reached at its abstract socket, which a root shares with the machine.
mkdir "$work/tmp"
bind_in_root "$root" "$work/tmp"
bind_in_root "$root" "$programs"
# The game test's GAME: the installed binary, run in the root from the
# folder it is started in, the same process all the way. The hooks reach it
# in GAME_PRELOAD, for the root's own shell to preload them into the game
# alone (the machine's chroot could not load another architecture's).
in_release=$work/in_$release
cat >"$in_release" <<EOF
#!/bin/sh
exec chroot '$root' /bin/sh -c 'cd "\$0" && export LD_PRELOAD="\$GAME_PRELOAD" && exec "\$@"' "\$PWD" '$binary' "\$@"
EOF
chmod +x "$in_release"
echo "== a whole game of the installed binary on $release for $architecture"
TMPDIR=$work/tmp GAME_PRELOAD_VARIABLE=GAME_PRELOAD "$game_test" "$in_release" "$programs"
