// The least a game on this toolkit can do: the same single-buffered window of
// the scene's size and the same 10 ms re-armed timer as Trafvex, drawing one
// quad in the road's grey. The measurement scripts run it beside the game to
// compare pace and cost.
//
// The quad is a bar from the left edge whose width is one pixel plus the tick
// count modulo the scene's width, so a screenshot tells how many ticks have run.
#include "draw/palette.h"
#include "draw/window.h"
#include "race/world.h"

#include <GL/freeglut.h>

namespace {

int ticks = 0;

void display() {
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(palette::road.r, palette::road.g, palette::road.b); // as the road, to wait for
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(ticks % sceneWidth + 1, 0);
    glVertex2i(ticks % sceneWidth + 1, sceneHeight);
    glVertex2i(0, sceneHeight);
    glEnd();
    glFlush();
}

void tick(int value) {
    ++ticks;
    glutPostRedisplay();
    glutTimerFunc(10, tick, value);
}

} // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    openGameWindow("Bare loop");
    setUpSceneSpace();
    glutDisplayFunc(display);
    glutTimerFunc(100, tick, 0);
    glutMainLoop();
    return 0;
}
