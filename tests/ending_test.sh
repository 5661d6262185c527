#!/usr/bin/env bash
# Every way a game ends other than being lost: the window's close button at
# each stage, Ctrl+C and SIGTERM from a terminal, and a start with no X display.
# Each must end the game with the right status, promptly, leaving no process
# behind.
#
#   ending_test.sh GAME XTOOL     (with DISPLAY set, e.g. by with-xvfb.sh)
set -u
game=$1
xtool=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/game_harness.sh"
. "$here/ending_helpers.sh"

term=
cleanup() {
    [ -n "$term" ] && kill -KILL "$term" 2>/dev/null
    cleanup_harness
}
trap cleanup EXIT

# reach MOMENT: waits until the game shows it. For a crash interlude and the
# game-over screen the right mouse button is held from the red light on, which
# takes the car to the bottom lane, where the first, fourth and sixth
# opponents hit it.
reach() {
    shown_at 400 200 "$red" "the red light" || return 1
    case $1 in
    lights) ;;
    race)
        shown_at 450 100 "$grey" "the road" || return 1
        sleep 0.5 # well before the first opponent reaches the top lane
        ;;
    interlude | game-over)
        xdotool search --name '^Trafvex$' mousemove --window %1 450 200 mousedown 3
        shown_at 450 100 "$grey" "the road" || return 1
        shown_at 401 198 "$red" "\"Learn to Drive!!\"" || return 1
        [ "$1" = interlude ] && return 0
        shown_at 401 198 "$grey" "the race again" &&
            shown_at 401 198 "$red" "the second \"Learn to Drive!!\"" &&
            shown_at 401 198 "$grey" "the race again" &&
            shown_at 450 100 "$black" "the game-over screen" || return 1
        sleep 0.2 # the headline follows the clear
        expect_colour 405 199 "$red" "\"Game Over!!\" is on screen"
        ;;
    esac
}

echo "== the close button"
# The start lights, a crash interlude and the game-over screen are blocking
# pauses: nothing the window receives, the close included, is taken before the
# pause is over. So the bound is what is left of the pause when the close is
# sent, and three seconds more.
while read -r moment pause_left <&3; do
    echo "-- during the $moment"
    launch
    reach "$moment"
    game_window && "$xtool" close "$win"
    ended_within $((pause_left + 3))
    expect_equal "exit status" "$status" 0
    nothing_left
    xdotool mouseup 3
done 3<<'TABLE'
lights      3
race        0
interlude   1
game-over   5
TABLE

echo "== Ctrl+C and SIGTERM from a terminal"
# The game runs in a pseudo-terminal of its own (script), whose keyboard is a
# pipe: a ^C written to it is what Ctrl+C types, and the terminal's line
# discipline sends SIGINT to the game as its foreground process. The shell
# that starts the terminal in the background would have it ignore SIGINT (and
# the game would inherit that), so env gives the signal its default back.
# script reports the game's death by signal N as 128 + N.
keys=$scratch/keys
mkfifo "$keys"
exec 7<>"$keys" # read and write: opening never waits for the other end
while read -r how signal moment <&3; do
    echo "-- $how during the $moment"
    (cd "$folder" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/sound.raw" SHELL=/bin/sh \
        exec env --default-signal=INT,QUIT script -qec "exec $(printf %q "$game")" /dev/null) \
        <"$keys" >"$scratch/terminal.out" 2>&1 7>&- &
    term=$!
    pid=
    for _ in $(seq 100); do
        pid=$(cat /proc/"$term"/task/*/children 2>/dev/null | tr -d ' ')
        [ -n "$pid" ] && [ "$(cat /proc/"$pid"/comm 2>/dev/null)" = trafvex ] && break
        sleep 0.1
    done
    if [ "$(cat /proc/"$pid"/comm 2>/dev/null)" != trafvex ]; then
        fail "the game did not start in the terminal: $(cat "$scratch/terminal.out")"
        finish
    fi
    session=$pid
    reach "$moment"
    case $how in
    Ctrl+C) printf '\003' >&7 ;; # typed at the terminal
    *) kill -"$signal" "$pid" ;;  # sent from another one
    esac
    ended_within 3 "$term"
    expect_equal "the terminal's report" "$status" $((128 + $(kill -l "$signal")))
    nothing_left # the game included: it led its session
    term=
done 3<<'TABLE'
Ctrl+C  INT  race
SIGTERM TERM race
Ctrl+C  INT  lights
TABLE
exec 7>&-

echo "== no display"
# A display number with neither a socket nor a lock file: no server there.
missing=4242
while [ -e "/tmp/.X11-unix/X$missing" ] || [ -e "/tmp/.X$missing-lock" ] ||
    grep -q "@/tmp/.X11-unix/X$missing\$" /proc/net/unix; do
    missing=$((missing + 1))
done
while read -r display <&3; do
    echo "-- DISPLAY ${display:-unset}"
    launch_env=(-u DISPLAY ${display:+DISPLAY=$display})
    launch
    launch_env=()
    ended_within 10
    if [ "$status" != hung ] && [ "$status" -ne 0 ]; then
        pass "exit status $status"
    else
        fail "exit status $status, expected a failure"
    fi
    if grep -q "failed to open display '$display'" "$scratch/game.err"; then
        pass "the toolkit said: $(head -n 1 "$scratch/game.err")"
    else
        fail "no word of the display on stderr: '$(cat "$scratch/game.err")'"
    fi
    expect_equal "windows titled Trafvex" "$(xdotool search --name '^Trafvex$' 2>/dev/null | wc -l)" 0
    nothing_left
done 3<<TABLE

:$missing
TABLE

finish
