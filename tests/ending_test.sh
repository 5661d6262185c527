#!/usr/bin/env bash
# Every way a game ends other than being lost: the window's close button at
# each stage, Ctrl+C and SIGTERM from a terminal, and a start with no X display.
# Each must end the game with the right status, at once (before its next tick),
# leaving no process behind.
#
#   ending_test.sh GAME PROGRAMS     (with DISPLAY set, e.g. by with-xvfb.sh)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness/game_harness.sh" "$1" "$2" # $game, $programs
. "$here/harness/ending_helpers.sh"

term=
cleanup() {
    [ -n "$term" ] && kill -KILL "$term" 2>/dev/null
    cleanup_harness
}
trap cleanup EXIT
deal_lanes

# reach MOMENT: waits until the game shows it, and stops the game there, so
# that what ends it comes at that moment however slow the machine; $at is the
# tick it has run to. For a crash interlude and the game-over screen the
# button of the harness's deal_lanes is held from the red light on: the car
# stays in the lane where the third opponent comes soonest.
#
# Where the game's pauses stop it (stop_at_pauses, for the close button),
# those moments are the pauses themselves, each seen however late the test
# looks. In a terminal the game is not stopped: script, the terminal's
# program, stops itself whenever the game is stopped, and would race the
# test; there the moments are the red light and the race, each shown for
# seconds, and looked at as they show.
reach() {
    case $1 in
    lights)
        if [ -n "$stop_at_pauses" ]; then
            pause_showing 400 200 "$colour_red_light" "the red light" || return 1
        else
            shown_at 400 200 "$colour_red_light" "the red light" || return 1
        fi
        ;;
    race)
        if [ -n "$stop_at_pauses" ]; then
            through_the_lights || return 1
        fi
        shown_at 450 100 "$colour_road" "the road" || return 1
        wait_ticks 50 # well before the first opponent reaches the top lane
        if [ -n "$stop_at_pauses" ]; then
            stopped_at 450 100 "$colour_road" "the road, 50 ticks on" || return 1
        else
            shown_at 450 100 "$colour_road" "the road, 50 ticks on" || return 1
        fi
        ;;
    interlude | game-over)
        pause_showing 400 200 "$colour_red_light" "the red light" || return 1
        xdotool search --name '^Trafvex$' mousemove --window %1 450 200 mousedown $button
        if [ "$1" = interlude ]; then
            pause_showing 401 198 "$colour_headline" "\"Learn to Drive!!\"" || return 1
        else
            # Once the lights are over, only the game-over screen has no road.
            pause_showing 450 100 "$colour_background" "the game-over screen" || return 1
            expect_colour 405 199 "$colour_headline" "\"Game Over!!\""
        fi
        ;;
    esac
    at=$(ticks)
}

echo "== the close button"
# The start lights, a crash interlude and the game-over screen are blocking
# pauses: nothing the window receives, the close included, is taken before the
# pause is over. So the game is closed at each moment, and must end before its
# next tick, or the one after if that was already due.
stop_at_pauses=1
while read -r moment <&3; do
    echo "-- during the $moment"
    launch "$folder" game
    reach "$moment"
    game_window && "$screen_watcher" close "$win"
    thaw
    ended_by_tick $((at + 1))
    expect_equal "exit status" "$status" 0
    nothing_left
    xdotool mouseup $button
done 3<<'TABLE'
lights
race
interlude
game-over
TABLE

stop_at_pauses=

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
    game_env game
    (cd "$folder" && exec env --default-signal=INT,QUIT "${game_environment[@]}" SHELL=/bin/sh \
        script -qec "exec $(printf %q "$game")" /dev/null) \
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
    group=$pid # script makes it the leader of a session, and so of a group
    reach "$moment"
    case $how in
    Ctrl+C) printf '\003' >&7 ;; # typed at the terminal
    *) kill -"$signal" "$pid" ;;  # sent from another one
    esac
    # The keystroke reaches the game through script and the terminal, so a
    # few ticks may still run meanwhile; a game that went on would run
    # hundreds.
    ended_by_tick $((at + 20)) "$term"
    expect_equal "the terminal's report" "$status" $((128 + $(kill -l "$signal")))
    nothing_left # the game included: it led its group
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
    launch "$folder" game
    launch_env=()
    ended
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
