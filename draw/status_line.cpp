#include "draw/status_line.h"

#include "draw/captions.h"
#include "race/world.h"

void drawStatusLine(char* buffer) {
    label(10, 10, "Score: ");
    number(100, 10, points, buffer);
    label(200, 10, "Lives: ");
    number(250, 10, life, buffer);
    label(400, 10, "Speed: ");
    number(470, 10, speed, buffer);
}
