// The line along the bottom of every race frame.
#pragma once

// "Score: ", "Lives: " and "Speed: " with their numbers from the world
// state, through the caller's 12-char `buffer`. Called by the frame routine
// after the score is counted.
void drawStatusLine(char* buffer);
