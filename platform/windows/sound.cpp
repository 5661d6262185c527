#include "platform/sound.h"

// The game's name for the flag, taken before the system headers make
// SND_ASYNC a macro.
static constexpr unsigned gameAsync = platform::SND_ASYNC;

#include <windows.h>

#include <mmsystem.h>

static_assert(gameAsync == SND_ASYNC, "the game's flag is the system's");

namespace platform {

// The system's own player: winmm starts the sound in the background and ends
// the one in progress. With SND_ASYNC alone (no SND_NODEFAULT), for a name it
// cannot find it plays the system's default sound instead, as PlaySoundA is
// documented to. Wine, in the prefix the tests make, plays nothing then.
void PlaySoundA(const char* name, void* module, unsigned flags) {
    ::PlaySoundA(name, static_cast<HMODULE>(module), flags);
}

} // namespace platform
