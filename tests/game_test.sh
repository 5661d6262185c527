#!/usr/bin/env bash
# A whole game of the real binary, played with real X input: the lanes come
# from the C library's unseeded generator, the same every run, which
# tests/facts/rand_sequence prints. Holding from the start the button that
# keeps the car in the lane where the third opponent comes soonest (the
# harness's deal_lanes) brings two crash interludes, then the game-over screen
# and the end.
#
# Looked at through screenshots of each screen, taken with the game stopped
# (the harness's walk_a_game, which the Windows game test walks too), and
# listened to through SDL's disk driver, with test tones of distinct pitches in place
# of the game's sounds. Started with -gldebug, so that the toolkit reports any
# OpenGL error.
#
#   game_test.sh GAME PROGRAMS     (with DISPLAY set, e.g. by with-xvfb.sh)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness/game_harness.sh" "$1" "$2" # $game, $programs

folder=$scratch/game
tones_in "$folder"
deal_lanes

game_args=(-gldebug)
stop_at_pauses=1
start_game "$folder" game
walk_a_game

expect_sounds game MCMCMG
if grep -qi "error" "$scratch/game.err"; then
    fail "the toolkit reported: $(head -n 3 "$scratch/game.err")"
else
    pass "no OpenGL error reported"
fi
finish
