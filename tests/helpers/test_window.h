// The real window that drawing tests render into.
#pragma once

#include "tests/helpers/probe.h"

// Opens a 900 x 400 single-buffered RGB window at (100, 100), as the game
// does, sets up the game's scene space (900 x 400, y downward), and waits
// until the window is shown.
void openSceneWindow(const char* title);

// What the X server shows in the current window: only what has been flushed,
// as the player sees it. Addressed like readFront().
Picture onScreen(int width = 900, int height = 400);

// Lets the toolkit handle pending window events (a resize, an exposure).
void pumpEvents();

// Gives the window a new size and waits until the toolkit and the renderer
// have both taken it up (a fatal test failure if the toolkit never does).
void resizeWindow(int width, int height);
