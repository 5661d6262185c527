# The game stopped and let go: at a colour, at each of its pauses, before its
# first tick. Part of game_harness.sh, which sources it.

# state: the state letter of the game started last (T while it is stopped),
# nothing once it is gone.
state() { sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f1; }

# next_stop: waits until the game started last is stopped (T); fails if it
# ends first.
next_stop() {
    local now
    while now=$(state) && [ -n "$now" ] && [ "$now" != Z ]; do
        [ "$now" = T ] && return 0
        sleep 0.02
    done
    return 1
}

# stopped_before_first_tick WHAT: for a game launched with
# TRAFVEX_STOP_BEFORE_FIRST_TICK=1 (in $launch_env, or by stop_at_pauses),
# once its last pause is let go, waits until the tick hook has stopped it,
# its first race frame whole on screen and no tick run; fails if it ends
# first. However late this script looks, the game waits for it.
stopped_before_first_tick() {
    if next_stop; then pass "$1 is on screen"; else fail "$1 never showed" && return 1; fi
}

# With stop_at_pauses=1 the games started from then on stop themselves as each
# pause begins (a start light, a crash interlude, the game-over screen) and
# just before their first tick (see tests/preload/tick_hook.cpp), so that a
# test sees each of those screens whatever the machine's load. Each waits for
# the test: look_at_pause takes the pauses in turn, and the first race frame
# is stopped_before_first_tick's.
stop_at_pauses=

# pause_showing X Y "R G B" WHAT: waits for the next screen at a pause whose
# pixel (X, Y) shows the colour, and leaves the game stopped there, in a
# screenshot of its window ($win, found again at each pause: the game may be a
# new one); pauses that show something else there are let go. Fails if the
# game ends first.
pause_showing() {
    while next_stop; do
        win=$(xdotool search --name '^Trafvex$' 2>/dev/null | head -n 1)
        shot
        if same_colour "$(colour_at "$1" "$2")" "$3"; then
            pass "$4 is on screen"
            return 0
        fi
        thaw
    done
    fail "$4 never showed before the game ended"
    return 1
}

# look_at_pause X Y "R G B" WHAT: pause_showing, and the test ends there if it
# never shows; without stop_at_pauses (a game under Wine), look_when_stopped.
look_at_pause() {
    if [ -n "$stop_at_pauses" ]; then
        pause_showing "$@" || finish
    else
        look_when_stopped "$@"
    fi
}

# through_the_lights: with stop_at_pauses, a game at or before its first
# light let go through the lights and its first race frame, racing; fails if
# it ends first.
through_the_lights() {
    thaw
    pause_showing 480 200 "$colour_green_light" "the green lights" || return 1
    thaw
    stopped_before_first_tick "the first race frame" || return 1
    thaw
}

thaw() { kill -CONT "$pid"; }
