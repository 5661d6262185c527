#!/bin/sh
# Runs an arm64 test's command once tests/arm64/binfmt.sh has qemu registered
# for this run; where it could not be (its STATE says why), the test is
# skipped (status 77) with that reason.
#
#   with_binfmt.sh STATE COMMAND [ARG...]
state=$1
shift
read -r how why <"$state" 2>/dev/null || how=
case $how in
on | system) exec "$@" ;;
skip) echo "SKIP: $why" ;;
*) echo "SKIP: arm64_binfmt has not run (it registers qemu for the arm64 tests)" ;;
esac
exit 77
