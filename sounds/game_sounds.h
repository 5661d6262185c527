// The game's own sounds, synthesised: the music, the crash and the game-over
// sound as whole 16-bit PCM WAV files, mono at 44,100 Hz. They are computed
// from fixed notes and a fixed-seed noise source, so every build makes the
// same samples from the same code; only the last ulp of the maths library's
// sin, exp and pow may differ between C libraries, which moves a sample by at
// most one step of the 16 bits.
//
// Called by make_sounds (the files beside the native and Windows programs)
// and by the browser back-end, which makes them in the program's own file
// system as it starts, so that the page carries no sound files.
#pragma once

#include <array>
#include <string>

namespace game_sounds {

struct Sound {
    const char* name;      // as the game asks for it: "song2.wav", "car_crash.wav", "gameover.wav"
    std::string (*make)(); // the whole WAV file, synthesised at the call
};

// Each sound by its name; a caller makes only those it needs.
const std::array<Sound, 3>& sounds();

} // namespace game_sounds
