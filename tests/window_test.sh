#!/usr/bin/env bash
# The real binary in a real window: its title, place and size, its class,
# process and icon, the static scene on screen, the music, the close button,
# and a start without sounds.
#
#   window_test.sh GAME PROGRAMS     (with DISPLAY set, e.g. by with-xvfb.sh)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness/game_harness.sh" "$1" "$2" # $game, $programs

echo "== started from the build folder, with its sounds"
# The first race frame, stopped by the game itself before its first tick
# moves the road: the scene at its start.
launch_env=(TRAFVEX_STOP_BEFORE_FIRST_TICK=1)
start_game "$(dirname "$game")" music
launch_env=()
stopped_before_first_tick "the first race frame" || finish
expect_equal "title" "$(xdotool getwindowname "$win")" "Trafvex"
geometry=$(xwininfo -id "$win")
expect_equal "left" "$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")" 100
expect_equal "top" "$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")" 100
expect_equal "width" "$(awk '/Width:/ {print $2}' <<<"$geometry")" 900
expect_equal "height" "$(awk '/Height:/ {print $2}' <<<"$geometry")" 400
# What a desktop ties the window to the game by: its class (the desktop
# entry's StartupWMClass), its process and its icon, in the sizes desktops use.
expect_equal "class" "$(xprop -id "$win" WM_CLASS)" 'WM_CLASS(STRING) = "trafvex", "Trafvex"'
expect_equal "process" "$(xprop -id "$win" _NET_WM_PID)" "_NET_WM_PID(CARDINAL) = $pid"
icons=$(xprop -id "$win" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
expect_equal "icon pictures" "$icons" "Icon (16 x 16) Icon (24 x 24) Icon (32 x 32) Icon (48 x 48) Icon (64 x 64) Icon (128 x 128) "

# scene x y colour what
while read -r x y r g b what; do
    expect_colour "$x" "$y" "$r $g $b" "$what"
done <<'TABLE'
470   0   0   0   0   upper shoulder, between stripes
 82  25 255 255 255   upper shoulder stripe
450  47 255 255 255   upper road edge
450 100 128 128 128   road, top lane
270 127 255 255   0   first dash column
570 202 255 255   0   second dash column
870 277 255 255   0   third dash column
400 127 128 128 128   road between two dashes
450 352 255 255 255   lower road edge
 82 374 255 255 255   lower shoulder stripe
 50  85 255  77   0   player car
 78  85 204 204 204   player car windshield
TABLE
thaw
# The music starts with the game, long before the car can meet an opponent
# (whose crash interlude would only start it again).
wait_heard music "the music"
heard_after=$(stat -c %s "$scratch/music.raw")
close_game
expect_exit 0

echo "== started from a folder without sounds"
start_game "$scratch" silent 450 200 "$colour_road" "the first frame"
expect_colour 50 85 "255 77 0" "player car"
thaw
# Listened to for twice as long as the music took to be heard above.
wait_sound_bytes silent $((2 * heard_after))
close_game
expect_exit 0
expect_silence silent

finish
