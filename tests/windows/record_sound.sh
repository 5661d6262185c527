#!/bin/sh
# Records one opening of the ALSA device: ALSA's file plugin starts this
# command for each opening and pipes the sound into it. The recordings are
# numbered in the order of the openings: 1.raw, 2.raw, ... Once a recording
# holds all it will (the device closed, or the game gone), N.closed marks it,
# so that a test never reads one that is still being written.
#
#   record_sound.sh DIR
i=1
while ! mkdir "$1/$i.taken" 2>/dev/null; do
    i=$((i + 1))
done
cat >"$1/$i.raw"
: >"$1/$i.closed"
