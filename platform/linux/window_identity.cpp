#include "platform/window_identity.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

// The icon's pictures, made from the game's icon at build time
// (tools/icon_source): width, height, then 0xAARRGGBB pixels, for each size.
extern const uint32_t windowIcon[];
extern const size_t windowIconLength;

namespace platform {

// freeglut names the window but gives it no class, no process id and no
// icon. The window just created is the current drawable; what is set here
// reaches the X server with the toolkit's next request, before the window
// manager maps the window.
void identifyTheWindow() {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0) {
        return;
    }
    char name[] = TRAFVEX_WINDOW_NAME, windowClass[] = TRAFVEX_WINDOW_CLASS;
    XClassHint hint{name, windowClass};
    XSetClassHint(display, window, &hint);

    // _NET_WM_PID goes with the machine it counts on (WM_CLIENT_MACHINE).
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        XTextProperty machine{reinterpret_cast<unsigned char*>(host), XA_STRING, 8,
                              static_cast<unsigned long>(std::char_traits<char>::length(host))};
        XSetWMClientMachine(display, window, &machine);
        const long pid = getpid();
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL,
                        32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    }

    // Xlib takes 32-bit properties as an array of long.
    const std::vector<long> icon(windowIcon, windowIcon + windowIconLength);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(icon.data()),
                    static_cast<int>(icon.size()));
}

} // namespace platform
