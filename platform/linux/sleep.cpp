#include "platform/sleep.h"

#include <chrono>
#include <thread>

namespace platform {

void Sleep(unsigned long milliseconds) {
    // sleep_for resumes after signal interruptions, so the pause is never cut short.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace platform
