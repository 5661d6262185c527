# A whole game walked through, screen by screen, steering by the lanes dealt.
# Part of game_harness.sh, which sources it.

# deal_lanes [COMMAND...]: the lanes (read_lanes) as COMMAND prints them,
# by default tests/facts/rand_sequence 40, built with this machine's C
# library, the game's; then the steering (choose_lane).
deal_lanes() {
    [ $# -gt 0 ] || set -- "$programs/rand_sequence" 40
    if ! read_lanes "$@" 2>"$scratch/lanes.err"; then
        fail "the lane sequence could not be read: $(cat "$scratch/lanes.err")"
        finish
    fi
    choose_lane
}

# walk_a_game [COMMAND...]: the game started last (start_game), at its lights,
# played to its end by holding $button from the red light (deal_lanes), and
# each of its screens looked at with the game stopped: the lights one by one,
# the race with its status line, both crash interludes with the lives left,
# the game-over screen with the final score; then its exit status, 0.
# COMMAND, if given, runs while a race frame (with stop_at_pauses, the first)
# is stopped on screen. The two halves, walk_the_lights and walk_the_race, are
# the same steps.
#
# The headlines are looked for on their bottom rows, between the second lane
# and the dashes below it, where no opponent ever drives: the opponents are
# red too.
walk_a_game() {
    walk_the_lights
    walk_the_race "$@"
}

# The button is pressed and let go by press_button and release_button, on the
# game's window through its own X server unless a test puts its own in their
# place (one that sends them through a compositor).
press_button() { xdotool mousemove --window "$win" 450 200 mousedown "$1"; }
release_button() { xdotool mouseup "$1"; }

# With kept_shots=NAME, each screen walk_the_lights looks at is kept as
# $scratch/NAME.1.xwd, NAME.2.xwd, ...: the three lights and the first race
# frame.
kept_shots=
keep_shot() { [ -z "$kept_shots" ] || cp "$scratch/shot.xwd" "$scratch/$kept_shots.$1.xwd"; }

# walk_the_lights: the lights one by one, the button pressed at the red one.
walk_the_lights() {
    echo "== the start lights"
    look_at_pause 400 200 "$colour_red_light" "the red light"
    keep_shot 1
    expect_colour 440 200 "$colour_background" "no yellow light yet"
    # Press now: the game takes the button after the lights, before its first tick.
    press_button "$button"
    thaw
    look_at_pause 440 200 "$colour_yellow_light" "the yellow light"
    keep_shot 2
    expect_colour 400 200 "$colour_red_light" "the red light beside it"
    expect_colour 480 200 "$colour_background" "no green light yet"
    thaw
    look_at_pause 480 200 "$colour_green_light" "the green lights"
    keep_shot 3
    expect_colour 400 200 "$colour_green_light" "the first light turned green"
    expect_colour 440 200 "$colour_green_light" "the second light turned green"
    thaw

    echo "== the race"
    if [ -n "$stop_at_pauses" ]; then
        stopped_before_first_tick "the road" || finish
        shot
    else
        look_when_stopped 450 100 "$colour_road" "the road"
    fi
    keep_shot 4
}

# walk_the_race [COMMAND...]: from the first race frame, stopped on screen, to
# the end.
walk_the_race() {
    expect_text "$colour_label" 385 10 70 "\"Score: \""
    expect_text "$colour_headline" 385 100 140 "the score"
    expect_text "$colour_label" 385 200 245 "\"Lives: \""
    expect_text "$colour_headline" 385 250 265 "the lives"
    expect_text "$colour_label" 385 400 460 "\"Speed: \""
    expect_text "$colour_headline" 385 470 485 "the speed"
    [ $# -eq 0 ] || "$@"
    thaw

    local crash lives_shown=()
    for crash in 1 2; do
        echo "== crash interlude $crash"
        look_at_pause 401 198 "$colour_headline" "\"Learn to Drive!!\""
        expect_colour 450 100 "$colour_road" "the scene behind it"
        expect_text "$colour_headline" 192 401 525 "the whole headline"
        expect_text "$colour_label" 243 351 433 "\"Lives Left: \""
        expect_text "$colour_headline" 243 500 515 "the lives left"
        lives_shown+=("$(runs row 243 $colour_headline)")
        thaw
        # Until the message is gone, so that the next look is at the next interlude.
        shown_at 401 198 "$colour_road" "the race again" || finish
    done
    if [ "${lives_shown[0]}" != "${lives_shown[1]}" ]; then
        pass "the two interludes show different lives left"
    else
        fail "both interludes show the same lives left"
    fi

    echo "== game over"
    look_at_pause 405 199 "$colour_headline" "\"Game Over!!\""
    expect_colour 450 100 "$colour_background" "the scene gone"
    expect_text "$colour_headline" 192 401 503 "the whole headline"
    expect_text "$colour_label" 243 351 446 "\"Final Score: \""
    expect_text "$colour_headline" 243 500 520 "the final score"
    thaw
    release_button "$button"
    ended
    expect_exit 0
}
