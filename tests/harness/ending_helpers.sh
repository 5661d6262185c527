# shellcheck shell=bash
# Steps shared by the ending tests. Sourced after game_harness.sh.

folder=$(dirname "$game") # the build folder, where the game finds its sounds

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

# group_left: the processes of the game's process group, in $left.
group_left() {
    local stat line id
    left=()
    for stat in /proc/[0-9]*/stat; do
        read -r line 2>/dev/null <"$stat" || continue
        read -r _ _ id _ <<<"${line##*) }" # state, parent, group
        [ "$id" = "$group" ] && left+=("${stat//[^0-9]/}")
    done
}

# nothing_left: no process of the game's process group outlives it, the game
# included. A helper that ends with the game may take a moment to go (clang's
# sanitizers start a symbolizer at exit, to match the leak suppressions): what
# is left is waited for, 300 looks at the most (half a minute and more), as a
# process left behind stays.
nothing_left() {
    local i left
    for ((i = 0; i < 300; i++)); do
        group_left
        [ ${#left[@]} -eq 0 ] && break
        sleep 0.1
    done
    if [ ${#left[@]} -eq 0 ]; then
        pass "no process of the game's process group left"
    else
        fail "left running: $(ps -o pid=,comm= -p "$(IFS=,; echo "${left[*]}")" | tr '\n' ' ')"
        kill -KILL "${left[@]}" 2>/dev/null
    fi
}

# at_start "A B C": the dashes are where a new race has them, or up to three
# ticks on.
at_start() {
    local tick
    for tick in 0 1 2 3; do
        [ "$1" = "$(dashes_after $tick)" ] && return 0
    done
    return 1
}
