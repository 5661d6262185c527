// Trafvex: a four-lane arcade driving game.
//
// main() opens the window, starts the music, registers the callbacks and hands
// over to the toolkit's event loop; from then on the game lives in callbacks.
#include "draw/frame.h"
#include "platform/sleep.h"
#include "platform/sound.h"
#include "race/controls.h"
#include "race/tick.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <cstring>

// One-time drawing set-up: the 900 x 400 scene space, y downward, stretched
// over the whole window for the rest of the run (no reshape callback).
static void init() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glMatrixMode(GL_PROJECTION);
    gluOrtho2D(0, 900, 400, 0);
    glColor3f(1.0f, 1.0f, 1.0f);
    glFlush();
}

// Takes "-iconic" out of the command line and says whether it was there.
// freeglut's glutCreateWindow waits until the window is mapped, and a window
// manager leaves a window that starts iconic unmapped until the player
// restores it: with the option handed on, the whole game (its ticks
// included) would stand still until then. So the window is created as usual
// and iconified at once instead.
static bool takeIconicOption(int& argc, char** argv) {
    bool iconic = false;
    if (argc < 1) {
        return iconic; // started with no arguments at all, not even a name
    }
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-iconic") == 0) {
            iconic = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return iconic;
}

// Minimises the new window and waits, for two seconds at most, until the
// window manager has hidden it. The window was on screen for a moment, and
// its first frame (the start lights) must not be drawn in that moment: the
// player would come back to a race already under way. Exposures that arrive
// meanwhile are answered with nothing; restoring the window exposes it again,
// and the lights come then. With no window manager nothing hides the window,
// and the wait ends after the two seconds.
static void minimiseBeforeTheFirstFrame() {
    static bool hidden = false;
    glutDisplayFunc([] {});
    glutWindowStatusFunc([](int status) { hidden = status == GLUT_HIDDEN; });
    glutIconifyWindow();
    for (int waited = 0; !hidden && waited < 2000; ++waited) {
        glutMainLoopEvent();
        platform::Sleep(1);
    }
    glutWindowStatusFunc(nullptr);
}

int main(int argc, char** argv) {
    const bool iconic = takeIconicOption(argc, argv);
    glutInit(&argc, argv);
    platform::PlaySoundA("song2.wav", nullptr, platform::SND_ASYNC);
    glutInitDisplayMode(GLUT_RGB | GLUT_SINGLE);
    glutInitWindowPosition(100, 100);
    glutInitWindowSize(900, 400);
    glutCreateWindow("Trafvex");
    if (iconic) {
        minimiseBeforeTheFirstFrame();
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
