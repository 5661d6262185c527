// The player's controls. Neither callback moves anything; the next tick
// applies what they set.
#pragma once

// Special-key callback: the up arrow raises the speed level, the down arrow
// lowers it, within 1 to 4. Every other key changes nothing.
void keyboardAction(int key, int x, int y);

// Mouse-button callback: the right button held steers down the screen, the
// left held steers up, and any release (or the middle button) holds the lane.
void mouseAction(int button, int state, int x, int y);
