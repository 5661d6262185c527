#include "platform/window_identity.h"

namespace platform {

// The page is the window: its title and its icon are the page's own
// (packaging/web/index.html).
void identifyTheWindow() {}

} // namespace platform
