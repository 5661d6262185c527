#!/usr/bin/env bash
# The browser game in each of the three engines beside the native build: pace
# and CPU while racing, run in turn on this machine, and the size of the page
# as a host would serve it. The native game, Firefox and MiniBrowser draw to
# one private Xvfb; Chromium runs headless. All of them draw in software
# (Mesa's llvmpipe natively and in Firefox, SwiftShader in Chromium,
# WebKitGTK's compositor on the CPU): an indication of what each browser
# costs on a machine without a GPU, not of a browser on a desktop.
#
#   bench/web_cost.sh NATIVE_BUILD_DIR WEB_BUILD_DIR [ROUNDS]
#   (the native build with its tests, for the build's tests/host/libtick_hook.so; the web
#   build with its tests, its page in site/ and the browsers it found in its
#   CMakeCache.txt; default 3 rounds)
#
# A round runs each of these once, a whole game each, left alone with the car
# in its first lane: the native game, Chromium, Firefox, MiniBrowser, and
# MiniBrowser again with WEBKIT_DISABLE_COMPOSITING_MODE=1. The browsers are
# launched and the site served as the browser tests do it
# (tests/web/drivers/, the parts the tests share with the benchmarks), and
# the game is started by a click on its button. Its ticks are counted inside it (natively by the
# preloaded the build's tests/host/libtick_hook.so, in the page by the toolkit's own
# counter, sampled with the page's clock), and the stretches of racing are
# where the count moves: a count that stands still for half a second or more
# is a pause (the lights, a crash, the end). Over those stretches, less a
# quarter of a second at each end, come the ticks per second and the CPU
# time from /proc: of the game's process natively, of every process under
# the browser's launch (by kind too: Chromium's renderer and GPU process,
# Firefox's parent and its content processes, "tab", MiniBrowser and
# WebKitGTK's web and network processes), and of the X server apart; as a
# share of one core and as CPU time a tick: on a busy machine the page loses pace with the CPU it
# cannot get, so the time a tick holds better. Sound goes nowhere: SDL's
# dummy driver, a muted Chromium, Firefox's mock audio device. Nothing is
# asserted; it prints the conditions, each run and one table.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 2 ]; then
    sed -n '/^#   bench/,/rounds)$/p' "$0" | sed 's/^# *//' >&2
    exit 2
fi
if [ -z "${DISPLAY_IS_PRIVATE:-}" ]; then
    DISPLAY_IS_PRIVATE=1 exec "$here/../tests/wrappers/with-xvfb.sh" "$0" "$@"
fi
native=$(cd "$1" && pwd)
web=$(cd "$2" && pwd)
rounds=${3:-3}
for needed in "$native/trafvex" "$native/tests/host/libtick_hook.so" "$web/site/index.html"; do
    if [ ! -e "$needed" ]; then
        echo "web_cost: no $needed" >&2
        exit 2
    fi
done
exec node "$here/web_cost.mjs" "$native" "$web" "$rounds"
