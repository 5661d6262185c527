// Trafvex: a four-lane arcade driving game.
//
// main() opens the window, starts the music, registers the callbacks and hands
// over to the toolkit's event loop; from then on the game lives in callbacks.
#include "draw/frame.h"
#include "platform/sound.h"
#include "platform/start_minimised.h"
#include "platform/window_identity.h"
#include "race/controls.h"
#include "race/tick.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

// One-time drawing set-up: the 900 x 400 scene space, y downward, stretched
// over the whole window for the rest of the run (no reshape callback).
static void init() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glMatrixMode(GL_PROJECTION);
    gluOrtho2D(0, 900, 400, 0);
    glColor3f(1.0f, 1.0f, 1.0f);
    glFlush();
}

int main(int argc, char** argv) {
    const bool iconic = platform::takeIconicOption(argc, argv);
    glutInit(&argc, argv);
    platform::PlaySoundA("song2.wav", nullptr, platform::SND_ASYNC);
    glutInitDisplayMode(GLUT_RGB | GLUT_SINGLE);
    glutInitWindowPosition(100, 100);
    glutInitWindowSize(900, 400);
    glutCreateWindow("Trafvex");
    platform::identifyTheWindow();
    if (iconic) {
        platform::minimiseBeforeTheFirstFrame();
    }
    init();
    glutDisplayFunc(drawList);
    glutSpecialFunc(keyboardAction);
    glutMouseFunc(mouseAction);
    // The first tick; the first frame's start lights normally outlast it.
    glutTimerFunc(100, update, 0);
    glutMainLoop();
    return 0;
}
