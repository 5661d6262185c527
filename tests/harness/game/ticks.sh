# The game's own time: the ticks it has run, as the tick hook counts them,
# and runs to a tick. Part of game_harness.sh, which sources it.

# ticks: how many ticks the game started last has run (see tick_hook.cpp).
ticks() {
    local count copy
    while read -r count copy 2>/dev/null <"$ticks_file" && [ "$count" != "$copy" ]; do :; done
    echo $((${count:-0} + 0))
}

# wait_ticks N: waits until the game has run N ticks; fails if it ends first.
wait_ticks() {
    while [ "$(ticks)" -lt "$1" ]; do
        if ! kill -0 "$pid" 2>/dev/null; then
            fail "the game ended before its tick $1"
            return 1
        fi
        sleep 0.02
    done
}

# after_ticks N: waits until the game has run N ticks more than now.
after_ticks() { wait_ticks $(($(ticks) + $1)); }

# run_to_tick T: lets the game go on (stopped, or not) until it has run T
# ticks, and waits until it has stopped itself there, before its next tick,
# that tick's frame on screen (see tick_hook.cpp); fails if it ends first.
# run_ticks N: the same, N ticks on from a stopped game's count. However
# late this script looks, the game runs just those ticks.
run_to_tick() {
    echo "$1" >"$stop_file"
    kill -USR2 "$pid" 2>/dev/null && thaw
    next_stop || { fail "the game ended before its tick $1"; return 1; }
}
run_ticks() { run_to_tick $(($(ticks) + $1)); }
