#!/usr/bin/env bash
# The real binary driven with real X input: the road scrolls, the mouse
# buttons steer the car and it stops at the road's edges, and the arrow keys
# change how fast the opponent approaches.
#
#   controls_test.sh GAME XTOOL     (with DISPLAY set, e.g. by with-xvfb.sh)
set -u
game=$1
xtool=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/game_harness.sh"

start_game "$scratch" controls 450 100 "$grey" "the first frame"
xdotool mousemove --window "$win" 450 200

# Left ends of the dashes in the first row, and the opponent's back (its left
# edge) in whichever lane it is in.
dash_starts() { runs row 127 $yellow | tr ' ' '\n' | cut -d- -f1 | tr '\n' ' '; }
opponent_back() {
    local lane_middle found
    for lane_middle in 90 165 240 315; do
        found=$(runs row "$lane_middle" $red)
        if [ "$found" != none ]; then
            echo "${found%%-*}"
            return
        fi
    done
    echo none
}

# together FROM DASHES: the three dash columns are 300 apart and at most
# FROM pixels left of their start positions (240, 540, 840).
together() {
    local a b c
    read -r a b c <<<"$2"
    [ -n "$c" ] && [ $((540 - b)) -eq $((240 - a)) ] && [ $((840 - c)) -eq $((240 - a)) ] &&
        [ $((240 - a)) -ge 0 ] && [ $((240 - a)) -le "$1" ]
}

echo "== the road scrolls"
shot
# Stopped within a tick or two of the first frame.
first=$(dash_starts)
if together 3 "$first"; then pass "dashes at their start ($first)"; else fail "dashes at '$first' at the start"; fi
thaw
sleep 0.5
stop_and_shot
moved=$(dash_starts)
if together 100 "$moved" && [ "${moved%% *}" -lt "${first%% *}" ]; then
    pass "the three dash columns moved left together ($moved)"
else
    fail "dashes at '$moved' half a second later"
fi
thaw

# approach_rate: how many pixels the opponent comes per pixel of dash scroll
# (one pixel a tick), from two stopped frames a moment apart. A pair in which
# the opponent was replaced or a dash column wrapped is taken again.
approach_rate() {
    local try first_dash first_back dash back
    sleep 0.2 # let the game take the keys just sent
    for try in 1 2 3 4 5 6 7 8; do
        stop_and_shot
        first_dash=$(dash_starts | cut -d' ' -f2)
        first_back=$(opponent_back)
        thaw
        sleep 0.1
        stop_and_shot
        dash=$(dash_starts | cut -d' ' -f2)
        back=$(opponent_back)
        thaw
        if [ "$first_back" != none ] && [ "$back" != none ] && [ "$back" -lt "$first_back" ] &&
            [ -n "$dash" ] && [ "$dash" -lt "$first_dash" ] &&
            [ $(((first_back - back) % (first_dash - dash))) -eq 0 ]; then
            echo $(((first_back - back) / (first_dash - dash)))
            return
        fi
        sleep 0.3
    done
    echo unknown
}

echo "== the arrow keys set how fast the opponent approaches"
expect_equal "pixels a tick at speed 1" "$(approach_rate)" 5
xdotool key Up
expect_equal "pixels a tick at speed 2" "$(approach_rate)" 10
xdotool key Up Up Up
expect_equal "pixels a tick at speed 4 (the top)" "$(approach_rate)" 20
xdotool key Down Down Down Down Down Left Right a Delete
expect_equal "pixels a tick at speed 1 (the bottom)" "$(approach_rate)" 5

# car_top: the top edge of the car in its column, from a stopped frame.
car_top() {
    stop_and_shot
    local found
    found=$(runs column 40 $orange)
    thaw
    echo "${found%%-*}"
}

# car_reaches TOP: polls until the car's top edge is TOP, for up to 10 s (a
# collision on the way pauses the game for a crash interlude).
car_reaches() {
    local i top
    for i in $(seq 40); do
        top=$(car_top)
        [ "$top" = "$1" ] && break
        sleep 0.25
    done
    echo "$top"
}

echo "== the mouse buttons steer the car"
# Where the car goes, three or more lanes of opponents cross its path; a
# collision costs a life and pauses the game, but this test takes at most
# two: the game goes on.
close_game
expect_exit 0
start_game "$scratch" steering 450 100 "$grey" "a new game's first frame"
thaw
xdotool mousemove --window "$win" 450 200
xdotool mousedown 3
sleep 0.2
xdotool mouseup 3
sleep 0.2 # let the game take the release
stopped=$(car_top)
sleep 0.3
expect_equal "car top a moment after the release" "$(car_top)" "$stopped"
if [ "$stopped" -gt 65 ]; then pass "the car moved down while the button was held"; else fail "the car did not move"; fi
xdotool mousedown 3
expect_equal "car top while holding the right button" "$(car_reaches 308)" 308
sleep 0.3
expect_equal "car top while still holding it at the edge" "$(car_top)" 308
xdotool mouseup 3
xdotool mousedown 1
expect_equal "car top while holding the left button" "$(car_reaches 53)" 53
sleep 0.3
expect_equal "car top while still holding it at the edge" "$(car_top)" 53
xdotool mouseup 1

close_game
expect_exit 0
finish
