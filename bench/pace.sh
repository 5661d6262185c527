#!/usr/bin/env bash
# Ticks per second of the real game beside the bare toolkit loop (same window,
# same 10 ms re-armed timer, one quad), measured alternately in one run under
# a private Xvfb, from screenshots: the game's lane dashes scroll one pixel a
# tick, and the bare loop's bar grows one pixel a tick.
#
#   bench/pace.sh BUILD_DIR [ROUNDS] [SECONDS]    (defaults: 3 rounds of 4 s)
#
# Nothing is asserted: it prints each run, the medians and their ratio.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY_IS_PRIVATE:-}" ]; then
    DISPLAY_IS_PRIVATE=1 exec "$here/../tests/with-xvfb.sh" "$0" "$@"
fi
build=$(cd "$1" && pwd)
rounds=${2:-3}
seconds=${3:-4}
xtool=$build/tests/xtool
game=$build/trafvex
bare=$build/bench/bare_loop
shotfile=$(mktemp --suffix=.xwd)
trap 'rm -f "$shotfile"' EXIT

now() { date +%s.%N; }

# marker KIND [NEAR]: a number that grows or shrinks by one each tick. For the
# game, the left end of a dash in the first row: the third dash, or the one
# nearest NEAR (the columns are 300 or more apart, and wrap on their own).
marker() {
    xwd -root -silent >"$shotfile"
    if [ "$1" = game ]; then
        "$xtool" runs "$shotfile" row 127 255 255 0 | tr ' ' '\n' | cut -d- -f1 |
            awk -v near="${2:-}" '
                near == "" && NR == 3 { print; exit }
                near != "" { d = $1 - near; d = d < 0 ? -d : d; if (best == "" || d < bestd) { best = $1; bestd = d } }
                END { if (near != "") print best }'
    else # the right end of the bar
        "$xtool" runs "$shotfile" row 200 128 128 128 | cut -d' ' -f1 | cut -d- -f2
    fi
}

# measure KIND TITLE PROBE_X PROBE_Y COMMAND: prints ticks per second.
measure() {
    local kind=$1 title=$2 x=$3 y=$4 program=$5 pid
    (cd "$build" && SDL_AUDIODRIVER=dummy exec "$program") 2>/dev/null &
    pid=$!
    "$xtool" freeze "$title" "$x" "$y" 128 128 128 "$pid" || { kill -KILL "$pid"; return 1; }
    kill -CONT "$pid"
    sleep 1 # past start-up
    kill -STOP "$pid"
    sleep 0.05
    local first last begin end
    first=$(marker "$kind")
    begin=$(now)
    kill -CONT "$pid"
    sleep "$seconds"
    kill -STOP "$pid"
    end=$(now)
    sleep 0.05
    last=$(marker "$kind" $((first - 100 * seconds)))
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    local ticks=$((last - first))
    ticks=${ticks#-}
    awk -v t="$ticks" -v b="$begin" -v e="$end" 'BEGIN { printf "%.1f\n", t / (e - b) }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

game_rates=()
bare_rates=()
for round in $(seq "$rounds"); do
    g=$(measure game Trafvex 450 100 "$game")
    b=$(measure bare "Bare loop" 0 200 "$bare")
    echo "round $round: game $g ticks/s, bare loop $b ticks/s"
    game_rates+=("$g")
    bare_rates+=("$b")
done
g=$(printf '%s\n' "${game_rates[@]}" | median)
b=$(printf '%s\n' "${bare_rates[@]}" | median)
awk -v g="$g" -v b="$b" 'BEGIN { printf "median: game %.1f, bare loop %.1f ticks/s; ratio %.3f\n", g, b, g / b }'
