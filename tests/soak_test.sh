#!/usr/bin/env bash
# Whole games back to back with random input, each checked: it ends by itself
# with status 0, its pauses last at least what they should (the lights 3 s,
# the game-over screen 5 s: a sleep never ends early, however busy the
# machine), and resident memory at the end of a game does not grow from game
# to game. How long the pauses really took is printed.
#
#   soak_test.sh GAME PROGRAMS [GAMES] [SEED]     (with DISPLAY set, e.g. by with-xvfb.sh;
#                                               defaults: 30 games, a random seed)
#
# The same seed gives the same input. A game that has not ended 10 minutes
# into its race is a failure, against a hang. Prints a line a game.
set -u
games=${3:-30}
seed=${4:-$$}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/harness/game_harness.sh" "$1" "$2" # $game, $programs
RANDOM=$seed
echo "seed $seed (give it again to replay the same input)"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Each game stops itself as each pause begins (stop_at_pauses): the test lets
# each go but the game-over screen's, where it reads the game's memory, so
# that however late it looks it never misses that screen.
stop_at_pauses=1

# steer_at_random: random steering and speed until the game-over screen (no
# road once the race has begun), for 10 minutes at the most; $over is when
# that screen was seen, and $road_seen the last look that saw the road. A
# pause that stopped the game (a crash interlude) is let go once looked at;
# the game-over screen's is left stopped, for its memory to be read.
steer_at_random() {
    local held= looked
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
        local now
        now=$(state)
        shot 2>/dev/null
        if same_colour "$(colour_at 450 100 2>/dev/null)" "$colour_background"; then
            over=$(now_ms)
            break
        fi
        # The game-over screen, if it comes, comes after this look.
        road_seen=$looked
        [ "$now" = T ] && thaw
    done
    [ -n "$held" ] && xdotool mouseup "$held"
}

rss_first=
rss_last=
for round in $(seq "$games"); do
    problems=()
    began=$(now_ms)
    launch "$(dirname "$game")" soak
    pause_showing 400 200 "$colour_red_light" "game $round's first light" >/dev/null ||
        problems+=("no start lights")
    lights=$(now_ms)
    through_the_lights >/dev/null || problems+=("no race")
    race=$(now_ms)
    win=$(xdotool search --name '^Trafvex$' | head -n 1)
    xdotool mousemove --window "$win" 450 200
    steer_at_random
    rss=0
    if [ -n "$over" ]; then
        rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    else
        problems+=("not over 10 minutes into the race")
    fi
    ended
    finished=$(now_ms)
    [ "$status" = 0 ] || problems+=("exit status $status")
    # The lights came after the start, and the race after the lights.
    [ $((race - began)) -ge 3000 ] || problems+=("the race came $((race - began)) ms after the start")
    # The screen came after the last look that saw the road: the end must be
    # at least 5 s after that look.
    [ -z "$over" ] || [ $((finished - road_seen)) -ge 4900 ] ||
        problems+=("the game ended $((finished - road_seen)) ms after the road was last seen")
    [ -z "$rss_first" ] && rss_first=$rss
    rss_last=$rss
    rm -f "$scratch/soak.raw"
    summary=$(printf 'game %d: %.1f s, status %s, lights %d ms, game over %d ms, resident %d MiB' \
        "$round" "$(awk -v t=$((finished - began)) 'BEGIN { print t / 1000 }')" "$status" \
        $((race - lights)) $((${over:+finished - over}+0)) $((rss / 1024)))
    if [ ${#problems[@]} -eq 0 ]; then pass "$summary"; else fail "$summary: ${problems[*]}"; fi
done
growth=$(((rss_last - rss_first) / 1024))
echo "resident memory at the end of the first game $((rss_first / 1024)) MiB, of the last $((rss_last / 1024)) MiB"
if [ "$games" -gt 1 ] && [ "$growth" -gt 8 ]; then
    fail "resident memory grew by $growth MiB"
fi
finish
