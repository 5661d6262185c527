#!/usr/bin/env bash
# Takes the README's screenshots of the real game under a private Xvfb: the
# race, and the first crash interlude (the right mouse button, pressed 0.6 s
# into the race and held, steers the car down into the first opponent's way).
#
#   tools/screenshots.sh [BUILD_DIR]     (default build/test; needs ImageMagick)
#
# Writes screenshots/race.png and screenshots/crash.png.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${SCREENSHOTS_DISPLAY_READY:-}" ]; then
    SCREENSHOTS_DISPLAY_READY=1 exec "$top/tests/wrappers/with-xvfb.sh" "$0" "$@"
fi
build=$(cd "${1:-$top/build/test}" && pwd)
screen_watcher=$build/tests/host/screen_watcher
. "$build/tests/host/game_facts.sh" # the colours waited for
convert=$(command -v convert-im6.q16 || command -v magick || command -v convert)
mkdir -p "$top/screenshots"

(cd "$build" && SDL_AUDIODRIVER=dummy exec ./trafvex) &
game=$!
trap 'kill "$game" 2>/dev/null || true' EXIT

# save NAME: the game's window as screenshots/NAME.png.
save() {
    xwd -id "$window" -silent | "$convert" xwd:- "$top/screenshots/$1.png"
    echo "wrote screenshots/$1.png"
}

"$screen_watcher" wait Trafvex 400 200 $colour_red_light # the first start light
window=$(xdotool search --name '^Trafvex$' | head -n 1)
xdotool mousemove --window "$window" 450 200
"$screen_watcher" wait Trafvex 450 100 $colour_road # the race
sleep 0.6 # the first opponent well on its way, the car on its way down
xdotool mousedown 3
save race
"$screen_watcher" wait Trafvex 401 198 $colour_headline # "Learn to Drive!!"
sleep 0.2
save crash
xdotool mouseup 3
