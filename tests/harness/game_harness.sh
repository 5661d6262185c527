# Shared steps for tests that run the real game under X, sourced by the test
# scripts with two arguments: the game's binary ($game) and the folder of the
# programs that drive and watch it ($programs: the build's tests/host).
#
# Positions are the scene's: the pixel (x, y) of the game's window, whose
# screenshots the tests read.

game=$1
programs=$2
. "$(dirname "${BASH_SOURCE[0]}")/lanes.sh"
# The game's facts, from the game itself (tests/facts/game_facts.cpp): the
# scene's size ($scene_width, $scene_height), the lanes' middle rows
# ($lane_middles), the lane dashes ($dash_length, $dash_ends), the colours as
# the screen shows them ($colour_road, $colour_headline, ...: the game's
# palette), the sounds' names ($music, $crash_sound, $game_over_sound).
. "$programs/game_facts.sh"
screen_watcher=$programs/screen_watcher
sound_watcher=$programs/sound_watcher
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

finish() {
    if [ "$failures" -eq 0 ]; then
        echo "all passed"
        exit 0
    fi
    echo "$failures failed"
    exit 1
}

# The steps, each part of one job (tests/harness/game/).
. "$(dirname "${BASH_SOURCE[0]}")/game/start.sh"
. "$(dirname "${BASH_SOURCE[0]}")/game/screen.sh"
. "$(dirname "${BASH_SOURCE[0]}")/game/pauses.sh"
. "$(dirname "${BASH_SOURCE[0]}")/game/ticks.sh"
. "$(dirname "${BASH_SOURCE[0]}")/game/end.sh"
. "$(dirname "${BASH_SOURCE[0]}")/game/sounds.sh"
. "$(dirname "${BASH_SOURCE[0]}")/game/walk.sh"
