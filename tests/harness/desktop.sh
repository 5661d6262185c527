# The desktop a Debian player runs the game on, inside the test's own X
# server: weston, on its x11 back-end with the pixman renderer, showing X
# programs through XWayland; and PipeWire, with WirePlumber and
# pipewire-pulse, playing into a null sink whose monitor the test records.
# A session bus for them. Every one is the test's own process, in a runtime folder of the test's
# own, and is ended by its id. Sourced by a test after game_harness.sh.
#
# (Headless weston has no seat, and pointer input sent to it crashed XWayland:
# its x11 back-end takes input as a desktop does, from the X server it runs
# in.)

desktop=$scratch/desktop
mkdir -p -m 700 "$desktop"
export XDG_RUNTIME_DIR=$desktop
outer_display=$DISPLAY # the test's X server, weston's window in it
scale=1                # weston's output scale
output_width=1016      # weston's window, in logical pixels
output_height=568
factor=1               # the output's pixels to one of XWayland's
desktop_pids=()
sound_server_pids=()
recorder=

end_desktop() {
    local id
    for id in $recorder "${sound_server_pids[@]}" "${desktop_pids[@]}"; do
        kill "$id" 2>/dev/null
    done
    for id in $recorder "${sound_server_pids[@]}" "${desktop_pids[@]}"; do
        wait "$id" 2>/dev/null
    done
}
trap 'end_desktop; cleanup_harness' EXIT

# waited_for WHAT COMMAND...: runs COMMAND until it succeeds, against a stack
# that never comes up for a minute at the most; fails WHAT and ends the test
# then.
waited_for() {
    local what=$1 i
    shift
    for ((i = 0; i < 600; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "$what"
    finish
}

# start_desktop SCALE: weston at that output scale, its window
# $output_width x $output_height logical pixels, less than the test's X server at twice the size, so that the
# pointer can come into it from the corner of the screen: weston takes the
# pointer only once it has come in. DISPLAY becomes XWayland's, $scale the
# scale.
start_desktop() {
    scale=$1
    # The session's bus, which WirePlumber needs.
    dbus-daemon --session --address="unix:path=$desktop/bus" --nofork --nopidfile \
        >"$desktop/dbus.log" 2>&1 &
    desktop_pids+=($!)
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$desktop/bus
    waited_for "no session bus" test -S "$desktop/bus"
    weston --backend=x11-backend.so --use-pixman --xwayland --no-config \
        --socket=wayland-trafvex --width="$output_width" --height="$output_height" --scale="$scale" \
        --log="$desktop/weston.log" >/dev/null 2>&1 &
    desktop_pids+=($!)
    waited_for "weston started no XWayland" grep -q 'xserver listening on display' "$desktop/weston.log"
    DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$desktop/weston.log" | head -n 1)
    export DISPLAY
    local size inner
    read -ra size < <(DISPLAY=$outer_display xdotool getdisplaygeometry)
    DISPLAY=$outer_display xdotool mousemove $((size[0] - 1)) $((size[1] - 1))
    # XWayland's pixels on the output: weston 10's XWayland has the output's
    # logical size, and is drawn scaled; weston 14's has its pixels.
    read -ra inner < <(xdotool getdisplaygeometry)
    factor=$((output_width * scale / inner[0]))
    pass "weston $(weston --version 2>&1 | sed -n 's/^weston //p'), XWayland on $DISPLAY" \
        "(${inner[0]} x ${inner[1]}), scale $scale"
}

# start_sound_server: PipeWire, WirePlumber and pipewire-pulse, and the null
# sink "trafvex" as the default one; their ids in $sound_server_pids.
start_sound_server() {
    pipewire >"$desktop/pipewire.log" 2>&1 &
    sound_server_pids=($!)
    waited_for "PipeWire did not start" test -S "$desktop/pipewire-0"
    wireplumber >"$desktop/wireplumber.log" 2>&1 &
    sound_server_pids+=($!)
    pipewire-pulse >"$desktop/pipewire-pulse.log" 2>&1 &
    sound_server_pids+=($!)
    waited_for "pipewire-pulse did not answer" pactl info
    # Refused until WirePlumber has come up.
    waited_for "no null sink" pactl load-module module-null-sink sink_name=trafvex rate=44100 channels=2
    pactl set-default-sink trafvex
}

# stop_sound_server: ends PipeWire, WirePlumber and pipewire-pulse by their
# ids, PipeWire first, as a crash or a restart would; and the recorder.
stop_sound_server() {
    local id
    for id in "${sound_server_pids[@]}"; do
        kill "$id" 2>/dev/null
        wait "$id" 2>/dev/null
    done
    sound_server_pids=()
    stop_recording
}

# record NAME: the sink's monitor recorded to $scratch/NAME.raw, as SDL's disk
# driver would write it, from the moment the recorder is connected.
record() {
    parec -d trafvex.monitor --raw --format=s16le --rate=44100 --channels=2 \
        --latency-msec=20 >"$scratch/$1.raw" 2>"$scratch/$1.parec" &
    recorder=$!
    waited_for "the recorder wrote nothing" test -s "$scratch/$1.raw"
}

stop_recording() {
    [ -n "$recorder" ] || return 0
    kill "$recorder" 2>/dev/null
    wait "$recorder" 2>/dev/null
    recorder=
}

# pointer_to X Y: the pointer moved in weston's window to the scene's pixel
# (X, Y) of the game's window (or beside it: XWayland's window corner, times
# the output's pixels to one of XWayland's), and waited for until XWayland
# has it there: weston hands a move on in its own time, and a press sent with
# the move was seen lost.
pointer_to() {
    local left top
    read -r left top < <("$screen_watcher" where "$win")
    local x=$((left + $1)) y=$((top + $2))
    DISPLAY=$outer_display xdotool mousemove $((x * factor)) $((y * factor))
    waited_for "the pointer never reached ($1, $2) of the window" \
        sh -c "xdotool getmouselocation | grep -q '^x:$x y:$y '"
}

# The pointer through the compositor: moved and pressed in weston's window,
# which hands it to XWayland as a desktop hands it on.
press_button() {
    pointer_to 450 200
    DISPLAY=$outer_display xdotool mousedown "$1"
}
release_button() { DISPLAY=$outer_display xdotool mouseup "$1"; }

# close_by_compositor NAME: the close button weston draws on the title bar of
# the game launched as NAME, clicked; the game ends with status 0, before its
# game-over screen: the close ended it, not the race.
close_by_compositor() {
    pointer_to $((scene_width - 14)) -14
    DISPLAY=$outer_display xdotool click 1
    ended
    expect_equal "the exit status after the compositor's close" "$status" 0
    if grep -q "^start $game_over_sound " "$scratch/$1.sounds"; then
        fail "the compositor's close did not end the game: it reached its game-over screen"
    fi
}
