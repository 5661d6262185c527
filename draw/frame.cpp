#include "draw/frame.h"

#include "draw/scene.h"
#include "draw/screens.h"
#include "draw/status_line.h"
#include "race/world.h"

#include <GL/gl.h>

void drawList() {
    char buffer[12]; // the frame's one number buffer: "-2147483648" and its NUL

    glClear(GL_COLOR_BUFFER_BIT);
    if (start == 0) {
        showStartLights();
    }
    if (gameOver == 1) {
        showGameOver(buffer);
    }

    drawScene();

    if (crash == 1) {
        showCrashInterlude(buffer);
    }
    // The score counts the frames that get here.
    countRaceFrame();
    drawStatusLine(buffer);

    // Single-buffered: the flush is what puts the frame on the screen.
    glFlush();
}
