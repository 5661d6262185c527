#!/usr/bin/env bash
# The Debian package as a player gets it: made by cpack, with no error and no
# warning from lintian, installed with dpkg, its files where Debian's policy
# for games, the desktop, AppStream and man look for them, the game started
# through the launcher on the PATH from an unrelated folder, playing its music
# and closing with status 0; then removed and purged without a trace. Needs
# root, a build configured for the prefix /usr, and a machine where trafvex is
# not installed: anywhere else it skips (status 77) rather than touch what is
# there.
#
#   package_test.sh PATHS.sh     (with DISPLAY set, e.g. by tests/harness/with-xvfb.sh)
#
# PATHS.sh is written by packaging/CMakeLists.txt: the build folder, cpack,
# the test tools, the install prefix and the installed paths.
set -u
. "$1"
. "$(dirname "$0")/make_package.sh"

skip() {
    echo "SKIP: $*"
    exit 77
}

[ "$(id -u)" -eq 0 ] || skip "installing the package with dpkg needs root"
[ "$prefix" = /usr ] || skip "a Debian package installs under /usr: configure with -DCMAKE_INSTALL_PREFIX=/usr"

# One test at a time on a machine (another copy of the test command may be
# running): its install, checks and removal are one step for the rest.
exec 8>>"${TMPDIR:-/tmp}/trafvex-package-test.lock"
flock 8

# Anything dpkg knows of the name, even only its configuration, is someone's.
known() { [ -n "$(dpkg-query -W -f='${db:Status-Status}' trafvex 2>/dev/null | grep -v '^not-installed$')" ]; }
known && skip "a trafvex package is already on this machine; the test leaves it alone"

scratch=$(mktemp -d)
pid=
installed=
failures=0

cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    if [ -n "$installed" ] && known; then
        echo "cleaning up: purging the package"
        dpkg_locked --purge trafvex >/dev/null
    fi
    restore_folders
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# dpkg removes, with the package, every folder it made that is then empty and
# that no other package lists, and also such folders that were there before
# (an empty /usr/local/share/man, say). Those are put back as they were.
restore_folders() {
    [ -f "$scratch/folders" ] || return 0
    local mode user group dir
    while read -r mode user group dir; do
        if [ ! -d "$dir" ]; then
            mkdir -m "$mode" "$dir" && chown "$user:$group" "$dir"
            echo "note: put back $dir, which dpkg removed with the package"
        fi
    done <"$scratch/folders"
}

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

# dpkg, waiting up to half a minute for a package manager that holds its lock.
dpkg_locked() {
    local i
    for i in $(seq 30); do
        if dpkg "$@" 2>"$scratch/dpkg.err"; then
            return 0
        fi
        grep -qi 'lock' "$scratch/dpkg.err" || break
        sleep 1
    done
    cat "$scratch/dpkg.err" >&2
    return 1
}

make_package "$scratch/out"
expect_field() { # field value
    local seen
    seen=$(dpkg-deb -f "$deb" "$1")
    if [ "$seen" = "$2" ]; then pass "$1 is $2"; else fail "$1 is '$seen', expected '$2'"; fi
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

# A file already there that no package owns would be overwritten by dpkg and
# deleted with the package: leave such a machine alone.
while read -r file; do
    [ -e "$file" ] && skip "$file is already there; the test would replace it"
done <"$scratch/files"
while read -r file; do
    dir=$(dirname "$file")
    while [ "$dir" != / ]; do
        echo "$dir"
        dir=$(dirname "$dir")
    done
done <"$scratch/files" | LC_ALL=C sort -u | while read -r dir; do
    [ -d "$dir" ] && stat -c '%a %U %G %n' "$dir"
done >"$scratch/folders.part"
mv "$scratch/folders.part" "$scratch/folders"

echo "== installing it"
installed=yes
if ! dpkg_locked -i "$deb" >"$scratch/dpkg.log"; then
    cat "$scratch/dpkg.log"
    echo "FAIL: dpkg -i failed"
    exit 1
fi
expect_equal() { if [ "$2" = "$3" ]; then pass "$1 is $3"; else fail "$1 is '$2', expected '$3'"; fi; }
expect_equal "package status" "$(dpkg-query -W -f='${db:Status-Status}' trafvex)" installed

# A player's PATH, as Debian sets it for every user but root (/etc/login.defs),
# holds /usr/games.
player_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
expect_equal "trafvex on a player's PATH" "$(PATH=$player_path command -v trafvex)" "$launcher"
check "the launcher is executable" test -x "$launcher"
check "the binary in the games' library folder is executable" test -x "$binary"
for sound in song2.wav car_crash.wav gameover.wav; do
    check "$sound is the build's" cmp "$build_dir/$sound" "$data_dir/$sound"
done
check "the desktop entry passes desktop-file-validate" desktop-file-validate "$desktop_file"
check "the desktop entry starts trafvex in the data folder" \
    grep -qx -e "Path=$data_dir" "$desktop_file"
check "the icon is there" test -s "$icon"
check "the metainfo passes appstreamcli validate" appstreamcli validate --no-net "$metainfo"
LC_ALL=C MANPAGER=cat MANWIDTH=80 man --warnings -l "$man_page" >"$scratch/man.txt" 2>"$scratch/man.err"
check "the man page reads, naming the game" grep -q "trafvex - four-lane arcade driving game" \
    "$scratch/man.txt"
check "the man page names where the sounds are" grep -q "$data_dir/song2.wav" "$scratch/man.txt"
check "man reads it without a warning" test ! -s "$scratch/man.err"
check "the changelog names the version" sh -c "gzip -dc '$doc_dir/changelog.gz' | head -n 1 | grep -q '^trafvex ($(dpkg-deb -f "$deb" Version))'"

echo "== playing it, started from an unrelated folder"
elsewhere="$scratch/elsewhere"
mkdir "$elsewhere"
(cd "$elsewhere" && PATH=$player_path && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/music.raw" exec trafvex) \
    2>"$scratch/game.err" &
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
    grep -qx -e "StartupWMClass=${class:-none}" "$desktop_file"
# The music, listened for as long as the game lives (a minute at the most,
# against a hang), then the close.
for _ in $(seq 600); do
    [ "$("$sound_tool" peak "$scratch/music.raw" 2>/dev/null || echo 0)" -gt 1000 ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
"$screen_tool" close "$win"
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
loudest=$("$sound_tool" peak "$scratch/music.raw" 2>/dev/null)
if [ "${loudest:-0}" -gt 1000 ]; then pass "the music was heard"; else fail "the music was not heard"; fi
check "the game wrote nothing where it was started" test -z "$(ls -A "$elsewhere")"

echo "== removing it"
check "dpkg -r" dpkg_locked -r trafvex
check "dpkg --purge" dpkg_locked --purge trafvex
if dpkg -s trafvex >/dev/null 2>&1; then fail "dpkg -s trafvex still succeeds"; else pass "dpkg -s trafvex fails"; fi
left=0
while read -r file; do
    [ -e "$file" ] && echo "left: $file" && left=$((left + 1))
done <"$scratch/files"
for dir in "$(dirname "$binary")" "$data_dir" "$doc_dir"; do
    [ -e "$dir" ] && echo "left: $dir" && left=$((left + 1))
done
expect_equal "what is left of the package" "$left things" "0 things"

if [ "$failures" -eq 0 ]; then
    echo "all passed"
    exit 0
fi
echo "$failures failed"
exit 1
