# The game's end: closed by the window manager's button or by itself, and its
# exit status. Part of game_harness.sh, which sources it.

# close_game: the window manager's close button, then the exit status in $status.
close_game() {
    "$screen_watcher" close "$win"
    ended
}

# ended [PID]: waits for the process (the game, by default) to end, two
# minutes at the most against a hang, then reaps it: its status in $status,
# "hung" if it had to be killed.
ended() {
    local target=${1:-$pid} i
    for ((i = 0; i < 1200; i++)); do
        kill -0 "$target" 2>/dev/null || break
        # A pause that stopped the game waits for nobody now.
        [ -n "$stop_at_pauses" ] && [ "$target" = "$pid" ] && [ "$(state)" = T ] && thaw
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

expect_exit() { expect_equal "exit status" "$status" "$1"; }
