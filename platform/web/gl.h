// The window's pixels that gl.cpp draws the game's OpenGL into, for the
// toolkit (toolkit.cpp), which makes the window and shows them, and for its
// bitmap text (bitmap_text.cpp), which GL draws straight into the window.
#pragma once

#include <GL/gl.h>

namespace web_gl {

// The window's pixels, width x height, cleared to black; the viewport is the
// whole window. Made again at each resize, which moves them.
void makeWindow(int width, int height);

// Its RGBA bytes, the top row first, as a 2D canvas's ImageData holds them.
const void* windowPixels();

// Where (x, y) lands in the window, in pixels from its bottom-left corner, as
// GL's raster position does (through the modelview, the projection and the
// viewport, in single precision); false where it lies outside the view
// volume, and the raster position is invalid.
bool windowPosition(GLfloat x, GLfloat y, GLfloat& windowX, GLfloat& windowY);

// Pixels [left, right) of window row `row` (from the bottom), as much of
// them as the window has, in the current colour.
void fillRun(int left, int right, int row);

} // namespace web_gl
