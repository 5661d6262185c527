// Bitmap text over the scene, placed in window pixels.
#pragma once

// Draws `text` in the toolkit's 18-pixel Helvetica with its first baseline at
// (x, y) in text space: window pixels from the bottom-left corner, y upward,
// whatever the window's size. A line feed starts the next line 18 pixels
// lower at x. Sets up its own projection and restores the scene's afterwards,
// leaving the modelview matrix selected. The text is not changed.
void DrawTextA(int x, int y, const char* text, float r, float g, float b);
