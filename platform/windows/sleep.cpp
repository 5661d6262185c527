/*
 * Blocks the calling thread through the system's own Sleep.
 */
#include "platform/sleep.h"

#include <windows.h>

namespace platform {

// Without the leading :: the call would recurse into itself.
void Sleep(unsigned long milliseconds) {
    ::Sleep(milliseconds);
}

} // namespace platform
