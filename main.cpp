// Trafvex: a four-lane arcade driving game.
//
// main() opens the window, starts the music, registers the callbacks and hands
// over to the toolkit's event loop; from then on the game lives in callbacks.
#include "draw/frame.h"
#include "draw/palette.h"
#include "draw/scene.h"
#include "draw/window.h"
#include "platform/sound.h"
#include "platform/start_minimised.h"
#include "platform/window_identity.h"
#include "race/controls.h"
#include "race/tick.h"
#include "sounds/names.h"

#include <GL/freeglut.h>

// One-time drawing set-up: the scene space, and white to draw in.
static void init() {
    setUpSceneSpace();
    useColour(palette::setUp);
    glFlush();
}

int main(int argc, char** argv) {
    const bool iconic = platform::takeIconicOption(argc, argv);
    glutInit(&argc, argv);
    platform::PlaySoundA(sound_names::music, nullptr, platform::SND_ASYNC);
    openGameWindow("Trafvex");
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
