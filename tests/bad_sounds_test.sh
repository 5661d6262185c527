#!/usr/bin/env bash
# Whatever stands under a sound's name, the game starts as fast, keeps its
# pace, keeps its memory and plays a whole game to its end with status 0;
# only that sound is silent.
#
#   bad_sounds_test.sh GAME XTOOL MAKE_SOUNDS KIND     (with DISPLAY set)
#
# KIND is one row of the table in make_bad below. The kind stands in turn
# under each of the three names, the other two being test tones, and each
# time a whole game is played (holding the right mouse button from the start
# scripts three collisions, as in game_test.sh).
set -u
game=$1
xtool=$2
make_sounds=$3
kind=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/game_harness.sh"

# silent_wav PATH FORMAT CHANNELS RATE CLAIMED BYTES: a WAV header for 16-bit
# samples claiming CLAIMED bytes of them, then BYTES of silence.
silent_wav() { "$make_sounds" --header "$2" "$3" "$4" "$5" "$6" "$1"; }

# make_bad KIND PATH: the table of what can stand under a name. Where a file
# holds samples at all, they are silence, so that whatever the game does
# with it, nothing of it is heard.
make_bad() {
    local path=$2
    case "$1" in
    missing) ;;
    unreadable) silent_wav "$path" 1 1 44100 88200 88200 && chmod 000 "$path" ;;
    directory) mkdir "$path" ;;
    pipe) mkfifo "$path" ;;
    device) ln -s /dev/zero "$path" ;;
    empty) : >"$path" ;;
    truncated) silent_wav "$path" 1 1 44100 100000000 4410 ;;
    unknown-format) silent_wav "$path" 99 1 44100 88200 88200 ;;
    zero-channels) silent_wav "$path" 1 0 44100 88200 88200 ;;
    absurd-rate) silent_wav "$path" 1 1 4000000000 88200 88200 ;;
    sampler-loops) cp "$here/../fuzz/regressions/smpl-loops-past-chunk.wav" "$path" ;;
    huge) silent_wav "$path" 1 1 44100 2000000000 2000000000 ;;
    *) echo "unknown kind $1" >&2 && exit 2 ;;
    esac
}

# One game: the folder holds test tones but for NAME, which is the bad kind.
play_with_bad() {
    local name=$1 expected_sounds=$2
    local folder=$scratch/$name
    rm -rf "$folder" && mkdir -p "$folder"
    [ "$name" = song2.wav ] || "$make_sounds" --tone 440 60 "$folder/song2.wav"
    [ "$name" = car_crash.wav ] || "$make_sounds" --tone 1000 0.5 "$folder/car_crash.wav"
    [ "$name" = gameover.wav ] || "$make_sounds" --tone 1500 1.5 "$folder/gameover.wav"
    make_bad "$kind" "$folder/$name"

    echo "== $kind under $name"
    local began=$(date +%s%N)
    (cd "$folder" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/${name%.wav}.raw" exec "$game") \
        2>"$scratch/${name%.wav}.err" &
    pid=$!
    # The first light: the window came up and drew at once, as with good files.
    if "$xtool" wait Trafvex 400 200 255 0 0; then
        local ms=$((($(date +%s%N) - began) / 1000000))
        if [ "$ms" -lt 3000 ]; then pass "the first frame after $ms ms"; else fail "the first frame only after $ms ms"; fi
    else
        fail "the first frame never showed"
    fi
    win=$(xdotool search --name '^Trafvex$' | head -n 1)
    xdotool mousemove --window "$win" 450 200 mousedown 3

    # The pace: ticks (one dash pixel each) over half a second of racing.
    if stopped_at 450 100 "$grey" "the race"; then
        shot
        local before=$(runs row 127 $yellow | cut -d- -f1)
        kill -CONT "$pid"
        sleep 0.5
        kill -STOP "$pid"
        sleep 0.05
        shot
        kill -CONT "$pid"
        local after=$(runs row 127 $yellow | cut -d- -f1)
        local ticks=$((before - after))
        if [ "$ticks" -ge 25 ]; then pass "the road keeps its pace ($ticks ticks in half a second)"; else fail "only $ticks ticks in half a second"; fi
    fi

    # Memory on the game-over screen, at the end of the whole game: after the
    # race has begun, only that screen has no road.
    if "$xtool" wait Trafvex 450 100 0 0 0; then
        local kib=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null)
        if [ "${kib:-0}" -gt 0 ] && [ "$kib" -lt $((300 * 1024)) ]; then
            pass "resident memory $((kib / 1024)) MiB"
        else
            fail "resident memory ${kib:-unknown} KiB"
        fi
    else
        fail "the game-over screen never showed"
    fi
    xdotool mouseup 3
    wait_for_exit
    expect_exit 0
    local heard=$("$xtool" tones "$scratch/${name%.wav}.raw" M=440 C=1000 G=1500 | tr -d _)
    expect_equal "the sounds heard" "$heard" "$expected_sounds"
    [ -e "$folder/$name" ] && chmod 644 "$folder/$name" 2>/dev/null
}

# What is heard of music, crash, music, crash, music, game over, with one silent.
play_with_bad song2.wav CCG
play_with_bad car_crash.wav MMMG
play_with_bad gameover.wav MCMCM
finish
