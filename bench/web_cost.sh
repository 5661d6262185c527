#!/usr/bin/env bash
# The browser game beside the native build: pace and CPU while racing, run
# alternately on this machine (the native game under one private Xvfb, the
# page in headless Chromium drawing WebGL with SwiftShader), and the size of
# the page as a host would serve it. An indication of what the browser costs
# here, on a machine without a GPU, not of a browser on a desktop.
#
#   bench/web_cost.sh NATIVE_BUILD_DIR WEB_BUILD_DIR [ROUNDS]
#   (the native build with its tests, for tests/tools/libtick_probe.so; the web
#   build made with emcmake, its page in site/; default 3 rounds)
#
# Each run is a whole game left alone, the car in its first lane. Its ticks
# are counted inside it (natively by the preloaded tests/tools/libtick_probe.so, in
# the page by the toolkit's own counter, sampled with the page's clock), and
# the stretches of racing are where the count moves: a count that stands still
# for half a second or more is a pause (the lights, a crash, the end). Over
# those stretches, less a quarter of a second at each end, come the ticks per
# second and the CPU time from /proc: of the game's process natively (the X
# server's given beside it), of every process of the browser launched for the
# page (the renderer and the GPU process also by themselves), as a share of
# one core and as CPU time a tick: on a busy machine the page loses pace with
# the CPU it cannot get, so the time a tick holds better. Sound goes
# nowhere in both: SDL's dummy driver, a muted browser. The work is done by
# bench/web_cost.mjs, on the puppeteer-core that tests/web pins. Nothing is
# asserted; it prints the conditions and tables.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 2 ]; then
    sed -n '/^#   bench/,/rounds)$/p' "$0" | sed 's/^# *//' >&2
    exit 2
fi
if [ -z "${DISPLAY_IS_PRIVATE:-}" ]; then
    DISPLAY_IS_PRIVATE=1 exec "$here/../tools/with-xvfb.sh" "$0" "$@"
fi
native=$(cd "$1" && pwd)
web=$(cd "$2" && pwd)
rounds=${3:-3}
for needed in "$native/trafvex" "$native/tests/tools/libtick_probe.so" "$web/site/index.html"; do
    if [ ! -e "$needed" ]; then
        echo "web_cost: no $needed" >&2
        exit 2
    fi
done
exec node "$here/web_cost.mjs" "$native" "$web/site" "$rounds"
