// The toolkit's interface as the game includes it. emscripten ships
// freeglut's standard header; the calls behind it are this back-end's own
// (toolkit.cpp).
#pragma once

#include <GL/freeglut_std.h>
