// The frame routine, registered as the window's display callback.
#pragma once

// Draws one whole frame from the world state and flushes it to the window:
// the start lights on the first frame, the game-over screen (which ends the
// program) once the game is lost, otherwise the race scene, the crash
// interlude after a collision, and the status line.
void drawList();
