# The game's sound: heard at all, the test tones put in place of its files,
# and what its mixer started against what was recorded. Part of
# game_harness.sh, which sources it.

# wait_heard NAME WHAT: waits until the sound of the game started last, as
# $scratch/NAME.raw, has been loud; fails if the game ends first. (A game left
# to race ends by itself, at its game-over screen.)
wait_heard() {
    until [ "$("$sound_watcher" peak "$scratch/$1.raw" 2>/dev/null || echo 0)" -gt 1000 ]; do
        if ! kill -0 "$pid" 2>/dev/null; then
            fail "$2 was not heard while the game ran"
            return 1
        fi
        sleep 0.1
    done
    pass "$2 was heard"
}

# wait_sound_bytes NAME BYTES: waits until SDL's disk driver has written that
# much of the game's sound (silence included), or the game has ended.
wait_sound_bytes() {
    while [ "$(stat -c %s "$scratch/$1.raw" 2>/dev/null || echo 0)" -lt "$2" ] &&
        kill -0 "$pid" 2>/dev/null; do
        sleep 0.1
    done
}

expect_silence() { # NAME
    local loudest
    loudest=$("$sound_watcher" peak "$scratch/$1.raw" 2>/dev/null || echo 0)
    expect_equal "loudest sample" "$loudest" 0
}

# The test tones of distinct pitches that the tests put in place of the
# game's sounds: each file's letter as heard, its pitch (Hz) and its length (s).
# Each begins with a lead-in at a pitch that is none of theirs (lead_hz, for
# its first lead_seconds), by which a start is heard as a start where no log
# of the mixer's says where it is (under Wine), and a restart shows where no
# silence came before it.
tone_table=("$music M 440 60" "$crash_sound C 1000 0.5" "$game_over_sound G 1500 1.5")
lead_hz=2500
lead_seconds=0.12

# tones_in DIR [NAME]: the three test tones as the game's files in DIR, but
# for NAME.
tones_in() {
    local entry file letter hz seconds
    mkdir -p "$1"
    for entry in "${tone_table[@]}"; do
        read -r file letter hz seconds <<<"$entry"
        [ "$file" = "${2:-}" ] ||
            "$programs/test_sounds" --tone "$hz" "$seconds" "$1/$file" "$lead_hz" "$lead_seconds"
    done
}

# tones_heard RECORDING: the starts of the test tones in a raw recording, in
# order, one letter each (M the music, C the crash, G the game over), as the
# recording alone shows them.
tones_heard() {
    local entry file letter hz seconds wanted=()
    for entry in "${tone_table[@]}"; do
        read -r file letter hz seconds <<<"$entry"
        wanted+=("$letter=$hz")
    done
    "$sound_watcher" starts "$1" "$lead_hz" "${wanted[@]}"
}

# tone_words [SILENT]: the test tones as sound_watcher takes them, one word
# each, NAME=L:HZ:SECONDS, but the file named SILENT, which holds only
# silence, as NAME=_:0:0; tone_names [SILENT]: the same as NAME=L.
tone_words() {
    local entry file letter hz seconds
    for entry in "${tone_table[@]}"; do
        read -r file letter hz seconds <<<"$entry"
        if [ "$file" = "${1:-}" ]; then
            echo "$file=_:0:0"
        else
            echo "$file=$letter:$hz:$seconds"
        fi
    done
}
tone_names() { tone_words "$@" | sed 's/:.*//'; }

# expect_sounds NAME EXPECTED [SILENT]: for the game launched as NAME, ended,
# two verdicts, neither of which depends on when the game's threads got the
# CPU:
# - the sounds its mixer started (the sound hook's log), in order, one
#   letter each as in tones_heard, are EXPECTED: every sound the game asked
#   for and no other, whenever the worker and the mixer ran;
# - its recording sounds as the mixer was told, at the mixer's own frames:
#   from each start the tone from its lead-in, once, not looped, then
#   silence; from each stop, silence (sound_watcher compare). A sound that the
#   next one stopped before the mixer put out a window of it is judged by the
#   log alone, and the file named SILENT, which holds only silence, is judged
#   silent wherever it is started.
expect_sounds() {
    local said
    expect_equal "the sounds started" \
        "$("$sound_watcher" started "$scratch/$1.sounds" $(tone_names "${3:-}"))" "$2"
    if said=$("$sound_watcher" compare "$scratch/$1.sounds" "$scratch/$1.raw" \
        "$lead_hz" "$lead_seconds" $(tone_words "${3:-}")); then
        pass "the recording: $said"
    else
        fail "the recording is not what the mixer was told: $said"
        sed 's/^/  mixer: /' "$scratch/$1.sounds"
    fi
}
