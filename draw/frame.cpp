#include "draw/scene.h"

#include "race/world.h"

#include <GL/gl.h>

void drawList() {
    glClear(GL_COLOR_BUFFER_BIT);

    drawRoad();
    lane(lanePixel1);
    lane(lanePixel2);
    lane(lanePixel3);

    // The road edges, then the stripes in the same white.
    glColor3f(1.0f, 1.0f, 1.0f);
    rectangle(0, 50, 900, 45);
    rectangle(0, 350, 900, 355);
    drawStripes(position);

    drawCar();
    drawObstacle();

    // Single-buffered: the flush is what puts the frame on the screen.
    glFlush();
}
