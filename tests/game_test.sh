#!/usr/bin/env bash
# A whole game of the real binary, played with real X input: the lanes come
# from the C library's unseeded generator, the same every run, which
# tests/tools/rand_sequence prints. Holding from the start the button that
# keeps the car in the lane where the third opponent comes soonest (the
# harness's deal_lanes) brings two crash interludes, then the game-over screen
# and the end.
#
# Looked at through screenshots of each screen (the lights, the race, the
# interludes, the game-over screen), taken with the game stopped, and listened
# to through SDL's disk driver, with test tones of distinct pitches in place
# of the game's sounds. Started with -gldebug, so that the toolkit reports any
# OpenGL error.
#
#   game_test.sh GAME TOOLS MAKE_SOUNDS     (with DISPLAY set, e.g. by with-xvfb.sh)
set -u
make_sounds=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness/game_harness.sh" "$1" "$2" # $game, $tools

folder=$scratch/game
tones_in "$folder"
deal_lanes

# red_in ROW FROM TO / green_in ...: the row shows that colour between FROM and TO.
colour_in() {
    local found
    for found in $(runs row "$2" $1); do
        [ "$found" = none ] && return 1
        local begin=${found%-*} end=${found#*-}
        [ "$end" -gt "$3" ] && [ "$begin" -lt "$4" ] && return 0
    done
    return 1
}
expect_text() { # colour row from to what
    if colour_in "$1" "$2" "$3" "$4"; then pass "$5"; else fail "$5 not shown"; fi
}

# The headlines are looked for on their bottom rows, between the second lane
# and the dashes below it, where no opponent ever drives: the opponents are
# red too.

echo "== the start lights"
game_args=(-gldebug)
start_game "$folder" game
look_when_stopped 400 200 "$red" "the red light"
expect_colour 440 200 "$black" "no yellow light yet"
# Press now: the game takes the button after the lights, before its first tick.
xdotool mousemove --window "$win" 450 200 mousedown $button
thaw
look_when_stopped 440 200 "$yellow" "the yellow light"
expect_colour 400 200 "$red" "the red light beside it"
expect_colour 480 200 "$black" "no green light yet"
thaw
look_when_stopped 480 200 "$green" "the green lights"
expect_colour 400 200 "$green" "the first light turned green"
expect_colour 440 200 "$green" "the second light turned green"
thaw

echo "== the race"
look_when_stopped 450 100 "$grey" "the road"
expect_text "$green" 385 10 70 "\"Score: \""
expect_text "$red" 385 100 140 "the score"
expect_text "$green" 385 200 245 "\"Lives: \""
expect_text "$red" 385 250 265 "the lives"
expect_text "$green" 385 400 460 "\"Speed: \""
expect_text "$red" 385 470 485 "the speed"
thaw

lives_shown=()
for crash in 1 2; do
    echo "== crash interlude $crash"
    look_when_stopped 401 198 "$red" "\"Learn to Drive!!\""
    expect_colour 450 100 "$grey" "the scene behind it"
    expect_text "$red" 192 401 525 "the whole headline"
    expect_text "$green" 243 351 433 "\"Lives Left: \""
    expect_text "$red" 243 500 515 "the lives left"
    lives_shown+=("$(runs row 243 $red)")
    thaw
    # Until the message is gone, so that the next look is at the next interlude.
    shown_at 401 198 "$grey" "the race again" || finish
done
if [ "${lives_shown[0]}" != "${lives_shown[1]}" ]; then
    pass "the two interludes show different lives left"
else
    fail "both interludes show the same lives left"
fi

echo "== game over"
look_when_stopped 405 199 "$red" "\"Game Over!!\""
expect_colour 450 100 "$black" "the scene gone"
expect_text "$red" 192 401 503 "the whole headline"
expect_text "$green" 243 351 446 "\"Final Score: \""
expect_text "$red" 243 500 520 "the final score"
thaw
xdotool mouseup $button
ended
expect_exit 0

expect_equal "the sounds in order (Music, Crash, Game over)" "$(tones_heard "$scratch/game.raw")" MCMCMG
if grep -qi "error" "$scratch/game.err"; then
    fail "the toolkit reported: $(head -n 3 "$scratch/game.err")"
else
    pass "no OpenGL error reported"
fi
finish
