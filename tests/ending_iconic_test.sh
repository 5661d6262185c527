#!/usr/bin/env bash
# The game started minimised (-iconic) under a window manager, then restored;
# and where nothing minimises it.
#
#   ending_iconic_test.sh GAME PROGRAMS CASE     (with DISPLAY set, e.g. by with-xvfb.sh)
#
#   restored  it starts minimised and draws nothing until restored; then the
#             start lights show, the race follows and goes on, and the close
#             button ends it
#   ticks     restored after a few seconds, its first race frame shows the
#             road already moved on: the ticks went on while it was minimised
#   lost      left minimised until it is lost, then restored: the start lights,
#             then straight to the game-over screen with a final score of 0 (no
#             frame was drawn), and the end
#   shown     with no window manager, which would honour the hint, the window
#             stays on screen: it plays as if -iconic were not given, the
#             lights, the race, the game-over screen and its own end
#
# A window manager is needed for the first three. twm is used: it honours
# the hint of the inter-client conventions (ICCCM), is small, and with no
# title bar and no border it leaves the window at (100, 100) on the screen,
# where the screenshot helpers look. Restoring is the conventions' own way:
# the client maps its window again (xdotool windowmap), which twm takes as
# "deiconify".
set -u
case=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness/game_harness.sh" "$1" "$2" # $game, $programs
. "$here/harness/ending_helpers.sh"

wm=
cleanup() {
    if [ -n "$wm" ]; then
        kill "$wm" 2>/dev/null
        wait "$wm" 2>/dev/null
    fi
    cleanup_harness
}
trap cleanup EXIT

start_window_manager() {
    cat >"$scratch/twmrc" <<'EOF'
NoTitle
BorderWidth 0
TitleFont "fixed"
ResizeFont "fixed"
MenuFont "fixed"
IconFont "fixed"
IconManagerFont "fixed"
EOF
    # Xvfb has just its built-in "fixed" font; in the C locale twm does not ask
    # for a font of every character set.
    LC_ALL=C twm -f "$scratch/twmrc" 2>"$scratch/twm.err" &
    wm=$!
    for _ in $(seq 100); do
        xdotool search --name '^TWM Icon Manager$' >/dev/null 2>&1 && break
        sleep 0.1
    done
    if ! xdotool search --name '^TWM Icon Manager$' >/dev/null 2>&1; then
        fail "twm did not start: $(head -n 3 "$scratch/twm.err")"
        finish
    fi
}

# start_minimised: starts the game with -iconic and checks that the window
# manager keeps it minimised and nothing of it shows.
start_minimised() {
    launch "$folder" game -iconic
    game_window || finish
    local i state=
    # The game iconifies its window as soon as it exists; the window manager
    # may show it as Normal for a moment first.
    for i in $(seq 100); do
        state=$(xprop -id "$win" WM_STATE 2>/dev/null | awk '/window state:/ {print $3}')
        [ "$state" = Iconic ] && break
        sleep 0.1
    done
    expect_equal "the window manager's state of the window" "$state" Iconic
    expect_equal "map state" "$(xwininfo -id "$win" | awk '/Map State:/ {print $3}')" IsUnMapped
}

# nothing_shown: the screen where the window would be shows none of the
# scene's colours on the rows of the road, the lights, the car and the dashes.
# The window is not mapped, so the shot is of the whole screen, read where X
# has the window.
nothing_shown() {
    local row colour found corner
    xwd -root -silent >"$scratch/screen.xwd"
    corner=$("$screen_watcher" where "$win")
    while read -r row colour; do
        found=$("$screen_watcher" runs "$scratch/screen.xwd" row "$row" ${!colour} $corner)
        expect_equal "${colour#colour_} on scene row $row while minimised" "$found" none
    done <<TABLE
100 colour_road
200 colour_red_light
200 colour_green_light
85  colour_car
$probe_dash_row colour_lane_dash
TABLE
}

restore() {
    xdotool windowmap "$win"
    shown_at 400 200 "$colour_red_light" "the red light (restored)" || finish
}

case $case in
restored | ticks)
    start_window_manager
    start_minimised
    wait_ticks 300 # three seconds of the game's time, minimised
    nothing_shown
    restore
    # The first race frame, stopped as it shows.
    stopped_at 450 100 "$colour_road" "the road"
    shot
    first=$(dash_starts)
    if [ "$case" = ticks ]; then
        # The dashes come back to a new race's places once a cycle, and a
        # slow restore can take that long: the count, read while the game is
        # stopped, tells the two apart.
        ran=$(ticks)
        if at_start "$first" && [ "$ran" -lt "${#dash_ends[@]}" ]; then
            fail "the dashes are where a new race has them ($first, tick $ran): no tick ran while minimised"
        else
            pass "the dashes moved on while minimised ($first, tick $ran)"
        fi
    fi
    thaw
    after_ticks 50
    stop_and_shot
    later=$(dash_starts)
    if [ -n "$later" ] && [ "$later" != "$first" ]; then
        pass "the race goes on ($first, then $later)"
    else
        fail "the dashes stayed at '$first' ('$later')"
    fi
    at=$(ticks)
    "$screen_watcher" close "$win"
    thaw
    ended_by_tick $((at + 1))
    expect_equal "exit status" "$status" 0
    ;;
lost)
    start_window_manager
    start_minimised
    # Left alone, the car stays in the top lane, where the third opponent in
    # it takes its last life. An opponent crosses the 900-pixel road in 180
    # ticks at the starting speed, and one that hits is followed at once: the
    # game is lost by the tick that opponent would have crossed it.
    deal_lanes
    wait_ticks $(($(third_in top) * 180))
    nothing_shown
    restore
    shown_at 480 200 "$colour_green_light" "the third light, green," || finish
    # Then the game-over screen on the same frame: nothing clears the lights,
    # and the road is never drawn.
    stopped_at 405 199 "$colour_headline" "\"Game Over!!\"" || finish
    shot
    expect_colour 450 100 "$colour_background" "no road"
    found=$(runs row 243 $colour_label)
    if [ "${found%% *}" != none ] && [ "${found%%-*}" -le 352 ]; then
        pass "\"Final Score: \" ($found)"
    else
        fail "no \"Final Score: \" on row 243 ($found)"
    fi
    # A lone 0: of the digits only it shows two strokes on each of its middle
    # rows (the number's rows are 237 to 249, from x = 501).
    zero=yes
    for row in $(seq 240 246); do
        found=$(runs row "$row" $colour_headline)
        [ "$(wc -w <<<"$found")" -eq 2 ] && [ "${found##*-}" -le 511 ] || zero="no: '$found' on row $row"
    done
    expect_equal "the final score is 0" "$zero" yes
    thaw
    ended
    expect_equal "exit status" "$status" 0
    ;;
shown)
    launch "$folder" game -iconic
    game_window || finish
    shown_at 400 200 "$colour_red_light" "the red light" || finish
    stopped_at 450 100 "$colour_road" "the road" || finish
    thaw
    stopped_at 405 199 "$colour_headline" "\"Game Over!!\"" || finish
    thaw
    ended
    expect_equal "exit status" "$status" 0
    ;;
*)
    fail "no case '$case'"
    ;;
esac
nothing_left
finish
