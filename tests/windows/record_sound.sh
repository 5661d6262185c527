#!/bin/sh
# Records one opening of the ALSA device: ALSA's file plugin starts this
# command for each opening and pipes the sound into it. The recordings are
# numbered in the order of the openings: 1.raw, 2.raw, ...
#
#   record_sound.sh DIR
i=1
while ! mkdir "$1/$i.taken" 2>/dev/null; do
    i=$((i + 1))
done
exec cat >"$1/$i.raw"
