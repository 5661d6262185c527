#!/usr/bin/env bash
# What the game costs beside the bare toolkit loop (bench/bare_loop: the same
# 900 x 400 single-buffered window and 10 ms re-armed timer, one quad), run
# alternately under one private Xvfb on this machine's software renderer.
# Absolute figures do not hold on a shared machine; the ratios of medians do.
#
#   bench/cost.sh BUILD_DIR [ROUNDS] [SECONDS]   (defaults: 3 rounds, 10 s of racing each)
#
# Per run: start-up (exec to first frame on screen), ticks per second while
# racing (counted from screenshots: the game's dashes move one pixel a tick,
# the bare loop's bar grows one), CPU share while racing (from /proc), and
# resident memory. Then one long run of the game with bench/libtick_gaps.so
# preloaded, which notes every gap between ticks longer than 30 ms: over 60 s
# of racing (games back to back, left alone), any gap other than the game's
# own pauses (2 s crash interludes; the lights and game-over screen fall
# outside racing) is a stall. Nothing is asserted; it prints a table.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY_IS_PRIVATE:-}" ]; then
    DISPLAY_IS_PRIVATE=1 exec "$here/../tests/with-xvfb.sh" "$0" "$@"
fi
build=$(cd "$1" && pwd)
rounds=${2:-3}
seconds=${3:-10}
xtool=$build/tests/xtool
shotfile=$(mktemp --suffix=.xwd)
gapfile=$(mktemp)
trap 'rm -f "$shotfile" "$gapfile"' EXIT
hz=$(getconf CLK_TCK)

now_ms() { echo $(($(date +%s%N) / 1000000)); }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
resident_kib() { awk '/VmRSS/ { print $2 }' "/proc/$1/status"; }

# marker KIND [NEAR]: a number that moves by one each tick. For the game, the
# left end of a dash in the first row: the third, or the one nearest NEAR (the
# columns are 300 or more apart and wrap on their own). For the bare loop, the
# right end of its bar.
marker() {
    xwd -root -silent >"$shotfile"
    if [ "$1" = game ]; then
        "$xtool" runs "$shotfile" row 127 255 255 0 | tr ' ' '\n' | cut -d- -f1 |
            awk -v near="${2:-}" '
                near == "" && NR == 3 { print; exit }
                near != "" { d = $1 - near; d = d < 0 ? -d : d
                             if (best == "" || d < bestd) { best = $1; bestd = d } }
                END { if (near != "") print best }'
    else
        "$xtool" runs "$shotfile" row 200 128 128 128 | cut -d' ' -f1 | cut -d- -f2
    fi
}

# measure KIND: prints "startup_ms ticks_per_s cpu_share resident_mib".
measure() {
    local kind=$1 pid began startup
    began=$(now_ms)
    if [ "$kind" = game ]; then
        (cd "$build" && SDL_AUDIODRIVER=dummy exec ./trafvex) 2>/dev/null &
        pid=$!
        "$xtool" wait Trafvex 400 200 255 0 0 || return 1 # the first light
        startup=$(($(now_ms) - began))
        "$xtool" wait Trafvex 450 100 128 128 128 || return 1 # the race
    else
        "$build/bench/bare_loop" 2>/dev/null &
        pid=$!
        "$xtool" wait "Bare loop" 0 200 128 128 128 || return 1
        startup=$(($(now_ms) - began))
    fi
    sleep 1
    kill -STOP "$pid"
    sleep 0.05
    local first cpu_before begin
    first=$(marker "$kind")
    cpu_before=$(cpu_ticks "$pid")
    begin=$(now_ms)
    kill -CONT "$pid"
    sleep "$seconds"
    kill -STOP "$pid"
    local end cpu_after last rss
    end=$(now_ms)
    cpu_after=$(cpu_ticks "$pid")
    rss=$(resident_kib "$pid")
    sleep 0.05
    local expected=$((first + 100 * seconds))
    [ "$kind" = game ] && expected=$((first - 100 * seconds))
    last=$(marker "$kind" "$expected")
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    local ticks=$((last - first))
    awk -v s="$startup" -v t="${ticks#-}" -v c=$((cpu_after - cpu_before)) -v hz="$hz" \
        -v ms=$((end - begin)) -v r="$rss" \
        'BEGIN { printf "%d %.1f %.3f %.1f\n", s, t * 1000 / ms, c / hz / (ms / 1000), r / 1024 }'
}

median_of() { # column: the median of that column of the lines on stdin
    awk -v k="$1" '{ print $k }' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

game_runs=()
bare_runs=()
for round in $(seq "$rounds"); do
    g=$(measure game)
    b=$(measure bare)
    echo "round $round: game (start-up ms, ticks/s, CPU, MiB) $g; bare loop $b"
    game_runs+=("$g")
    bare_runs+=("$b")
done

# Stalls: games left alone until 60 s of racing have passed.
stall_max=0
stall_count=0
ticks_total=0
while [ "$ticks_total" -lt 6000 ]; do
    (cd "$build" && SDL_AUDIODRIVER=dummy TICK_GAPS_FILE="$gapfile" \
        LD_PRELOAD="$build/bench/libtick_gaps.so" exec ./trafvex) 2>/dev/null &
    pid=$!
    wait "$pid" # the game ends by itself, about 45 s later
    ticks=$(awk '/^ticks/ { print $2 }' "$gapfile")
    ticks_total=$((ticks_total + ${ticks:-6000}))
    # The first gap is from the first arming to the first tick, across the
    # start lights; crash interludes are 2 s.
    read -r count max < <(awk 'NR > 2 && !($1 >= 1990 && $1 <= 2300) { n++; if ($1 > m) m = $1 }
                                END { print n + 0, m + 0 }' "$gapfile")
    stall_count=$((stall_count + count))
    stall_max=$(awk -v a="$stall_max" -v b="$max" 'BEGIN { print (b > a ? b : a) }')
    echo "a game left alone: $ticks ticks; gaps over 30 ms besides its pauses: $count, longest $max ms"
done

printf '%s\n' "${game_runs[@]}" >"$gapfile.game"
printf '%s\n' "${bare_runs[@]}" >"$gapfile.bare"
awk -v gs="$(median_of 1 <"$gapfile.game")" -v bs="$(median_of 1 <"$gapfile.bare")" \
    -v gt="$(median_of 2 <"$gapfile.game")" -v bt="$(median_of 2 <"$gapfile.bare")" \
    -v gc="$(median_of 3 <"$gapfile.game")" -v bc="$(median_of 3 <"$gapfile.bare")" \
    -v gm="$(median_of 4 <"$gapfile.game")" -v bm="$(median_of 4 <"$gapfile.bare")" \
    -v sc="$stall_count" -v sm="$stall_max" -v n="$rounds" 'BEGIN {
    printf "\n| measure (median of %d alternating runs) | game | bare loop | ratio | goal |\n", n
    printf "|---|---|---|---|---|\n"
    printf "| ticks per second while racing | %.1f | %.1f | %.3f | >= 0.99 |\n", gt, bt, gt / bt
    printf "| CPU share while racing | %.3f | %.3f | %.2f | <= 2.0 |\n", gc, bc, gc / bc
    printf "| resident memory, MiB | %.1f | %.1f | %+.1f MiB | <= +20 MiB |\n", gm, bm, gm - bm
    printf "| exec to first frame, ms | %d | %d | %.2f | <= 1.2 |\n", gs, bs, gs / bs
    printf "| gaps between ticks over 30 ms in 60 s of racing, besides the pauses | %d (longest %.0f ms) | | | 0 |\n", sc, sm
}'
rm -f "$gapfile.game" "$gapfile.bare"
