#!/usr/bin/env bash
# Builds the sound fuzzer in the game's clang build and runs it for about
# SECONDS (default 120). Exits non-zero if it finds a crash, a leak in the
# game's code or a hang; the input that does it is kept in the fuzzer's
# build folder's artifacts/.
#
#   fuzz/run.sh [SECONDS]
#
# The fuzzer's random seed is 1, or TRAFVEX_FUZZ_SEED, so that a run can be
# repeated. The build folder is build/clang, or TRAFVEX_FUZZ_BUILD (configured
# here as the clang preset says, CMakePresets.json); the fuzzer's own
# files are in its fuzz/. Inputs found to be new are kept in fuzz/corpus/ for
# the next run; the seeds (the game's own sounds cut to 64 KiB, and a few tiny
# WAV and AIFF files) are made afresh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-120}
game_build=${TRAFVEX_FUZZ_BUILD:-$root/build/clang}
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S "$root" --preset clang -B "$game_build" >/dev/null
cmake --build "$game_build" -j "$jobs" --target sound_fuzzer make_seeds make_sounds
build=$game_build/fuzz

seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds" "$build/corpus" "$build/artifacts" "$build/sounds"
"$game_build/tools/make_sounds" "$build/sounds"
"$build/make_seeds" "$seeds" "$build"/sounds/*.wav
cp "$root"/fuzz/regressions/* "$seeds"/ # inputs that once crashed the mixer

# Any report ends the run at once; the system libraries' own leaks are
# suppressed by library name: the tests' settings, built into the fuzzer
# (cmake/Sanitizers.cmake). Beside them, an allocation the C library
# would refuse returns null, as it does in the game: SDL overflows an int
# working out a buffer for absurd sample rates, asks calloc() for a negative
# count, and copes with the null it gets. So does any allocation over 64 MiB:
# SDL_mixer asks for a chunk's whole claimed length (up to 4 GiB) before it
# reads the chunk and gives up when the file is shorter, which costs the game
# nothing but costs AddressSanitizer a second of poisoning per input.
export ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=64

# -timeout catches an input that hangs the game's thread; the fuzzer itself
# reports a worker or mixer that stalls. The outer bound is for a fuzzer that
# wedges beyond both.
status=0
timeout --kill-after=30 $((seconds + 300)) \
    "$build/sound_fuzzer" -seed="${TRAFVEX_FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=120 -rss_limit_mb=2048 \
    -max_len=65536 -dict="$root/fuzz/wav.dict" \
    -artifact_prefix="$build/artifacts/" -print_final_stats=1 "$build/corpus" "$seeds" || status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "run.sh: the fuzzer did not stop by itself: killed" >&2
fi
exit "$status"
