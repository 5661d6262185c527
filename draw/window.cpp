#include "draw/window.h"

#include "draw/palette.h"
#include "race/world.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

void openGameWindow(const char* title) {
    glutInitDisplayMode(GLUT_RGB | GLUT_SINGLE);
    glutInitWindowPosition(100, 100);
    glutInitWindowSize(sceneWidth, sceneHeight);
    glutCreateWindow(title);
}

void setUpSceneSpace() {
    glClearColor(palette::background.r, palette::background.g, palette::background.b, 0.0f);
    glMatrixMode(GL_PROJECTION);
    gluOrtho2D(0, sceneWidth, sceneHeight, 0);
}
