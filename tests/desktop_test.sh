#!/usr/bin/env bash
# The real binary on the desktop a Debian player runs it on: weston with
# XWayland, and PipeWire serving the PulseAudio protocol (the harness's
# desktop.sh), inside the test's own X server. Its input goes through the
# compositor, its sound to a null sink whose monitor is recorded.
#
#   desktop_test.sh GAME PROGRAMS CASE     (with DISPLAY set, e.g. by with-xvfb.sh)
#
# CASE:
#   pulseaudio, pipewire   a whole game under that back-end of SDL's, walked
#       as the game test walks it: the lights and the first race frame as the
#       same game shows them on the test's X server, pixel for pixel; the
#       sounds the mixer started and those the monitor heard, in order and
#       whole; then a second game closed by the compositor's close button
#   double       at twice the output scale: the lights as on the test's X
#       server, a button held through the compositor moves the car, and the
#       window's close (WM_DELETE_WINDOW) ends it
#   restart_pulseaudio, restart_pipewire   the sound server killed by its id
#       mid-game and started again: the next sound the game asks for is heard,
#       and the game goes on to its end
#   no_server    no sound server at all: the whole game, silent, exit 0
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness/game_harness.sh" "$1" "$2" # $game, $programs
. "$here/harness/desktop.sh"
case=$3

folder=$scratch/game
tones_in "$folder"
# No lanes are dealt: SDL's pipewire back-end loads PipeWire's converter into
# the game, which draws from the C library's generator and so moves the lanes
# on. The car is held in the top lane from the red light (the left button),
# and the game ends whenever the third opponent in it comes.
button=1
stop_at_pauses=1

# control_lights: the lights and the first race frame of a game on the test's
# own X server, kept as control.1.xwd to control.4.xwd, for the frames on the
# desktop to be held to.
control_lights() {
    local desktop_display=$DISPLAY
    DISPLAY=$outer_display
    audio_driver=dummy
    echo "== the control, on the test's X server"
    start_game "$folder" control
    kept_shots=control walk_the_lights
    release_button "$button" 2>/dev/null
    "$screen_watcher" close "$win"
    ended
    DISPLAY=$desktop_display
    audio_driver=disk
}

# lights_as_control NAME: walk_the_lights on the desktop, each screen held to
# the control's.
lights_as_control() {
    local i said
    kept_shots=$1 walk_the_lights
    for i in 1 2 3 4; do
        if said=$("$screen_watcher" same "$scratch/control.$i.xwd" "$scratch/$1.$i.xwd"); then
            pass "screen $i as on the test's X server: $said"
        else
            fail "screen $i is not as on the test's X server: $said"
        fi
    done
}

# heard_as_started NAME EXPECTED: the game NAME's sounds, as its mixer
# started them (the sound hook's log) and as the monitor's recording heard
# them, in order and whole.
heard_as_started() {
    expect_equal "the sounds started" \
        "$("$sound_watcher" started "$scratch/$1.sounds" $(tone_names))" "$2"
    expect_equal "the sounds heard from the sink's monitor" \
        "$("$sound_watcher" heard "$scratch/$1.sounds" "$scratch/$1.raw" "$lead_hz" \
            "$lead_seconds" $(tone_words))" "$2"
}

# closed_by_compositor NAME: a game started and closed by the compositor's
# close button at its first race frame.
closed_by_compositor() {
    echo "== the compositor's close"
    start_game "$folder" "$1"
    through_the_lights || finish
    close_by_compositor "$1"
}

whole_game() { # BACKEND
    control_lights
    start_desktop 1
    start_sound_server
    audio_driver=$1
    record "$1"
    echo "== a whole game, SDL's $1 back-end"
    start_game "$folder" "$1"
    lights_as_control "$1"
    walk_the_race
    stop_recording
    heard_as_started "$1" MCMCMG
    closed_by_compositor "$1-closed"
}

case $case in
pulseaudio | pipewire)
    whole_game "$case"
    ;;
double)
    control_lights
    start_desktop 2
    start_sound_server
    audio_driver=pulseaudio
    start_game "$folder" double
    lights_as_control double
    echo "== the right button held through the compositor"
    top_before=$(runs column 40 $colour_car | cut -d- -f1)
    top_after=$top_before
    press_button 3
    # Ten ticks at a time, until the car has moved (or 300 ticks on, which
    # cross the road): however late the compositor hands the press on.
    for ((i = 0; i < 30 && top_after == top_before; i++)); do
        run_ticks 10 || finish
        shot
        top_after=$(runs column 40 $colour_car | cut -d- -f1)
    done
    release_button 3
    if [ "$top_after" -gt "$top_before" ]; then
        pass "the car moved down, from $top_before to $top_after"
    else
        fail "the car did not move down: its top at $top_before, then $top_after"
    fi
    thaw
    # At this scale the pointer on weston 10's title bar does not reach
    # XWayland, so its close button cannot be clicked: the game is closed as
    # a window manager closes it.
    close_game
    expect_exit 0
    ;;
restart_pulseaudio | restart_pipewire)
    backend=${case#restart_}
    start_desktop 1
    start_sound_server
    audio_driver=$backend
    record before
    launch_env=(TRAFVEX_STOP_AT_CLOSE=1)
    start_game "$folder" restart
    look_at_pause 400 200 "$colour_red_light" "the red light"
    press_button "$button"
    # Through the lights until the mixer has started the music, so that the
    # device is open when the server goes: it opens in the sound layer's own
    # time, which on a busy machine can be after the first light.
    first_race_frame() { shot && same_colour "$(colour_at 450 100)" "$colour_road"; }
    until grep -q "^start $music " "$scratch/restart.sounds" 2>/dev/null; do
        thaw
        next_stop || { fail "the game ended before its first race frame" && finish; }
        first_race_frame && break
    done
    echo "== the sound server killed by its id, the game held at a stop of its lights"
    stop_sound_server
    # Through the lights, whose pauses hold no sound, until the sound layer
    # has let go of the lost device (the hook then holds the game still), or
    # to the first race frame if it has not by then: the server comes back
    # there all the same, as a player starts it again whenever they do.
    let_go() { [ "$(tail -n 1 "$scratch/restart.sounds" 2>/dev/null | cut -d' ' -f1)" = closed ]; }
    while ! let_go && ! first_race_frame; do
        thaw
        next_stop || { fail "the game ended before its first race frame" && finish; }
    done
    let_go && pass "the lost device let go of, the game held there" ||
        pass "the first race frame, the lost device not let go of yet"
    echo "== the sound server started again"
    start_sound_server
    record after
    back_at=$(cat "$scratch/restart.sounds" 2>/dev/null | wc -l)
    thaw
    ended
    stop_recording
    expect_exit 0
    # What the game asked for once the server was back (the log's lines from
    # then on: its first crash comes first), as its mixer started it and as
    # the recording made since heard it.
    tail -n +"$((back_at + 1))" "$scratch/restart.sounds" >"$scratch/again.sounds"
    again=$("$sound_watcher" started "$scratch/again.sounds" $(tone_names))
    heard=$("$sound_watcher" heard "$scratch/restart.sounds" "$scratch/after.raw" "$lead_hz" \
        "$lead_seconds" $(tone_words))
    case ${again:0:1} in
    C) next="the crash" ;;
    M) next="the music" ;;
    *) next="the next sound" ;;
    esac
    if [ -n "$again" ] && [ "${heard:0:1}" = "${again:0:1}" ]; then
        pass "$next after the server came back was heard"
    else
        fail "$next after the server came back was not heard (started '$again', heard '$heard')"
    fi
    expect_equal "the sounds heard after the server came back" "$heard" "$again"
    ;;
no_server)
    start_desktop 1
    audio_driver=
    start_game "$folder" silent
    walk_a_game
    expect_equal "the sounds started" \
        "$("$sound_watcher" started "$scratch/silent.sounds" $(tone_names))" ""
    ;;
*)
    fail "no case $case"
    ;;
esac
finish
