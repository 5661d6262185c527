#!/usr/bin/env bash
# The real binary driven with real X input: the road scrolls, the mouse
# buttons steer the car and it stops at the road's edges, and the arrow keys
# change how fast the opponent approaches.
#
#   controls_test.sh GAME PROGRAMS     (with DISPLAY set, e.g. by with-xvfb.sh)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness/game_harness.sh" "$1" "$2" # $game, $programs

start_game "$scratch" controls 450 100 "$colour_road" "the first frame"
xdotool mousemove --window "$win" 450 200

# The opponent's back (its left edge) in whichever lane it is in.
opponent_back() {
    local lane_middle found
    for lane_middle in "${lane_middles[@]}"; do
        found=$(runs row "$lane_middle" $colour_opponent)
        if [ "$found" != none ]; then
            echo "${found%%-*}"
            return
        fi
    done
    echo none
}

echo "== the road scrolls"
# Stopped between two frames, the screen shows the last tick's road.
expect_dashes_ticked() {
    local n=$(ticks)
    expect_equal "dashes after $n ticks" "$(dash_starts)" "$(dashes_after "$n")"
}
shot
expect_dashes_ticked
run_ticks 50 || finish
shot
expect_dashes_ticked

# approach_rate EXPECTED: how many pixels the opponent comes a tick, from two
# frames of the game stopped 3 ticks apart (run_ticks), so that it runs just
# the ticks measured, however busy the machine. A pair in which the opponent
# was replaced, or reached the window's edge, is taken again; so is one that
# differs from EXPECTED, since the game takes the keys just sent in its own
# time (a busy X server may deliver them ticks later): eight pairs at the
# most, the last one's figure given. The game stays stopped after it.
approach_rate() {
    local try first_back back rate=unknown
    run_ticks 3 >&2 || { echo "$rate" && return; }
    for try in 1 2 3 4 5 6 7 8; do
        shot
        first_back=$(opponent_back)
        run_ticks 3 >&2 || break
        shot
        back=$(opponent_back)
        # A back at 0 may be cut off by the window's edge.
        if [ "$first_back" != none ] && [ "$back" != none ] && [ "$back" -gt 0 ] &&
            [ "$back" -lt "$first_back" ] && [ $(((first_back - back) % 3)) -eq 0 ]; then
            rate=$(((first_back - back) / 3))
            [ "$rate" = "$1" ] && break
        fi
        run_ticks 10 >&2 || break
    done
    echo "$rate"
}
expect_rate() { expect_equal "pixels a tick at $1" "$(approach_rate "$2")" "$2"; } # WHAT EXPECTED

echo "== the arrow keys set how fast the opponent approaches"
expect_rate "speed 1" 5
xdotool key Up
expect_rate "speed 2" 10
xdotool key Up Up Up
expect_rate "speed 4 (the top)" 20
xdotool key Down Down Down Down Down Left Right a Delete
expect_rate "speed 1 (the bottom)" 5
thaw

# car_top: the top edge of the car in its column, from a stopped frame.
car_top() {
    stop_and_shot
    local found
    found=$(runs column 40 $colour_car)
    thaw
    echo "${found%%-*}"
}

# car_reaches TOP: looks every few ticks until the car's top edge is TOP, for
# at most 300 ticks (it needs 81 to cross the road).
car_reaches() {
    local top until=$(($(ticks) + 300))
    while top=$(car_top) && [ "$top" != "$1" ] && [ "$(ticks)" -lt "$until" ]; do
        after_ticks 5
    done
    echo "$top"
}

echo "== the mouse buttons steer the car"
# Where the car goes, three or more lanes of opponents cross its path; a
# collision costs a life and pauses the game, but this test takes at most
# two: the game goes on.
close_game
expect_exit 0
start_game "$scratch" steering 450 100 "$colour_road" "a new game's first frame"
thaw
xdotool mousemove --window "$win" 450 200
xdotool mousedown 3
after_ticks 5
xdotool mouseup 3
after_ticks 3 # the game has taken the release
stopped=$(car_top)
after_ticks 20
expect_equal "car top 20 ticks after the release" "$(car_top)" "$stopped"
if [ "$stopped" -gt 65 ]; then pass "the car moved down while the button was held"; else fail "the car did not move"; fi
xdotool mousedown 3
expect_equal "car top while holding the right button" "$(car_reaches 308)" 308
after_ticks 20
expect_equal "car top while still holding it at the edge" "$(car_top)" 308
xdotool mouseup 3
xdotool mousedown 1
expect_equal "car top while holding the left button" "$(car_reaches 53)" 53
after_ticks 20
expect_equal "car top while still holding it at the edge" "$(car_top)" 53
xdotool mouseup 1

close_game
expect_exit 0
finish
