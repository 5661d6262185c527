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

echo "== the road scrolls"
shot
expect_equal "dashes at the start" "$(dash_starts)" "240 540 840 "
thaw
sleep 0.5
stop_and_shot
moved=$(dash_starts)
read -r a b c <<<"$moved"
if [ "$a" -lt 240 ] && [ $((240 - a)) -eq $((540 - b)) ] && [ $((540 - b)) -eq $((840 - c)) ]; then
    pass "the three dash columns moved left together, by $((240 - a))"
else
    fail "dashes at '$moved' after half a second"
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

echo "== the mouse buttons steer the car"
xdotool mousedown 3
sleep 1.5
expect_equal "car top after holding the right button" "$(car_top)" 308
sleep 0.3
expect_equal "car top while still holding it at the edge" "$(car_top)" 308
xdotool mouseup 3
xdotool mousedown 1
sleep 1.5
expect_equal "car top after holding the left button" "$(car_top)" 53
xdotool mouseup 1
xdotool mousedown 3
sleep 0.3
xdotool mouseup 3
sleep 0.2 # let the game take the release
stopped=$(car_top)
sleep 0.3
expect_equal "car top a moment after the release" "$(car_top)" "$stopped"
if [ "$stopped" -gt 53 ]; then pass "the car moved down while the button was held"; else fail "the car did not move"; fi

close_game
expect_exit 0
finish
