#include "platform/sleep.h"

#include "platform/web/counts.h"

#include <emscripten.h>

namespace platform {

// The game's thread is the page's: the sleep hands the page back to the
// browser (Asyncify unwinds the game's stack and rewinds it when the time is
// up), so that the browser shows what was flushed and queues the input that
// comes meanwhile. Nothing of the game runs until the sleep ends. The page
// is told of each pause as it begins, when the canvas holds what it shows.
void Sleep(unsigned long milliseconds) {
    web_count(webPause);
    emscripten_sleep(static_cast<unsigned int>(milliseconds));
}

} // namespace platform
