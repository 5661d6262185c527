# shellcheck shell=bash
# Steps shared by the ending tests. Sourced after game_harness.sh, with $game
# and $xtool set.

black="0 0 0"
green="0 255 0"
folder=$(dirname "$game") # the build folder, where the game finds its sounds
launch_env=()             # variables to set (NAME=VALUE) or drop (-u NAME) for the next launch

# launch [OPTION...]: starts the game from the build folder, its sound going to
# SDL's disk driver and its ticks counted, in a session of its own: anything
# it might leave running keeps that session id after the game itself is gone,
# for nothing_left.
launch() {
    ticks_file=$scratch/game.ticks
    rm -f "$ticks_file"
    (cd "$folder" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/sound.raw" \
        TRAFVEX_TICKS_FILE="$ticks_file" LD_PRELOAD="$tick_count" \
        exec env "${launch_env[@]}" setsid "$game" "$@") 2>"$scratch/game.err" &
    pid=$!
    session=$pid
}

# game_window: the game's window id, viewable or not, in $win (two minutes at
# the most, against a game that never opens it).
game_window() {
    local i
    for i in $(seq 1200); do
        win=$(xdotool search --name '^Trafvex$' 2>/dev/null | head -n 1)
        [ -n "$win" ] && return 0
        sleep 0.1
    done
    fail "no window appeared"
    return 1
}

# ended [PID]: waits for the process (the game, by default) to end, two
# minutes at the most against a hang, then reaps it: its status in $status,
# "hung" if it had to be killed.
ended() {
    local target=${1:-$pid} i
    for ((i = 0; i < 1200; i++)); do
        kill -0 "$target" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$target" 2>/dev/null; then
        fail "still running two minutes later"
        kill -KILL "$target"
        wait "$target" 2>/dev/null
        status=hung
    else
        wait "$target"
        status=$?
    fi
    [ "$target" = "$pid" ] && pid=
}

# ended_by_tick N [PID]: ended, and the game ran no tick after its tick N:
# the game's own time tells "at once", whatever the machine's load.
ended_by_tick() {
    ended "${2:-}"
    local last
    last=$(ticks)
    if [ "$last" -le "$1" ]; then
        pass "ended by its tick $1 (after $last)"
    else
        fail "ran on to its tick $last, expected to end by tick $1"
    fi
}

# nothing_left: no process of the game's session remains, the game included.
nothing_left() {
    local stat line sid left=()
    for stat in /proc/[0-9]*/stat; do
        read -r line 2>/dev/null <"$stat" || continue
        read -r _ _ _ sid _ <<<"${line##*) }" # state, parent, group, session
        [ "$sid" = "$session" ] && left+=("${stat//[^0-9]/}")
    done
    if [ ${#left[@]} -eq 0 ]; then
        pass "no process of the game's session left"
    else
        fail "left running: ${left[*]}"
        kill -KILL "${left[@]}" 2>/dev/null
    fi
}

# dash_starts: the left ends of the dashes in the first row of the last shot.
dash_starts() { echo $(runs row 127 $yellow | tr " " "\n" | cut -d- -f1); }

# at_start "A B C": the three dash columns are within 3 pixels of where a new
# race has them (240, 540, 840).
at_start() {
    local a b c
    read -r a b c <<<"$1"
    [ -n "${c:-}" ] && [ $((240 - a)) -ge 0 ] && [ $((240 - a)) -le 3 ] &&
        [ $((540 - b)) -eq $((240 - a)) ] && [ $((840 - c)) -eq $((240 - a)) ]
}
