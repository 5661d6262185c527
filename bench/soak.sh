#!/usr/bin/env bash
# Plays whole games back to back with random input under a private Xvfb, and
# checks each: it ends by itself with status 0, its pauses last at least what
# they should (the lights 3 s, the game-over screen 5 s: a sleep never ends
# early, however busy the machine), and resident memory at the end of a game
# does not grow from game to game. How long the pauses really took is printed.
#
#   bench/soak.sh BUILD_DIR [GAMES] [SEED]     (defaults: 30 games, a random seed)
#
# The same seed gives the same input. Bounded against a hang: a game that has
# not ended after 10 minutes is a failure. Prints a line a game and a summary;
# exits non-zero on any failure.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY_IS_PRIVATE:-}" ]; then
    DISPLAY_IS_PRIVATE=1 exec "$here/../tools/with-xvfb.sh" "$0" "$@"
fi
build=$(cd "$1" && pwd)
games=${2:-30}
seed=${3:-$$}
RANDOM=$seed
echo "seed $seed (give it again to replay the same input)"
xtool=$build/tests/xtool
shotfile=$(mktemp --suffix=.xwd)
pid=
trap 'rm -f "$shotfile"; [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null' EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }
colour_at() { # scene x y: the colour in a fresh screenshot
    xwd -root -silent >"$shotfile" && "$xtool" pixel "$shotfile" $(($1 + 100)) $(($2 + 100))
}

failures=0
rss_first=
rss_last=
for game in $(seq "$games"); do
    problems=()
    began=$(now_ms)
    (cd "$build" && SDL_AUDIODRIVER=dummy exec ./trafvex) 2>/dev/null &
    pid=$!
    "$xtool" wait Trafvex 400 200 255 0 0 "$pid" || problems+=("no start lights")
    lights=$(now_ms)
    "$xtool" wait Trafvex 450 100 128 128 128 "$pid" || problems+=("no race")
    race=$(now_ms)
    win=$(xdotool search --name '^Trafvex$' | head -n 1)
    xdotool mousemove --window "$win" 450 200

    # Random steering and speed until the game-over screen (no road once the
    # race has begun), for 10 minutes at most.
    held=
    over=
    road_seen=$race
    while [ $(($(now_ms) - race)) -lt 600000 ] && kill -0 "$pid" 2>/dev/null; do
        case $((RANDOM % 6)) in
        0 | 1) [ -n "$held" ] && xdotool mouseup "$held"; held=3; xdotool mousedown 3 ;;
        2 | 3) [ -n "$held" ] && xdotool mouseup "$held"; held=1; xdotool mousedown 1 ;;
        4) [ -n "$held" ] && xdotool mouseup "$held"; held= ;;
        5) xdotool key $([ $((RANDOM % 3)) -eq 0 ] && echo Down || echo Up) ;;
        esac
        sleep "0.$((RANDOM % 5 + 1))"
        looked=$(now_ms)
        if [ "$(colour_at 450 100)" = "0 0 0" ]; then
            over=$(now_ms)
            break
        fi
        # The game-over screen, if it comes, comes after this look.
        road_seen=$looked
    done
    [ -n "$held" ] && xdotool mouseup "$held"
    rss=0
    if [ -n "$over" ]; then
        rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    else
        problems+=("not over after 10 minutes")
    fi
    status=
    for _ in $(seq 1200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        problems+=("still running two minutes after the game-over screen")
        kill -KILL "$pid"
    fi
    wait "$pid"
    status=$?
    pid=
    ended=$(now_ms)
    [ "$status" -eq 0 ] || problems+=("exit status $status")
    # The lights came after the start, and the race after the lights.
    [ $((race - began)) -ge 3000 ] || problems+=("the race came $((race - began)) ms after the start")
    # The screen came after the last look that saw the road: the end must be
    # at least 5 s after that look.
    [ -z "$over" ] || [ $((ended - road_seen)) -ge 4900 ] ||
        problems+=("the game ended $((ended - road_seen)) ms after the road was last seen")
    [ -z "$rss_first" ] && rss_first=$rss
    rss_last=$rss
    printf 'game %d: %.1f s, status %s, lights %d ms, game over %d ms, resident %d MiB%s\n' \
        "$game" "$(awk -v t=$((ended - began)) 'BEGIN { print t / 1000 }')" "$status" \
        $((race - lights)) $((${over:+ended - over}+0)) $((rss / 1024)) \
        "${problems[*]:+ — ${problems[*]}}"
    [ ${#problems[@]} -eq 0 ] || failures=$((failures + 1))
done
growth=$(((rss_last - rss_first) / 1024))
echo "resident memory at the end of the first game $((rss_first / 1024)) MiB, of the last $((rss_last / 1024)) MiB"
if [ "$games" -gt 1 ] && [ "$growth" -gt 8 ]; then
    echo "resident memory grew by $growth MiB"
    failures=$((failures + 1))
fi
echo "$((games - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
