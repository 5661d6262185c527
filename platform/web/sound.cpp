#include "platform/sound.h"

#include "tools/game_sounds.h"

#include <cstdio>

extern "C" void web_play_sound(const char* name); // sound.js

namespace platform {

// Web Audio's, in sound.js: always asynchronous, so the flags say nothing new.
void PlaySoundA(const char* name, void* /*module*/, unsigned /*flags*/) {
    web_play_sound(name);
}

} // namespace platform

namespace {

// The game's sounds, made in the program's file system before main, where
// the game opens them by name: the page downloads the synthesiser (a few
// kilobytes of code) in place of the 3.9 MB it makes. A file the page has put
// there already (a host's sound of its own) is left as it is.
struct MadeSounds {
    MadeSounds() {
        for (const game_sounds::File& sound : game_sounds::files()) {
            if (std::FILE* there = std::fopen(sound.name.c_str(), "rb")) {
                std::fclose(there);
                continue;
            }
            if (std::FILE* file = std::fopen(sound.name.c_str(), "wb")) {
                std::fwrite(sound.bytes.data(), 1, sound.bytes.size(), file);
                std::fclose(file);
            }
        }
    }
} made;

} // namespace
