# Starting the game: its environment (the hooks preloaded into it, its sound
# recorded, its ticks counted), its launch in a process group of its own, and
# its window found. Part of game_harness.sh, which sources it.

# The tick hook preloaded into the game (tests/preload/tick_hook.cpp), and the
# file in which it keeps the count of the game started last; the sound hook
# beside it (tests/preload/sound_hook.cpp), where the game has the Linux
# back-end's mixer, logs what that mixer was told to play.
tick_hook=$programs/libtick_hook.so
sound_hook=$programs/libsound_hook.so
# The variable the game is given the hooks in: LD_PRELOAD, unless GAME is a
# launcher that hands them on to the game itself and names in
# GAME_PRELOAD_VARIABLE the variable it takes them in (a launcher into a
# root of another architecture, whose own programs could not preload them).
preload_variable=${GAME_PRELOAD_VARIABLE:-LD_PRELOAD}
ticks_file=
# SDL's audio driver for the game: its disk driver, which records to a file,
# unless a test names another, or none (SDL's own choice).
audio_driver=disk

# game_env NAME: the game's environment for a launch named NAME, in
# $game_environment: its sound going to $scratch/NAME.raw through SDL's disk
# driver (or to $audio_driver), what its mixer was told logged in
# $scratch/NAME.sounds, its ticks counted in $scratch/NAME.ticks (which ticks
# reads from now on), the tick it is to stop at asked for in
# $scratch/NAME.stop (run_to_tick).
game_env() {
    ticks_file=$scratch/$1.ticks
    stop_file=$scratch/$1.stop
    rm -f "$ticks_file" "$stop_file" "$scratch/$1.sounds"
    game_environment=(${audio_driver:+SDL_AUDIODRIVER=$audio_driver})
    [ "$audio_driver" = disk ] && game_environment+=(SDL_DISKAUDIOFILE="$scratch/$1.raw")
    game_environment+=(TRAFVEX_SOUND_LOG="$scratch/$1.sounds" TRAFVEX_TICKS_FILE="$ticks_file"
        TRAFVEX_STOP_FILE="$stop_file"
        "$preload_variable=$tick_hook:$sound_hook"
        ${stop_at_pauses:+TRAFVEX_STOP_AT_PAUSES=1 TRAFVEX_STOP_BEFORE_FIRST_TICK=1})
}

# launch DIR NAME [OPTION...]: starts the game in DIR with the options and
# $launch_env, its errors in $scratch/NAME.err, as the leader of a process
# group of its own: anything it might leave running keeps that group id after
# the game itself is gone, for nothing_left. Its process id in $pid and $group.
#
# The group stays in this script's session. A session is also a scheduling
# group of the kernel's own (an autogroup), and a game in a session apart from
# a busy one was seen runnable yet unserved for seconds to minutes at a time
# beside two busy loops and the watchers of the window; in this session
# it is scheduled as one more of the test's threads, as the loops are.
launch() {
    local dir=$1 name=$2
    shift 2
    game_env "$name"
    (cd "$dir" && exec env "${launch_env[@]}" "${game_environment[@]}" \
        perl -e 'setpgrp(0, 0); exec {$ARGV[0]} @ARGV or die "$ARGV[0]: $!\n"' "$game" "$@") \
        2>"$scratch/$name.err" &
    pid=$!
    group=$pid
}

# start_game DIR NAME [X Y "R G B" WHAT]: launches the game with $game_args
# and waits for its window, in $win. With a pixel and a colour, it stops the
# game there (stopped_at).
#
# A test whose game starts another way names its own launcher in
# game_launcher, called as launch is and leaving the same ($pid, its errors
# in $scratch/NAME.err), and in on_window what to do once the window is found
# (the Windows test: it starts the game under Wine, and finds where the
# window's drawing area lies).
game_launcher=launch
on_window=:
start_game() {
    "$game_launcher" "$1" "$2" "${game_args[@]}"
    [ $# -gt 2 ] && stopped_at "$3" "$4" "$5" "$6"
    # Two minutes at the most, against a game that never opens its window.
    win=$(timeout 120 xdotool search --sync --onlyvisible --name '^Trafvex$' 2>/dev/null | head -n 1)
    if [ -z "$win" ]; then
        fail "no window appeared"
        cat "$scratch/$2.err"
        exit 1
    fi
    "$on_window"
}
