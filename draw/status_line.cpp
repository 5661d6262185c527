#include "draw/status_line.h"

#include "draw/captions.h"
#include "race/world.h"

// The three labels first, then the three numbers: the renderer draws bitmap
// text from a cache that it empties at every change of colour, so one change
// a line costs far less than five. No two strings overlap, so the order
// cannot change the picture. Each number is drawn before the buffer is
// reused.
void drawStatusLine(char* buffer) {
    label(10, 10, "Score: ");
    label(200, 10, "Lives: ");
    label(400, 10, "Speed: ");
    number(100, 10, points, buffer);
    number(250, 10, life, buffer);
    number(470, 10, speed, buffer);
}
