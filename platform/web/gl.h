// The window's pixels that gl.cpp draws the game's OpenGL into, for the
// toolkit (toolkit.cpp), which makes the window and shows them.
#pragma once

namespace web_gl {

// The window's pixels, width x height, cleared to black; the viewport is the
// whole window. Made again at each resize, which moves them.
void makeWindow(int width, int height);

// Its RGBA bytes, the top row first, as a 2D canvas's ImageData holds them.
const void* windowPixels();

} // namespace web_gl
