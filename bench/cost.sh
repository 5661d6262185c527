#!/usr/bin/env bash
# What the game costs beside the bare toolkit loop (bench/bare_loop: the same
# scene-sized single-buffered window and 10 ms re-armed timer, one quad), run
# alternately under one private Xvfb on this machine's software renderer.
# Absolute figures do not hold on a shared machine; the ratios of medians do.
#
#   bench/cost.sh BUILD_DIR [ROUNDS] [SECONDS] [STALL_SECONDS]
#   (defaults: 3 rounds of 10 s of racing each, then 60 s watched for stalls)
#
# Per run: start-up (exec to first frame on screen), ticks per second while
# racing (counted inside each program by the build's
# tests/host/libtick_hook.so, preloaded into both), CPU share while racing
# (from /proc), and resident memory. Then games
# left alone back to back, whose preloaded counter notes every gap between
# ticks longer than 30 ms: over STALL_SECONDS of racing, any gap other than
# the game's own pauses (2 s crash interludes; the lights and game-over screen
# fall outside racing) is a stall. Nothing is asserted; it prints a table.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY_IS_PRIVATE:-}" ]; then
    DISPLAY_IS_PRIVATE=1 exec "$here/../tests/wrappers/with-xvfb.sh" "$0" "$@"
fi
build=$(cd "$1" && pwd)
rounds=${2:-3}
seconds=${3:-10}
stall_ticks=$((${4:-60} * 100))
screen_watcher=$build/tests/host/screen_watcher
. "$build/tests/host/game_facts.sh" # the colours waited for
tickfile=$(mktemp)
gapfile=$(mktemp)
trap 'rm -f "$tickfile" "$gapfile"' EXIT
hz=$(getconf CLK_TCK)

. "$here/measure_steps.sh"

# run KIND FILE: starts the game or the bare loop in the background, with the
# tick counter preloaded to report to FILE; sets pid.
run() {
    if [ "$1" = game ]; then
        (cd "$build" && SDL_AUDIODRIVER=dummy TRAFVEX_TICK_GAPS_FILE="$2" \
            LD_PRELOAD="$build/tests/host/libtick_hook.so" exec ./trafvex) 2>/dev/null &
    else
        TRAFVEX_TICK_GAPS_FILE="$2" LD_PRELOAD="$build/tests/host/libtick_hook.so" \
            "$build/bench/bare_loop" 2>/dev/null &
    fi
    pid=$!
}

# measure KIND: prints "startup_ms ticks_per_s cpu_share resident_mib".
measure() {
    local kind=$1 began startup
    rm -f "$tickfile"
    began=$(now_ms)
    run "$kind" "$tickfile"
    if [ "$kind" = game ]; then
        "$screen_watcher" wait Trafvex 400 200 $colour_red_light || return 1 # the first light
        startup=$(($(now_ms) - began))
        "$screen_watcher" wait Trafvex 450 100 $colour_road || return 1 # the race
    else
        "$screen_watcher" wait "Bare loop" 0 200 $colour_road || return 1
        startup=$(($(now_ms) - began))
    fi
    sleep 1
    # The ticks are counted inside the program between two marks (SIGUSR1);
    # the CPU time is read from /proc at the same moments.
    local cpu_before begin
    kill -USR1 "$pid"
    cpu_before=$(cpu_ticks "$pid")
    begin=$(now_ms)
    sleep "$seconds"
    kill -USR1 "$pid"
    local end cpu_after rss
    cpu_after=$(cpu_ticks "$pid")
    end=$(now_ms)
    rss=$(resident_kib "$pid")
    sleep 0.1 # a tick to take the mark
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null
    awk -v s="$startup" -v c=$((cpu_after - cpu_before)) -v hz="$hz" \
        -v ms=$((end - begin)) -v r="$rss" '
        $1 == "mark" { n++; t[n] = $2; at[n] = $3 }
        END { printf "%d %.1f %.3f %.1f\n", s, (t[2] - t[1]) * 1000 / (at[2] - at[1]),
                     c / hz / (ms / 1000), r / 1024 }' "$tickfile"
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

# Stalls: games left alone until STALL_SECONDS of racing have passed.
stall_max=0
stall_count=0
ticks_total=0
while [ "$ticks_total" -lt "$stall_ticks" ]; do
    run game "$gapfile"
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
    -v sc="$stall_count" -v sm="$stall_max" -v n="$rounds" -v ss=$((stall_ticks / 100)) 'BEGIN {
    printf "\n| measure (median of %d alternating runs) | game | bare loop | ratio | goal |\n", n
    printf "|---|---|---|---|---|\n"
    printf "| ticks per second while racing | %.1f | %.1f | %.3f | >= 0.99 |\n", gt, bt, gt / bt
    printf "| CPU share while racing | %.3f | %.3f | %.2f | <= 2.2 |\n", gc, bc, gc / bc
    printf "| resident memory, MiB | %.1f | %.1f | %+.1f MiB | <= +20 MiB |\n", gm, bm, gm - bm
    printf "| exec to first frame, ms | %d | %d | %.2f | <= 1.2 |\n", gs, bs, gs / bs
    printf "| gaps between ticks over 30 ms in %d s of racing, besides the pauses | %d (longest %.0f ms) | | | 0 |\n", ss, sc, sm
}'
rm -f "$gapfile.game" "$gapfile.bare"
