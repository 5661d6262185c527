#include "platform/sound.h"

extern "C" void web_play_sound(const char* name); // sound.js

namespace platform {

// Web Audio's, in sound.js: always asynchronous, so the flags say nothing new.
void PlaySoundA(const char* name, void* /*module*/, unsigned /*flags*/) {
    web_play_sound(name);
}

} // namespace platform
