#!/usr/bin/env bash
# Makes the tests' Wine prefix, or stops the Wine server that serves it.
#
#   wine_prefix.sh make PREFIX   a fresh prefix (slow: Wine sets up a whole
#                                Windows folder; needs DISPLAY), then one
#                                persistent server for the tests that follow
#   wine_prefix.sh stop PREFIX   stop that server
#
# The prefix has the crash dialog off and Wine's ALSA driver chosen for
# sound, so that tests can capture what winmm plays.
set -u
prefix=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../harness/wine_env.sh"
log=$prefix.log

case $1 in
make)
    if [ -d "$prefix" ]; then
        "$wineserver" -k >/dev/null 2>&1
        "$wineserver" -w >/dev/null 2>&1
        rm -rf "$prefix"
    fi
    # Under an X server (the caller's): a prefix made without one has no
    # display device, and no program in it could open a window later.
    if ! "$wine" wineboot --init >"$log" 2>&1 </dev/null; then
        echo "wineboot failed:"
        cat "$log"
        exit 1
    fi
    for key in 'HKCU\Software\Wine\WineDbg /v ShowCrashDialog /t REG_DWORD /d 0' \
        'HKCU\Software\Wine\Drivers /v Audio /t REG_SZ /d alsa'; do
        # shellcheck disable=SC2086 # the key and its value, word by word
        if ! "$wine" reg add $key /f >>"$log" 2>&1 </dev/null; then
            echo "reg add $key failed:"
            cat "$log"
            exit 1
        fi
    done
    # Every process of the set-up gone, the display's with its X server.
    "$wineserver" -w >>"$log" 2>&1
    "$wineserver" -p >>"$log" 2>&1 </dev/null
    echo "Wine prefix made in $prefix"
    ;;
stop)
    "$wineserver" -k >/dev/null 2>&1
    "$wineserver" -w >/dev/null 2>&1
    exit 0
    ;;
*)
    echo "usage: $0 make|stop PREFIX" >&2
    exit 2
    ;;
esac
