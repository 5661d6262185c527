# Shared steps for tests that run the real game under X, sourced by the test
# scripts with two arguments: the game's binary ($game) and the folder of the
# programs that drive and watch it ($tools: tests/tools, built).
#
# Positions are the scene's: the pixel (x, y) of the game's window, whose
# screenshots the tests read.

game=$1
tools=$2
. "$(dirname "${BASH_SOURCE[0]}")/lanes.sh"
# The game's facts, from the game itself (tests/tools/game_facts.cpp): the
# scene's size ($scene_width, $scene_height), the lanes' middle rows
# ($lane_middles), the lane dashes ($dash_length, $dash_ends), the colours as
# the screen shows them ($colour_road, $colour_headline, ...: the game's
# palette), the sounds' names ($music, $crash_sound, $game_over_sound).
. "$tools/game_facts.sh"
scratch=$(mktemp -d)
pid=
win=
failures=0
game_args=()  # options for the game's command line, for start_game
launch_env=() # for the next launch: variables to drop (-u NAME), then to set (NAME=VALUE)

cleanup_harness() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null
    fi
    if [ "$failures" -ne 0 ] && [ -n "${KEEP_SHOTS:-}" ]; then
        echo "screenshots kept in $scratch"
    else
        rm -rf "$scratch"
    fi
}
trap cleanup_harness EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

pass() { echo "ok: $*"; }

expect_equal() { # what actual expected
    if [ "$2" = "$3" ]; then pass "$1 is $3"; else fail "$1 is '$2', expected '$3'"; fi
}

screen_tool=$tools/screen_tool
sound_tool=$tools/sound_tool
# The tick probe preloaded into the game (tests/tools/tick_probe.cpp), and the
# file in which it keeps the count of the game started last; the sound probe
# beside it (tests/tools/sound_probe.cpp), where the game has the Linux
# back-end's mixer, logs what that mixer was told to play.
tick_probe=$tools/libtick_probe.so
sound_probe=$tools/libsound_probe.so
# The variable the game is given the probes in: LD_PRELOAD, unless GAME is a
# launcher that hands them on to the game itself and names in
# GAME_PRELOAD_VARIABLE the variable it takes them in (a launcher into a
# root of another architecture, whose own programs could not preload them).
preload_variable=${GAME_PRELOAD_VARIABLE:-LD_PRELOAD}
ticks_file=

# Every wait below is for a state of the game, as long as the game lives: a
# slow or busy machine only makes it longer. A game that neither gets there
# nor ends is stopped by the test's own time-out.

# shown_at X Y "R G B" WHAT: waits for the game's window to show the colour at
# that scene pixel; passes or fails WHAT.
shown_at() { seen_at wait "$@"; }

# stopped_at X Y "R G B" WHAT: the same, and stops the game (SIGSTOP) the
# moment the pixel shows the colour, between two frames or in a pause, so that
# the next screenshot shows that very frame, whole, before the next tick moves
# anything; thaw lets the game go on.
stopped_at() { seen_at "$stop_how" "$@"; }
# A game under Wine keeps its thread where it cannot be watched from here, so
# its tests set stop_how=freeze: stop it as soon as the colour shows.
stop_how=hold

seen_at() { # wait|hold|freeze X Y "R G B" WHAT
    local how=$1
    shift
    if "$screen_tool" "$how" Trafvex "$1" "$2" $3 "$pid"; then
        pass "$4 is on screen"
    else
        fail "$4 never showed"
        return 1
    fi
}

# state: the state letter of the game started last (T while it is stopped),
# nothing once it is gone.
state() { sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f1; }

# next_stop: waits until the game started last is stopped (T); fails if it
# ends first.
next_stop() {
    local now
    while now=$(state) && [ -n "$now" ] && [ "$now" != Z ]; do
        [ "$now" = T ] && return 0
        sleep 0.02
    done
    return 1
}

# stopped_before_first_tick WHAT: for a game launched with
# TRAFVEX_STOP_BEFORE_FIRST_TICK=1 (in $launch_env, or by stop_at_pauses),
# once its last pause is let go, waits until the tick probe has stopped it,
# its first race frame whole on screen and no tick run; fails if it ends
# first. However late this script looks, the game waits for it.
stopped_before_first_tick() {
    if next_stop; then pass "$1 is on screen"; else fail "$1 never showed" && return 1; fi
}

# With stop_at_pauses=1 the games started from then on stop themselves as each
# pause begins (a start light, a crash interlude, the game-over screen) and
# just before their first tick (see tests/tools/tick_probe.cpp), so that a
# test sees each of those screens whatever the machine's load. Each waits for
# the test: look_at_pause takes the pauses in turn, and the first race frame
# is stopped_before_first_tick's.
stop_at_pauses=

# pause_showing X Y "R G B" WHAT: waits for the next screen at a pause whose
# pixel (X, Y) shows the colour, and leaves the game stopped there, in a
# screenshot of its window ($win, found again at each pause: the game may be a
# new one); pauses that show something else there are let go. Fails if the
# game ends first.
pause_showing() {
    while next_stop; do
        win=$(xdotool search --name '^Trafvex$' 2>/dev/null | head -n 1)
        shot
        if same_colour "$(colour_at "$1" "$2")" "$3"; then
            pass "$4 is on screen"
            return 0
        fi
        thaw
    done
    fail "$4 never showed before the game ended"
    return 1
}

# look_at_pause X Y "R G B" WHAT: pause_showing, and the test ends there if it
# never shows; without stop_at_pauses (a game under Wine), look_when_stopped.
look_at_pause() {
    if [ -n "$stop_at_pauses" ]; then
        pause_showing "$@" || finish
    else
        look_when_stopped "$@"
    fi
}

# through_the_lights: with stop_at_pauses, a game at or before its first
# light let go through the lights and its first race frame, racing; fails if
# it ends first.
through_the_lights() {
    thaw
    pause_showing 480 200 "$colour_green_light" "the green lights" || return 1
    thaw
    stopped_before_first_tick "the first race frame" || return 1
    thaw
}

# ticks: how many ticks the game started last has run (see tick_probe.cpp).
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
# that tick's frame on screen (see tick_probe.cpp); fails if it ends first.
# run_ticks N: the same, N ticks on from a stopped game's count. However
# late this script looks, the game runs just those ticks.
run_to_tick() {
    echo "$1" >"$stop_file"
    kill -USR2 "$pid" 2>/dev/null && thaw
    next_stop || { fail "the game ended before its tick $1"; return 1; }
}
run_ticks() { run_to_tick $(($(ticks) + $1)); }

# game_env NAME: the game's environment for a launch named NAME, in
# $game_environment: its sound going to $scratch/NAME.raw through SDL's disk
# driver and what its mixer was told logged in $scratch/NAME.sounds, its ticks
# counted in $scratch/NAME.ticks (which ticks reads from now on), the tick it
# is to stop at asked for in $scratch/NAME.stop (run_to_tick).
game_env() {
    ticks_file=$scratch/$1.ticks
    stop_file=$scratch/$1.stop
    rm -f "$ticks_file" "$stop_file" "$scratch/$1.sounds"
    game_environment=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/$1.raw"
        TRAFVEX_SOUND_LOG="$scratch/$1.sounds" TRAFVEX_TICKS_FILE="$ticks_file"
        TRAFVEX_STOP_FILE="$stop_file"
        "$preload_variable=$tick_probe:$sound_probe"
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
# beside two busy loops and the tools that watch the window; in this session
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
start_game() {
    launch "$1" "$2" "${game_args[@]}"
    [ $# -gt 2 ] && stopped_at "$3" "$4" "$5" "$6"
    # Two minutes at the most, against a game that never opens its window.
    win=$(timeout 120 xdotool search --sync --onlyvisible --name '^Trafvex$' 2>/dev/null | head -n 1)
    if [ -z "$win" ]; then
        fail "no window appeared"
        cat "$scratch/$2.err"
        exit 1
    fi
}

# shot: a screenshot of the game's window, which colour_at and runs read.
shot() { xwd -id "$win" -silent >"$scratch/shot.xwd"; }

colour_at() { "$screen_tool" pixel "$scratch/shot.xwd" "$1" "$2"; } # x y

# Each channel within the probe table's tolerance of the expected value.
same_colour() { # "r g b" "r g b"
    local -a a=($1) b=($2)
    local i
    for i in 0 1 2; do
        local d=$((a[i] - b[i]))
        [ ${d#-} -le "$probe_tolerance" ] || return 1
    done
}

expect_colour() { # x y "r g b" what (in the last screenshot, or a new one)
    shot
    local seen
    seen=$(colour_at "$1" "$2")
    if same_colour "$seen" "$3"; then pass "$4"; else fail "$4: ($1, $2) is $seen, expected $3"; fi
}

thaw() { kill -CONT "$pid"; }

# look_when_stopped X Y "R G B" WHAT: stopped_at, then a screenshot of that
# whole frame; the test ends there if it never shows. Every screen is looked
# at with the game stopped, so that however slow the machine (or the test),
# the game cannot move on to the next screen meanwhile; thaw lets it go on.
look_when_stopped() { stopped_at "$@" || finish; shot; }

# close_game: the window manager's close button, then the exit status in $status.
close_game() {
    "$screen_tool" close "$win"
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

# wait_heard NAME WHAT: waits until the sound of the game started last, as
# $scratch/NAME.raw, has been loud; fails if the game ends first. (A game left
# to race ends by itself, at its game-over screen.)
wait_heard() {
    until [ "$("$sound_tool" peak "$scratch/$1.raw" 2>/dev/null || echo 0)" -gt 1000 ]; do
        if ! kill -0 "$pid" 2>/dev/null; then
            fail "$2 was not heard while the game ran"
            return 1
        fi
        sleep 0.1
    done
    pass "$2 was heard"
}

# wait_sound_bytes NAME BYTES: waits until SDL's disk driver has written that
# much of the game's sound (silence included), or the game has ended.
wait_sound_bytes() {
    while [ "$(stat -c %s "$scratch/$1.raw" 2>/dev/null || echo 0)" -lt "$2" ] &&
        kill -0 "$pid" 2>/dev/null; do
        sleep 0.1
    done
}

expect_silence() { # NAME
    local loudest
    loudest=$("$sound_tool" peak "$scratch/$1.raw" 2>/dev/null || echo 0)
    expect_equal "loudest sample" "$loudest" 0
}

finish() {
    if [ "$failures" -eq 0 ]; then
        echo "all passed"
        exit 0
    fi
    echo "$failures failed"
    exit 1
}

# stop_and_shot: stops the game between two frames and takes a screenshot of
# the frame it shows.
stop_and_shot() {
    "$screen_tool" hold Trafvex "$pid" || fail "the game was never seen between two frames"
    shot
}

runs() { "$screen_tool" runs "$scratch/shot.xwd" "$@"; } # row|column N "r g b"

# dash_starts: the left ends of the dashes in the probe table's dash row of
# the last shot, from the left.
dash_starts() { echo $(runs row "$probe_dash_row" $colour_lane_dash | tr " " "\n" | cut -d- -f1); }

# dashes_after TICKS: the left ends dash_starts finds after that many ticks of
# a race, from where the game's tick puts the columns of dashes ($dash_ends
# holds their right ends for each tick of one cycle).
dashes_after() {
    local right starts=()
    for right in ${dash_ends[$(($1 % ${#dash_ends[@]}))]}; do
        [ "$right" -gt 0 ] && [ $((right - dash_length)) -lt "$scene_width" ] &&
            starts+=($((right > dash_length ? right - dash_length : 0)))
    done
    echo $(printf '%s\n' "${starts[@]}" | sort -n)
}

# The test tones of distinct pitches that the tests put in place of the
# game's sounds: each file's letter as heard, its pitch (Hz) and its length (s).
# Each begins with a lead-in at a pitch that is none of theirs (lead_hz, for
# its first lead_seconds), by which a start is heard as a start where no log
# of the mixer's says where it is (under Wine), and a restart shows where no
# silence came before it.
tone_table=("$music M 440 60" "$crash_sound C 1000 0.5" "$game_over_sound G 1500 1.5")
lead_hz=2500
lead_seconds=0.12

# tones_in DIR [NAME]: the three test tones as the game's files in DIR, but
# for NAME.
tones_in() {
    local entry file letter hz seconds
    mkdir -p "$1"
    for entry in "${tone_table[@]}"; do
        read -r file letter hz seconds <<<"$entry"
        [ "$file" = "${2:-}" ] ||
            "$tools/test_sounds" --tone "$hz" "$seconds" "$1/$file" "$lead_hz" "$lead_seconds"
    done
}

# tones_heard RECORDING: the starts of the test tones in a raw recording, in
# order, one letter each (M the music, C the crash, G the game over), as the
# recording alone shows them.
tones_heard() {
    local entry file letter hz seconds wanted=()
    for entry in "${tone_table[@]}"; do
        read -r file letter hz seconds <<<"$entry"
        wanted+=("$letter=$hz")
    done
    "$sound_tool" starts "$1" "$lead_hz" "${wanted[@]}"
}

# expect_sounds NAME EXPECTED [SILENT]: for the game launched as NAME, ended,
# two verdicts, neither of which depends on when the game's threads got the
# CPU:
# - the sounds its mixer started (the sound probe's log), in order, one
#   letter each as in tones_heard, are EXPECTED: every sound the game asked
#   for and no other, whenever the worker and the mixer ran;
# - its recording sounds as the mixer was told, at the mixer's own frames:
#   from each start the tone from its lead-in, once, not looped, then
#   silence; from each stop, silence (sound_tool compare). A sound that the
#   next one stopped before the mixer put out a window of it is judged by the
#   log alone, and the file named SILENT, which holds only silence, is judged
#   silent wherever it is started.
expect_sounds() {
    local entry file letter hz seconds names=() sounds=() said
    for entry in "${tone_table[@]}"; do
        read -r file letter hz seconds <<<"$entry"
        if [ "$file" = "${3:-}" ]; then
            names+=("$file=_")
            sounds+=("$file=_:0:0")
        else
            names+=("$file=$letter")
            sounds+=("$file=$letter:$hz:$seconds")
        fi
    done
    expect_equal "the sounds started" \
        "$("$sound_tool" started "$scratch/$1.sounds" "${names[@]}")" "$2"
    if said=$("$sound_tool" compare "$scratch/$1.sounds" "$scratch/$1.raw" \
        "$lead_hz" "$lead_seconds" "${sounds[@]}"); then
        pass "the recording: $said"
    else
        fail "the recording is not what the mixer was told: $said"
        sed 's/^/  mixer: /' "$scratch/$1.sounds"
    fi
}

# deal_lanes [COMMAND...]: the lanes (read_lanes) as COMMAND prints them,
# by default tests/tools/rand_sequence 40, built with this machine's C
# library, the game's; then the steering (choose_lane).
deal_lanes() {
    [ $# -gt 0 ] || set -- "$tools/rand_sequence" 40
    if ! read_lanes "$@" 2>"$scratch/lanes.err"; then
        fail "the lane sequence could not be read: $(cat "$scratch/lanes.err")"
        finish
    fi
    choose_lane
}

# colour_in "R G B" ROW FROM TO: row ROW of the last shot shows that colour
# somewhere between FROM and TO.
colour_in() {
    local found
    for found in $(runs row "$2" $1); do
        [ "$found" = none ] && return 1
        local begin=${found%-*} end=${found#*-}
        [ "$end" -gt "$3" ] && [ "$begin" -lt "$4" ] && return 0
    done
    return 1
}
expect_text() { # "R G B" ROW FROM TO WHAT
    if colour_in "$1" "$2" "$3" "$4"; then pass "$5"; else fail "$5 not shown"; fi
}

# walk_a_game [COMMAND...]: the game started last (start_game), at its lights,
# played to its end by holding $button from the red light (deal_lanes), and
# each of its screens looked at with the game stopped: the lights one by one,
# the race with its status line, both crash interludes with the lives left,
# the game-over screen with the final score; then its exit status, 0.
# COMMAND, if given, runs while a race frame (with stop_at_pauses, the first)
# is stopped on screen.
#
# The headlines are looked for on their bottom rows, between the second lane
# and the dashes below it, where no opponent ever drives: the opponents are
# red too.
walk_a_game() {
    echo "== the start lights"
    look_at_pause 400 200 "$colour_red_light" "the red light"
    expect_colour 440 200 "$colour_background" "no yellow light yet"
    # Press now: the game takes the button after the lights, before its first tick.
    xdotool mousemove --window "$win" 450 200 mousedown "$button"
    thaw
    look_at_pause 440 200 "$colour_yellow_light" "the yellow light"
    expect_colour 400 200 "$colour_red_light" "the red light beside it"
    expect_colour 480 200 "$colour_background" "no green light yet"
    thaw
    look_at_pause 480 200 "$colour_green_light" "the green lights"
    expect_colour 400 200 "$colour_green_light" "the first light turned green"
    expect_colour 440 200 "$colour_green_light" "the second light turned green"
    thaw

    echo "== the race"
    if [ -n "$stop_at_pauses" ]; then
        stopped_before_first_tick "the road" || finish
        shot
    else
        look_when_stopped 450 100 "$colour_road" "the road"
    fi
    expect_text "$colour_label" 385 10 70 "\"Score: \""
    expect_text "$colour_headline" 385 100 140 "the score"
    expect_text "$colour_label" 385 200 245 "\"Lives: \""
    expect_text "$colour_headline" 385 250 265 "the lives"
    expect_text "$colour_label" 385 400 460 "\"Speed: \""
    expect_text "$colour_headline" 385 470 485 "the speed"
    [ $# -eq 0 ] || "$@"
    thaw

    local crash lives_shown=()
    for crash in 1 2; do
        echo "== crash interlude $crash"
        look_at_pause 401 198 "$colour_headline" "\"Learn to Drive!!\""
        expect_colour 450 100 "$colour_road" "the scene behind it"
        expect_text "$colour_headline" 192 401 525 "the whole headline"
        expect_text "$colour_label" 243 351 433 "\"Lives Left: \""
        expect_text "$colour_headline" 243 500 515 "the lives left"
        lives_shown+=("$(runs row 243 $colour_headline)")
        thaw
        # Until the message is gone, so that the next look is at the next interlude.
        shown_at 401 198 "$colour_road" "the race again" || finish
    done
    if [ "${lives_shown[0]}" != "${lives_shown[1]}" ]; then
        pass "the two interludes show different lives left"
    else
        fail "both interludes show the same lives left"
    fi

    echo "== game over"
    look_at_pause 405 199 "$colour_headline" "\"Game Over!!\""
    expect_colour 450 100 "$colour_background" "the scene gone"
    expect_text "$colour_headline" 192 401 503 "the whole headline"
    expect_text "$colour_label" 243 351 446 "\"Final Score: \""
    expect_text "$colour_headline" 243 500 520 "the final score"
    thaw
    xdotool mouseup "$button"
    ended
    expect_exit 0
}
