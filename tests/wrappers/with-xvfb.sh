#!/usr/bin/env bash
# Runs a command against a private Xvfb server, then stops the server. Used by
# the tests, the benchmark scripts and tools/screenshots.sh.
#
#   tests/wrappers/with-xvfb.sh COMMAND [ARG...]
#
# Xvfb picks a free display itself (-displayfd), so commands can run side by
# side and beside any other X server. The command's exit status is passed on.
#
# A server started with -displayfd keeps no lock file: its display number is
# taken only while its sockets exist, so a server that is starting or stopping
# can leave a number that looks free to another Xvfb. Every start and every
# stop here therefore holds one lock (flock), and a start lets go of it only
# once a client has connected, so the display handed to the command is served.
# Only this script holds the lock's descriptor, so the lock goes with it
# however it ends.
#
# The server and the command run in a session of their own
# (tests/wrappers/in_own_session.sh says why).
set -u
# Once only: under qemu's user-mode emulation a program reads its own
# session there as 0, so in_own_session.sh says it started this one.
read -r _ _ _ _ _ sid _ </proc/$$/stat # pid, name, state, parent, group, session
if [ "$sid" != $$ ] && [ -z "${TRAFVEX_OWN_SESSION:-}" ]; then
    exec "$(dirname "$0")/in_own_session.sh" "$0" "$@"
fi
unset TRAFVEX_OWN_SESSION
dir=$(mktemp -d)
xvfb=
lockfile=${TMPDIR:-/tmp}/trafvex-xvfb.lock
exec 9>>"$lockfile"
cleanup() {
    if [ -n "$xvfb" ]; then
        flock -w 60 9
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
        flock -u 9
    fi
    rm -rf "$dir"
}
trap cleanup EXIT

flock -w 60 9 # best effort: a lock held longer than that is someone else's fault
Xvfb -displayfd 3 -screen 0 2048x1152x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" 9>&- &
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
if command -v xdpyinfo >/dev/null; then
    for _ in $(seq 100); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.05
    done
    if ! xdpyinfo >/dev/null 2>&1; then
        echo "with-xvfb: no client can connect to Xvfb on $DISPLAY:" >&2
        cat "$dir/log" >&2
        exit 1
    fi
fi
flock -u 9
# A private X server comes with no session bus. Given a display and no bus
# address, D-Bus clients (SDL's audio start-up is one) fork a helper to launch
# a bus for that display; in a sanitizer build that fork can deadlock in the
# allocator and take the game's sound with it. An address that fails at once
# keeps every run the same, wherever dbus-launch happens to be installed.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent/trafvex-test-bus}
"$@" 9>&-
