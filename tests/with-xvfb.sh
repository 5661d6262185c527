#!/usr/bin/env bash
# Runs a command against a private Xvfb server, then stops the server.
#
#   with-xvfb.sh COMMAND [ARG...]
#
# Xvfb picks a free display itself (-displayfd), so tests can run side by side
# and beside any other X server. The command's exit status is passed on.
set -u
dir=$(mktemp -d)
xvfb=
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    fi
    rm -rf "$dir"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 2048x1152x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
xvfb=$!
for _ in $(seq 200); do
    [ -s "$dir/display" ] && break
    if ! kill -0 "$xvfb" 2>/dev/null; then
        echo "with-xvfb: Xvfb did not start:" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    sleep 0.05
done
if [ ! -s "$dir/display" ]; then
    echo "with-xvfb: Xvfb gave no display number" >&2
    exit 1
fi
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
# A private X server comes with no session bus. Given a display and no bus
# address, D-Bus clients (SDL's audio start-up is one) fork a helper to launch
# a bus for that display; in a sanitizer build that fork can deadlock in the
# allocator and take the game's sound with it. An address that fails at once
# keeps every run the same, wherever dbus-launch happens to be installed.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent/trafvex-test-bus}
"$@"
