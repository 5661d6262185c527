// The least a game on this toolkit can do: the same 900 x 400 single-buffered
// window and the same 10 ms re-armed timer as Trafvex, drawing one quad. The
// measurement scripts run it beside the game to compare pace and cost.
//
// The quad is a bar from the left edge whose width is one pixel plus the tick
// count modulo 900, so a screenshot tells how many ticks have run.
#include "draw/window.h"

#include <GL/freeglut.h>

namespace {

int ticks = 0;

void display() {
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0.5f, 0.5f, 0.5f);
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(ticks % 900 + 1, 0);
    glVertex2i(ticks % 900 + 1, 400);
    glVertex2i(0, 400);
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
