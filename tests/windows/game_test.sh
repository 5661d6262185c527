#!/usr/bin/env bash
# The Windows build under Wine, played with real X input like the native
# game test: a whole game with the lights, the race, both interludes and the
# game-over screen, the sounds as winmm itself played them; the close button
# during the race; and whole games with a missing and with a malformed sound
# file under every name.
#
# Each whole game is the native test's walk (the harness's walk_a_game). The
# lanes come from the Windows C runtime's unseeded generator, which deals
# them in another order than glibc's: a helper built with the game prints the
# sequence, and the steering follows from it (deal_lanes).
#
# Wine's sound goes to ALSA, and an ALSA configuration of the test's own
# sends every opening of the device through the file plugin into a recording
# of its own; each sound the game starts is one opening.
#
#   game_test.sh TRAFVEX.EXE PROGRAMS RAND_SEQUENCE.EXE PREFIX ICON_SOURCE
#   (with DISPLAY set, e.g. by with-xvfb.sh; PREFIX made by wine_prefix.sh,
#   and left as it is; ICON_SOURCE the build's tools/icon_source, for the
#   window's icon)
set -u
exe=$1
rand_sequence=$3
made_prefix=$4
icon_source=$5
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../harness/game_harness.sh" "$1" "$2" # $game, $programs
stop_how=freeze

# The game runs in a copy of the prefix, with a Wine server of its own that
# knows this test's X display from its first window on. (Wine keeps one
# desktop per server: a console test of the shared prefix could make it
# first, without a display, and no window could open on it.) The copy is of
# hard links, so it takes no time: Wine replaces the registry files it
# saves, and writes no other file of a made prefix.
prefix=$(mktemp -d "$made_prefix.game.XXXXXX")
cp -al "$made_prefix/." "$prefix" 2>/dev/null || cp -a "$made_prefix/." "$prefix"
. "$here/../harness/wine_env.sh"
"$wineserver" -p >"$scratch/wineserver.log" 2>&1 </dev/null

# Stops the game (the harness), then the Wine server and what it still runs.
cleanup() {
    cleanup_harness
    "$wineserver" -k >/dev/null 2>&1
    "$wineserver" -w >/dev/null 2>&1
    rm -rf "$prefix"
}
trap cleanup EXIT

# launch_under_wine DIR NAME: the game started in DIR from its own copy of
# the program, as a player starts it from the unzipped folder, its sounds
# recorded into $scratch/NAME/: the harness's start_game starts it so, and
# then finds where its window's drawing area lies.
launch_under_wine() {
    local dir=$1 name=$2
    cp "$exe" "$dir/trafvex.exe"
    mkdir -p "$scratch/$name"
    cat >"$scratch/$name.asound" <<CONF
pcm.!default {
    type plug
    slave { pcm "recorded"; format S16_LE; rate 44100; channels 2 }
}
pcm.recorded {
    type file
    slave.pcm "null"
    file "|exec '$here/record_sound.sh' '$scratch/$name'"
    format "raw"
}
pcm.null { type null }
CONF
    (cd "$dir" && ALSA_CONFIG_PATH="$scratch/$name.asound" exec "$wine" trafvex.exe) \
        >"$scratch/$name.out" 2>"$scratch/$name.err" </dev/null &
    pid=$!
}
game_launcher=launch_under_wine
on_window=where_the_window_is

# On Windows freeglut puts the window's frame, not its drawing area, at the
# position the game asks for: the drawing area, the X window the screenshots
# are of, lies inside by the frame's width and the title bar's height,
# whatever they are on the machine. X says where it is.
where_the_window_is() { eval "$(xdotool getwindowgeometry --shell "$win")"; }

# openings NAME: how many times the run opened the sound device. Wine's winmm
# plays one sound at a time and opens the device once for each, whenever its
# threads get the CPU: a new sound waits until the one before has closed it.
openings() { ls "$scratch/$1" | grep -c '\.taken$'; }

# all_closed NAME: waits (the game having ended) until every recording of the
# run holds all it will; fails after a minute, against a hang.
all_closed() {
    local i tries count
    count=$(openings "$1")
    for ((i = 1; i <= count; i++)); do
        for ((tries = 0; tries < 600; tries++)); do
            [ -e "$scratch/$1/$i.closed" ] && break
            sleep 0.1
        done
        [ -e "$scratch/$1/$i.closed" ] || fail "recording $i of $1 was never closed"
    done
}

# told_seconds: the least of a recording by which the sound in it can always
# be told: its lead-in, then the 60 ms of its tone that make a start, with a
# window either side to spare.
told_seconds=$(awk -v l="$lead_seconds" 'BEGIN { print l + 0.1 }')

# heard NAME EXPECTED: the sounds of a run, by the device's openings, in their
# order, against EXPECTED (one letter per sound): as many openings as sounds,
# and each recording a beginning of its own sound, its one start heard. A
# sound that the next one (or the game's end) stopped before winmm's threads
# had written enough of it to be told is judged by its opening alone: it must
# hold no start of another sound. How far the writer got before a stop
# depends on when Wine's threads ran; which openings there are, and in what
# order, does not.
heard() {
    local name=$1 expected=$2 i letters bytes cut=0 problems=
    all_closed "$name"
    local count
    count=$(openings "$name")
    if [ "$count" -ne "${#expected}" ]; then
        fail "the sounds: $count openings of the device, expected ${#expected} ($expected)"
        return
    fi
    for ((i = 1; i <= count; i++)); do
        letters=$(tones_heard "$scratch/$name/$i.raw")
        bytes=$(stat -c %s "$scratch/$name/$i.raw")
        if [ "$letters" = "${expected:i-1:1}" ]; then
            continue
        elif awk -v b="$bytes" -v s="$told_seconds" 'BEGIN { exit !(b < s * 176400) }' &&
            { [ -z "$letters" ] || [ "$letters" = "?" ]; }; then
            cut=$((cut + 1))
        else
            problems+=" $i: '$letters' in $bytes bytes, expected ${expected:i-1:1};"
        fi
    done
    if [ -n "$problems" ]; then
        fail "the sounds in order ($expected), by opening:$problems"
    else
        pass "the sounds in order, one opening each: $expected ($cut stopped before they could be told)"
    fi
}
# The steering: the lane held and the button that holds it.
deal_lanes "$wine" "$rand_sequence" 40
echo "lanes dealt: ${lanes[*]:0:12}...; the car holds the $lane lane"

# The window itself, looked at while the first race frame is stopped: its
# size, its icon and its place.
the_window() {
    expect_equal "the window's size" "$WIDTH x $HEIGHT" "900 x 400"
    # The window's icon, as Wine hands it to X from the program's resources:
    # the 32-pixel picture of the icon the build drew (beside the program, in
    # icon/), the last of the pictures up to 32 pixels a side.
    local ours theirs
    ours=$("$icon_source" "$(dirname "$exe")/icon/trafvex.ico" 32 - | tr -d ' ' | tr , '\n' |
        tail -n $((2 + 32 * 32)) | paste -sd, | sed 's/,/, /g')
    theirs=$(xprop -id "$win" -f _NET_WM_ICON 32c _NET_WM_ICON | sed -n 's/^_NET_WM_ICON(CARDINAL) = //p' |
        cut -d, -f1-$((2 + 32 * 32)))
    if [ -n "$ours" ] && [ "$theirs" = "$ours" ]; then
        pass "the window's icon is the game's"
    else
        fail "the window's icon is not the game's 32-pixel picture: $(cut -c1-80 <<<"$theirs")"
    fi
    if [ "$X" -ge 100 ] && [ "$X" -lt 140 ] && [ "$Y" -ge 100 ] && [ "$Y" -lt 140 ]; then
        pass "the window's frame at (100, 100): its drawing area at ($X, $Y)"
    else
        fail "the window's drawing area is at ($X, $Y), not just inside a frame at (100, 100)"
    fi
}

echo "== a whole game"
folder=$scratch/game
tones_in "$folder"
start_game "$folder" game
walk_a_game the_window
heard game MCMCMG
# played_once N SECONDS WHAT: recording N holds the sound once, not looped:
# its one start (heard), and no more than once its length (with a third to
# spare for the device's own silence). A sound that ran to its end is all
# there, as quiet runs show; but how much of one a stop left depends on when
# Wine's threads ran, so a shorter recording is no failure here: that each
# sound is asked for in full, and when, is the frame and screens tests' part.
played_once() {
    local bytes
    if ! bytes=$(stat -c %s "$scratch/game/$1.raw" 2>/dev/null); then
        fail "$3: no recording $1"
    elif awk -v b="$bytes" -v s="$2" 'BEGIN { exit !(b < s * 1.5 * 176400) }'; then
        pass "$3 played once ($(awk -v b="$bytes" -v s="$2" 'BEGIN { printf "%d of its %d bytes", b, s * 176400 }'))"
    else
        fail "$3: $bytes bytes recorded, more than once its $2 s"
    fi
}
played_once 2 0.5 "the first crash sound"
played_once 4 0.5 "the second crash sound"
played_once 6 1.5 "the game-over sound"

echo "== the close button during the race"
start_game "$folder" close
shown_at 450 100 "$colour_road" "the road" || finish
"$screen_watcher" close "$win"
ended
expect_exit 0

for kind in missing malformed; do
    echo "== a $kind file under every sound's name"
    folder=$scratch/$kind
    mkdir -p "$folder"
    if [ "$kind" = malformed ]; then
        # A WAV file cut short inside its format chunk.
        "$programs/test_sounds" --tone 440 1 "$scratch/whole.wav"
        for name in "$music" "$crash_sound" "$game_over_sound"; do
            head -c 30 "$scratch/whole.wav" >"$folder/$name"
        done
    fi
    start_game "$folder" "$kind"
    walk_a_game
    heard "$kind" ""
done
finish
