#include "platform/sound.h"

#include "sounds/game_sounds.h"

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
        for (const game_sounds::Sound& sound : game_sounds::sounds()) {
            if (std::FILE* there = std::fopen(sound.name, "rb")) {
                std::fclose(there); // the host's: nothing to make
                continue;
            }
            const std::string bytes = sound.make();
            if (std::FILE* file = std::fopen(sound.name, "wb")) {
                std::fwrite(bytes.data(), 1, bytes.size(), file);
                std::fclose(file);
            }
        }
    }
} made;

} // namespace
