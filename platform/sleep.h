// Blocking sleep.
#pragma once

namespace platform {

// Called by the frame routine for the start lights, the crash interlude and
// the game-over screen: blocks the calling thread (and so the event loop) for
// `milliseconds`.
void Sleep(unsigned long milliseconds);

} // namespace platform
