#include "platform/start_minimised.h"

#include "platform/sleep.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <cstring>

namespace platform {

// freeglut's glutCreateWindow on X waits until the window is mapped, and a
// window manager leaves a window that starts iconic unmapped until the player
// restores it: with the option handed on, the whole game (its ticks included)
// would stand still until then. So the window is created as usual and
// iconified at once instead.
bool takeIconicOption(int& argc, char** argv) {
    bool iconic = false;
    if (argc < 1) {
        return iconic; // started with no arguments at all, not even a name
    }
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-iconic") == 0) {
            iconic = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return iconic;
}

// Minimises the new window and waits, for two seconds at most, until the
// window manager has hidden it. The window was on screen for a moment, and
// its first frame (the start lights) must not be drawn in that moment: the
// player would come back to a race already under way. Exposures that arrive
// meanwhile are answered with nothing; restoring the window exposes it again,
// and the lights come then. Where nothing minimises it (no window manager,
// or one that does not), the wait ends after the two seconds and the game
// plays on screen as if the option had not been given. The request goes to
// the X server itself: freeglut's glutIconifyWindow also counts the window
// hidden at once, and then draws nothing in it until the server says it
// shows, which a window that never left the screen never hears.
void minimiseBeforeTheFirstFrame() {
    static bool hidden = false;
    glutDisplayFunc([] {});
    glutWindowStatusFunc([](int status) { hidden = status == GLUT_HIDDEN; });
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display != nullptr && window != 0) {
        XIconifyWindow(display, window, DefaultScreen(display));
        XFlush(display);
    }
    for (int waited = 0; !hidden && waited < 2000; ++waited) {
        glutMainLoopEvent();
        Sleep(1);
    }
    glutWindowStatusFunc(nullptr);
}

} // namespace platform
