// Finding a top-level window and reading its pixels, for the watchers that
// watch the real game under X.
#pragma once

#include <X11/Xlib.h>

#include <string>

// A channel of an X pixel value, given by its mask, scaled to 0..255.
unsigned channel(unsigned long pixel, unsigned long mask);

// The first window below `parent` whose title is `title`, or 0.
Window findWindow(Display* display, Window parent, const std::string& title);

// The colour of the window's pixel (x, y) as 0..255 channels; false while the
// window is not viewable.
bool readPixel(Display* display, Window window, int x, int y, unsigned rgb[3]);
