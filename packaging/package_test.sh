#!/usr/bin/env bash
# The Debian package as a player gets it: made by cpack, with no error and no
# warning from lintian, installed with apt on a fresh minimal root of the
# release it was built on (tests/harness/debian_root.sh), its files where
# Debian's policy for games, the desktop, AppStream and man look for them, the
# game started there through the launcher on the PATH from an unrelated
# folder, on this test's X server, playing its music and closing with status
# 0; then removed and purged without a trace. The machine the test runs on is
# not touched. Needs root (tests/wrappers/as_root.sh), debootstrap, the Debian
# archive, and a build configured for the prefix /usr: anywhere else it skips
# (status 77).
#
#   package_test.sh PATHS.sh     (with DISPLAY set, e.g. by tests/wrappers/with-xvfb.sh)
#
# PATHS.sh is written by packaging/CMakeLists.txt: the build folder, cpack,
# the test programs, the install prefix and the installed paths.
set -u
. "$1"
. "$(dirname "$0")/package_test_steps.sh"
. "$(dirname "$0")/../tests/harness/debian_root.sh"

skip() {
    echo "SKIP: $*"
    exit 77
}
[ "$prefix" = /usr ] || skip "a Debian package installs under /usr: configure with -DCMAKE_INSTALL_PREFIX=/usr"
[ "$(id -u)" -eq 0 ] || skip "a root of its own (debootstrap, chroot) needs root: run it through tests/wrappers/as_root.sh"
command -v debootstrap >/dev/null || skip "needs debootstrap (tools/setup.sh test installs it)"
why=$(archive_answers "$building_release") || skip "$why"

scratch=$(mktemp -d)
root=$scratch/root
mkdir "$root"
pid=
failures=0
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    unmount_root
    remove_root "$root" && rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }
check() { # what COMMAND...
    local what=$1
    shift
    if "$@" >"$scratch/check.out" 2>&1; then
        pass "$what"
    else
        fail "$what"
        cat "$scratch/check.out"
    fi
}
expect_equal() { if [ "$2" = "$3" ]; then pass "$1 is $3"; else fail "$1 is '$2', expected '$3'"; fi; }

make_package "$scratch/out"
expect_field() { # field value
    expect_equal "$1" "$(dpkg-deb -f "$deb" "$1")" "$2"
}
expect_field Package trafvex
expect_field Section games
expect_field Maintainer "$maintainer"
expect_field Homepage "$homepage"
# Every tag lintian gives is printed; an error or a warning fails the test.
if ! command -v lintian >/dev/null; then
    fail "lintian is not installed (tools/setup.sh test installs it)"
elif lintian --display-info --fail-on error,warning "$deb" >"$scratch/lintian.txt" 2>&1 &&
    ! grep -q '^[EW]: ' "$scratch/lintian.txt"; then
    grep -v 'running with root privileges' "$scratch/lintian.txt"
    pass "lintian reports no error and no warning"
else
    cat "$scratch/lintian.txt"
    fail "lintian reports errors or warnings, or did not run"
fi
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
*libglut*) pass "Depends, worked out from the binary: $depends" ;;
*) fail "Depends does not name the toolkit's library: '$depends'" ;;
esac

# Exactly the game's files: no tests, benchmarks or tools.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}' | sort >"$scratch/files"
printf '%s\n' "$launcher" "$binary" "$data_dir"/song2.wav "$data_dir"/car_crash.wav \
    "$data_dir"/gameover.wav "$desktop_file" "$icon" "$metainfo" "$man_page" \
    "$doc_dir"/copyright "$doc_dir"/changelog.gz |
    sort >"$scratch/expected"
check "the package holds exactly the game's files" diff "$scratch/expected" "$scratch/files"

install_on_root "$building_release" "$root" "$scratch/apt.log"
expect_equal "package status" "$(in_root "$root" dpkg-query -W -f='${db:Status-Status}' trafvex)" installed

# A player's PATH, as Debian sets it for every user but root (/etc/login.defs),
# holds /usr/games.
player_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
expect_equal "trafvex on a player's PATH" \
    "$(in_root "$root" PATH=$player_path sh -c 'command -v trafvex')" "$launcher"
check "the launcher is executable" test -x "$root$launcher"
check "the binary in the games' library folder is executable" test -x "$root$binary"
for sound in song2.wav car_crash.wav gameover.wav; do
    check "$sound is the build's" cmp "$build_dir/$sound" "$root$data_dir/$sound"
done
check "the desktop entry passes desktop-file-validate" desktop-file-validate "$root$desktop_file"
check "the desktop entry starts trafvex in the data folder" \
    grep -qx -e "Path=$data_dir" "$root$desktop_file"
check "the icon is there" test -s "$root$icon"
check "the metainfo passes appstreamcli validate" appstreamcli validate --no-net "$root$metainfo"
LC_ALL=C MANPAGER=cat MANWIDTH=80 man --warnings -l "$root$man_page" >"$scratch/man.txt" 2>"$scratch/man.err"
check "the man page reads, naming the game" grep -q "trafvex - four-lane arcade driving game" \
    "$scratch/man.txt"
check "the man page names where the sounds are" grep -q "$data_dir/song2.wav" "$scratch/man.txt"
check "man reads it without a warning" test ! -s "$scratch/man.err"
check "the changelog names the version" sh -c "gzip -dc '$root$doc_dir/changelog.gz' | head -n 1 | grep -q '^trafvex ($(dpkg-deb -f "$deb" Version))'"

echo "== playing it, started from an unrelated folder"
# The folder it starts in and its recording are the same paths in the root;
# the X server is reached at its abstract socket, which a root shares with
# the machine.
play=$scratch/play
elsewhere=$play/elsewhere
mkdir -p "$elsewhere"
bind_in_root "$root" "$play"
chroot "$root" /usr/bin/env -i HOME=/root PATH=$player_path LANG=C.UTF-8 DISPLAY="$DISPLAY" \
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$play/music.raw" \
    sh -c 'cd "$0" && exec trafvex' "$elsewhere" 2>"$scratch/game.err" </dev/null &
pid=$!
win=$(timeout 20 xdotool search --sync --name '^Trafvex$' 2>/dev/null | head -n 1)
if [ -z "$win" ]; then
    cat "$scratch/game.err"
    echo "FAIL: no window appeared"
    exit 1
fi
pass "the window appeared"
# The desktop ties the running game to its entry by the window's class.
class=$(xprop -id "$win" WM_CLASS 2>/dev/null | sed -n 's/.*", "\(.*\)"$/\1/p')
check "the desktop entry names the window's class ($class)" \
    grep -qx -e "StartupWMClass=${class:-none}" "$root$desktop_file"
# The music, listened for as long as the game lives (a minute at the most,
# against a hang), then the close.
for _ in $(seq 600); do
    [ "$("$sound_watcher" peak "$play/music.raw" 2>/dev/null || echo 0)" -gt 1000 ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
"$screen_watcher" close "$win"
status=
for _ in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        pid=
        break
    fi
    sleep 0.1
done
if [ -n "$pid" ]; then # still running: stopped here, before its files go
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    pid=
fi
expect_equal "exit status after closing the window" "${status:-still running after 10 s}" 0
loudest=$("$sound_watcher" peak "$play/music.raw" 2>/dev/null)
if [ "${loudest:-0}" -gt 1000 ]; then pass "the music was heard"; else fail "the music was not heard"; fi
check "the game wrote nothing where it was started" test -z "$(ls -A "$elsewhere")"

echo "== removing it"
check "dpkg -r" in_root "$root" dpkg -r trafvex
check "dpkg --purge" in_root "$root" dpkg --purge trafvex
if in_root "$root" dpkg -s trafvex >/dev/null 2>&1; then
    fail "dpkg -s trafvex still succeeds"
else
    pass "dpkg -s trafvex fails"
fi
left=0
while read -r file; do
    [ -e "$root$file" ] && echo "left: $file" && left=$((left + 1))
done <"$scratch/files"
for dir in "$(dirname "$binary")" "$data_dir" "$doc_dir"; do
    [ -e "$root$dir" ] && echo "left: $dir" && left=$((left + 1))
done
expect_equal "what is left of the package" "$left things" "0 things"

if [ "$failures" -eq 0 ]; then
    echo "all passed"
    exit 0
fi
echo "$failures failed"
exit 1
