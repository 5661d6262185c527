#include "platform/sound.h"

#include "sounds/game_sounds.h"

extern "C" {
// sound.js
void web_play_sound(const char* name);
bool web_has_file(const char* name);
void web_keep_file(const char* name, const char* bytes, unsigned size);
}

namespace platform {

// Web Audio's, in sound.js: always asynchronous, so the flags say nothing new.
void PlaySoundA(const char* name, void* /*module*/, unsigned /*flags*/) {
    web_play_sound(name);
}

} // namespace platform

namespace {

// The game's sounds, made among the program's files (sound.js) before main,
// where the game asks for them by name: the page downloads the synthesiser (a
// few kilobytes of code) in place of the 3.9 MB it makes. A file the page has
// put there already (a host's sound of its own) is left as it is.
struct MadeSounds {
    MadeSounds() {
        for (const game_sounds::Sound& sound : game_sounds::sounds()) {
            if (web_has_file(sound.name)) {
                continue; // the host's: nothing to make
            }
            const std::string bytes = sound.make();
            web_keep_file(sound.name, bytes.data(), static_cast<unsigned>(bytes.size()));
        }
    }
} made;

} // namespace
