#!/usr/bin/env bash
# Whatever stands under a sound's name, the game plays a whole game to its
# end with status 0, keeps its memory, and only that sound is silent; under
# the name it opens at start (song2.wav), it also starts as fast and keeps its
# pace as with good files.
#
#   bad_sounds_test.sh GAME PROGRAMS KIND     (with DISPLAY set)
#   bad_sounds_test.sh --kinds                 the kinds, one a line (for
#                                              tests/CMakeLists.txt)
#
# KIND is one row of the table in make_bad below. The kind stands in turn
# under each of the three names, the other two being test tones, and each
# time a whole game is played (holding from the start the button that keeps
# the car in the lane the third opponent comes soonest in, at the top speed:
# three collisions, soon; where song2.wav is the bad one, only once the pace
# of its race is measured). The other two files are first opened at the first
# crash, long after the start and the first second of the race that the
# start-up and pace checks look at: those checks, and the control games they
# are held to, are for song2.wav alone.
set -u
if [ "${1:-}" = --kinds ]; then
    sed -n '/^make_bad() {$/,/^}$/s/^    \([a-z-]*\)) .*/\1/p' "$0"
    exit 0
fi
kind=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness/game_harness.sh" "$1" "$2" # $game, $programs

# silent_wav PATH FORMAT CHANNELS RATE CLAIMED BYTES: a WAV header for 16-bit
# samples claiming CLAIMED bytes of them, then BYTES of silence.
silent_wav() { "$programs/test_sounds" --header "$2" "$3" "$4" "$5" "$6" "$1"; }

# make_bad KIND PATH: the table of what can stand under a name. Where a file
# holds samples at all, they are silence, so that whatever the game does
# with it, nothing of it is heard.
make_bad() {
    local path=$2
    case "$1" in
    missing) ;;
    unreadable) silent_wav "$path" 1 1 44100 88200 88200 && chmod 000 "$path" ;;
    directory) mkdir "$path" ;;
    pipe) mkfifo "$path" ;;
    device) ln -s /dev/zero "$path" ;;
    empty) : >"$path" ;;
    truncated) silent_wav "$path" 1 1 44100 100000000 4410 ;;
    unknown-format) silent_wav "$path" 99 1 44100 88200 88200 ;;
    zero-channels) silent_wav "$path" 1 0 44100 88200 88200 ;;
    absurd-rate) silent_wav "$path" 1 1 4000000000 88200 88200 ;;
    sampler-loops) cp "$here/../fuzz/regressions/smpl-loops-past-chunk.wav" "$path" ;;
    huge) silent_wav "$path" 1 1 44100 2000000000 2000000000 ;;
    *) echo "unknown kind $1" >&2 && exit 2 ;;
    esac
}

control=$scratch/control
tones_in "$control"
deal_lanes
# Each game stops itself at its pauses, for the test to take them in turn.
stop_at_pauses=1

# to_the_crashes: holds the button that keeps the car in that lane, and
# raises the speed to the top (the opponents come four times as fast).
to_the_crashes() { xdotool mousemove --window "$win" 450 200 mousedown $button key Up Up Up; }

# start_measured FOLDER NAME: starts the game in FOLDER as NAME, stopped at its
# first light, and sets $start_ms to the time from the exec to that light.
start_measured() {
    local began=$(date +%s%N)
    start_game "$1" "$2"
    look_at_pause 400 200 "$colour_red_light" "the first light"
    start_ms=$((($(date +%s%N) - began) / 1000000))
}

# race_pace: once the race shows, the ticks the game runs a second, in $pace:
# its ticks over about a second, by the time that passed (a busy machine can
# stretch the second the test sleeps to several).
race_pace() {
    pace=
    shown_at 450 100 "$colour_road" "the race" || return 1
    local began=$(date +%s%N) before=$(ticks)
    sleep 1
    local ran=$(($(ticks) - before)) took=$((($(date +%s%N) - began) / 1000000))
    pace=$((ran * 1000 / (took > 0 ? took : 1)))
}

# control_start: the control game, with good files, to its first light and
# its race: its start in $control_ms and the ticks of its first second of
# racing in $control_pace; then it is closed.
control_start() {
    echo "== the control, with good files"
    start_measured "$control" control
    control_ms=$start_ms
    through_the_lights || finish
    race_pace
    control_pace=$pace
    close_game
}

# start_and_pace NAME FOLDER: the game started with the bad kind under NAME,
# its first frame and the pace of its road held to a control game with good
# files that takes turns with it, so that both see the same load: a bad file
# must not hold the window or the road up. A start that waited for the file
# would come seconds late, or never, and a road that waited would stand still;
# a busy machine's scatter stays well within three times the control's
# figures (and two seconds more for the start). Leaves the game racing.
start_and_pace() {
    local name=$1 folder=$2
    # A start that the rest of the machine held up is tried again (twice at
    # the most), each time after a control of its own and with the bad file
    # made afresh, so that nothing of it is cached: a start that waits for
    # the file is late every time.
    local try start_bound starts=() controls=()
    for try in 1 2 3; do
        control_start
        controls+=("$control_ms")
        # The first frame within three times the control's start and two
        # seconds more.
        start_bound=$((3 * control_ms + 2000))
        echo "== $kind under $name"
        rm -rf "${folder:?}/$name"
        make_bad "$kind" "$folder/$name"
        start_measured "$folder" "${name%.wav}"
        starts+=("$start_ms")
        [ "$start_ms" -le "$start_bound" ] && break
        if [ "$try" -lt 3 ]; then
            thaw
            close_game
        fi
    done
    through_the_lights || finish
    if [ "$start_ms" -le "$start_bound" ]; then
        pass "the first frame after ${starts[*]} ms, ${controls[*]} ms with good files"
    else
        fail "the first frame only after ${starts[*]} ms, ${controls[*]} ms with good files"
    fi
    # The road at a third of the control's pace at least. A second in which
    # the rest of the machine took the game's share can come to any game; a
    # road that waits for the file is slow in every one. Until then the car
    # is left in the top lane, as in the control, which the lanes this C
    # library deals send no opponent to for over a thousand ticks (a crash's
    # pause would stop the game); then it goes to the crashes.
    local pace_floor=$(((control_pace + 2) / 3)) paces=()
    for try in 1 2 3; do
        race_pace || break
        paces+=("$pace")
        [ "$pace" -ge "$pace_floor" ] && break
    done
    if [ "${pace:-0}" -ge "$pace_floor" ]; then
        pass "the road keeps its pace: ${paces[*]} ticks a second, $control_pace with good files"
    else
        fail "only ${paces[*]} ticks a second, $control_pace with good files"
    fi
    to_the_crashes
}

# One whole game: the folder holds test tones but for NAME, which is the bad
# kind; EXPECTED_SOUNDS is what must be heard.
play_with_bad() {
    local name=$1 expected_sounds=$2
    local folder=$scratch/$name
    rm -rf "$folder"
    tones_in "$folder" "$name"
    if [ "$name" = song2.wav ]; then
        start_and_pace "$name" "$folder"
    else
        echo "== $kind under $name"
        make_bad "$kind" "$folder/$name"
        start_game "$folder" "${name%.wav}"
        look_at_pause 400 200 "$colour_red_light" "the first light"
        to_the_crashes
        through_the_lights || finish
        shown_at 450 100 "$colour_road" "the race"
    fi

    # Memory on the game-over screen, at the end of the whole game: after the
    # race has begun, only that screen has no road.
    if pause_showing 450 100 "$colour_background" "the game-over screen"; then
        local kib=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null)
        if [ "${kib:-0}" -gt 0 ] && [ "$kib" -lt $((300 * 1024)) ]; then
            pass "resident memory $((kib / 1024)) MiB"
        else
            fail "resident memory ${kib:-unknown} KiB"
        fi
        thaw
    fi
    xdotool mouseup $button
    ended
    expect_exit 0
    expect_sounds "${name%.wav}" "$expected_sounds" "$name"
    [ -e "$folder/$name" ] && chmod 644 "$folder/$name" 2>/dev/null
}

# What is started of music, crash, music, crash, music, game over, with one silent.
play_with_bad song2.wav CCG
play_with_bad car_crash.wav MMMG
play_with_bad gameover.wav MCMCM
finish
