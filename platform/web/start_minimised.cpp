#include "platform/start_minimised.h"

namespace platform {

// A page has no command line and no minimised start: nothing to take.
bool takeIconicOption(int& /*argc*/, char** /*argv*/) {
    return false;
}

void minimiseBeforeTheFirstFrame() {}

} // namespace platform
