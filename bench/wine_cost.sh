#!/usr/bin/env bash
# The Windows build under Wine beside the native build: pace and CPU while
# racing, run alternately under one private Xvfb. An indication of what Wine
# costs on this machine, not of Windows.
#
#   bench/wine_cost.sh NATIVE_BUILD_DIR WINDOWS_BUILD_DIR [ROUNDS]
#   (the Windows build configured with cmake/mingw-w64-x86_64.cmake and
#   testing on, for its helpers; default 3 rounds)
#
# Per run, a whole game steered into the lane that sees three opponents
# first (from the lanes each build's C runtime deals): the stretch of racing
# between the first crash interlude and the second is a known number of
# ticks (each opponent that passes takes 181, one that hits the car 146), so
# its length on screen gives the ticks per second. The CPU time over the same
# stretch comes from /proc: the game's process, and under Wine also the Wine
# server, which does part of the work. Both play without a sound device (SDL
# finds no driver, ALSA no configuration), so that neither pays for mixing
# into nothing. Nothing is asserted; it prints a table.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY_IS_PRIVATE:-}" ]; then
    DISPLAY_IS_PRIVATE=1 exec "$here/../tests/wrappers/with-xvfb.sh" "$0" "$@"
fi
native=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
rounds=${3:-3}
screen_watcher=$windows/test_programs/screen_watcher
. "$windows/test_programs/game_facts.sh" # the colours waited for
scratch=$(mktemp -d)
prefix=$scratch/prefix
. "$here/../tests/harness/wine_env.sh"
server=
cleanup() {
    [ -n "$server" ] && "$wineserver" -k >/dev/null 2>&1
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
hz=$(getconf CLK_TCK)
. "$here/measure_steps.sh"
. "$here/../tests/harness/lanes.sh"

# The tests' prefix, but with a Wine server in the foreground of this script,
# whose CPU time can be read by its process id.
"$here/../tests/windows/wine_prefix.sh" make "$prefix" || exit 1
"$here/../tests/windows/wine_prefix.sh" stop "$prefix"
"$wineserver" -f -p >"$scratch/server.log" 2>&1 </dev/null &
server=$!

# steering KIND: "BUTTON TICKS": the button that holds the lane with three
# opponents first, and the ticks between the end of the first crash
# interlude and the second crash (the opponent that hit is replaced at once,
# before the interlude).
steering() {
    if [ "$1" = native ]; then
        read_lanes "$windows/test_programs/rand_sequence" 40
    else
        read_lanes "$wine" "$windows/tests/windows/rand_sequence.exe" 40 2>/dev/null
    fi || return 1
    choose_lane
    echo "$button" $(((hits[1] - hits[0] - 1) * 181 + 146))
}

# measure KIND: prints "ticks_per_s cpu_share".
measure() {
    local kind=$1 button ticks folder=$scratch/$1
    read -r button ticks < <(steering "$kind")
    mkdir -p "$folder"
    if [ "$kind" = native ]; then
        (cd "$native" && SDL_AUDIODRIVER=no_such_driver exec ./trafvex) >/dev/null 2>&1 &
    else
        cp "$windows/trafvex.exe" "$windows"/*.wav "$folder/"
        (cd "$folder" && ALSA_CONFIG_PATH=/dev/null exec "$wine" trafvex.exe) \
            >"$scratch/wine.out" 2>&1 </dev/null &
    fi
    local pid=$!
    "$screen_watcher" freeze Trafvex 400 200 $colour_red_light "$pid" || return 1 # the first light
    local win
    win=$(xdotool search --onlyvisible --name '^Trafvex$' | head -n 1)
    xdotool mousemove --window "$win" 450 200 mousedown "$button"
    kill -CONT "$pid"
    "$screen_watcher" wait Trafvex 450 100 $colour_road || return 1     # the road (the red light is gone)
    "$screen_watcher" wait Trafvex 401 198 $colour_headline || return 1 # the first interlude
    "$screen_watcher" wait Trafvex 401 198 $colour_road || return 1     # the race again
    local begin cpu_before server_before
    begin=$(now_ms)
    cpu_before=$(cpu_ticks "$pid")
    server_before=0
    [ "$kind" = wine ] && server_before=$(cpu_ticks "$server")
    "$screen_watcher" wait Trafvex 401 198 $colour_headline || return 1 # the second interlude
    local end cpu_after server_after=0
    end=$(now_ms)
    cpu_after=$(cpu_ticks "$pid")
    [ "$kind" = wine ] && server_after=$(cpu_ticks "$server")
    xdotool mouseup "$button"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    # The message shows a second after the crash; the game sleeps meanwhile.
    awk -v t="$ticks" -v ms=$((end - begin - 1000)) -v hz="$hz" \
        -v c=$((cpu_after - cpu_before + server_after - server_before)) \
        'BEGIN { printf "%.1f %.3f\n", t * 1000 / ms, (c / hz) / (ms / 1000) }'
}

: >"$scratch/native.runs"
: >"$scratch/wine.runs"
for round in $(seq "$rounds"); do
    n=$(measure native)
    w=$(measure wine)
    echo "round $round: native (ticks/s, CPU) $n; under Wine $w"
    echo "$n" >>"$scratch/native.runs"
    echo "$w" >>"$scratch/wine.runs"
done
awk -v nt="$(median_of 1 <"$scratch/native.runs")" -v wt="$(median_of 1 <"$scratch/wine.runs")" \
    -v nc="$(median_of 2 <"$scratch/native.runs")" -v wc="$(median_of 2 <"$scratch/wine.runs")" \
    -v n="$rounds" 'BEGIN {
    printf "\n| measure (median of %d alternating runs) | Windows build under Wine | native build | ratio |\n", n
    printf "|---|---|---|---|\n"
    printf "| ticks per second while racing | %.1f | %.1f | %.3f |\n", wt, nt, wt / nt
    printf "| CPU share while racing | %.3f | %.3f | %.2f |\n", wc, nc, wc / nc
}'
