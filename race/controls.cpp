#include "race/controls.h"

#include "race/world.h"

#include <GL/freeglut.h>

void keyboardAction(int key, int /*x*/, int /*y*/) {
    if (key == GLUT_KEY_UP && speed <= 3) {
        ++speed;
    }
    if (key == GLUT_KEY_DOWN && speed > 1) {
        --speed;
    }
}

void mouseAction(int button, int state, int /*x*/, int /*y*/) {
    // Every event starts from "hold the lane", so releasing either button
    // stops the car even while the other is still held.
    carDirection = button == GLUT_RIGHT_BUTTON && state == GLUT_DOWN ? 1 : 0;
    if (button == GLUT_LEFT_BUTTON && state == GLUT_DOWN) {
        carDirection = 2;
    }
}
