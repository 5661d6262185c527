#!/usr/bin/env bash
# Runs a command as root, for the tests that change what only root may: make
# and enter a root of their own, register an emulator with the kernel. Run
# by root, the command runs as it is; run by a user, through sudo, which the
# test command asked for once at its start (tools/setup.sh), so sudo asks
# nothing here. Where neither can be had, the test is skipped (status 77)
# and says why.
#
#   tests/wrappers/as_root.sh COMMAND [ARG...]
#   tests/wrappers/as_root.sh --can        status 0 if a command could run so
#
# sudo gives the command root's own environment, not the caller's: what it
# needs it takes as arguments.
set -u
how=()
if [ "$(id -u)" -eq 0 ]; then
    why=
elif ! command -v sudo >/dev/null; then
    why="needs root, and this user has no sudo (Debian's package sudo)"
elif ! sudo -n true 2>/dev/null; then
    why="needs root, and sudo asks for a password (tools/setup.sh test asks for it once, at the start, on a terminal)"
else
    why= how=(sudo -n --)
fi
if [ "${1:-}" = --can ]; then
    [ -z "$why" ]
    exit
fi
[ -z "$why" ] && exec "${how[@]}" "$@"
echo "SKIP: $why"
exit 77
