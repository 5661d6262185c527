// The game's window and its scene space, for the game and for every program
// that draws as it does (the drawing tests, the benchmarks).
#pragma once

// Opens the window, sceneWidth x sceneHeight pixels at (100, 100), single-
// buffered RGB, titled `title`; glutInit has been called.
void openGameWindow(const char* title);

// In the current window: the scene space, y downward, stretched over the
// whole window for the rest of the run (no reshape callback), cleared to
// black.
void setUpSceneSpace();
