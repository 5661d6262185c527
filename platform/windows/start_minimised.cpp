#include "platform/start_minimised.h"

namespace platform {

// On Windows freeglut creates an iconic window already minimised
// (SW_SHOWMINIMIZED) and does not wait for it to be shown, so the option goes
// to the toolkit unchanged and the game does nothing of its own.
bool takeIconicOption(int& /*argc*/, char** /*argv*/) {
    return false;
}

void minimiseBeforeTheFirstFrame() {}

} // namespace platform
