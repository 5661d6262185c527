#!/usr/bin/env bash
# Runs a command in a session of its own, as a display manager starts a
# desktop, and passes an interrupt or termination of this script on to it.
# Used by tests/wrappers/with-xvfb.sh and by the browser tests.
#
#   tests/wrappers/in_own_session.sh COMMAND [ARG...]
#
# The kernel schedules each session as a group (its autogroups), so what else
# the caller's session runs beside it, busy loops or builds, is weighed
# against the command as one group, whatever its count of threads. Beside a
# busy session that also held the tests' X servers and the watchers of
# them, a game in a terminal of its own (a session the ending test cannot
# spare it) was seen runnable yet unserved for minutes. The command's exit
# status is passed on.
set -u
# Not a group leader, so setsid makes it a session leader; TRAFVEX_OWN_SESSION
# tells with-xvfb.sh that it is one.
TRAFVEX_OWN_SESSION=1 setsid "$@" &
session=$!
trap 'pkill -TERM -s "$session"' INT TERM
while :; do
    wait "$session"
    status=$?
    kill -0 "$session" 2>/dev/null || exit "$status"
done
