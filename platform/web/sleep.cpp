#include "platform/sleep.h"

#include <emscripten.h>

namespace platform {

// The game's thread is the page's: the sleep hands the page back to the
// browser (Asyncify unwinds the game's stack and rewinds it when the time is
// up), so that the browser shows what was flushed and queues the input that
// comes meanwhile. Nothing of the game runs until the sleep ends.
void Sleep(unsigned long milliseconds) {
    emscripten_sleep(static_cast<unsigned int>(milliseconds));
}

} // namespace platform
