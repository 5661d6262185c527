#include "platform/window_identity.h"

namespace platform {

// The toolkit gives the window the icon of the program's resource GLUT_ICON
// (platform/windows/trafvex.rc.in), and Windows ties a window to its program by
// the process itself: nothing to add.
void identifyTheWindow() {}

} // namespace platform
