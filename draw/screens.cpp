#include "draw/screens.h"

#include "draw/captions.h"
#include "draw/palette.h"
#include "draw/scene.h"
#include "platform/sleep.h"
#include "platform/sound.h"
#include "race/world.h"
#include "sounds/names.h"

#include <GL/gl.h>
#include <cstdlib>

namespace {

void play(const char* name) {
    platform::PlaySoundA(name, nullptr, platform::SND_ASYNC);
}

} // namespace

void showStartLights() {
    useColour(palette::redLight);
    circle(400, 200, 15);
    glFlush();
    platform::Sleep(1000);
    useColour(palette::yellowLight);
    circle(440, 200, 15);
    glFlush();
    platform::Sleep(1000);
    useColour(palette::greenLight);
    circle(400, 200, 15);
    circle(440, 200, 15);
    circle(480, 200, 15);
    glFlush();
    platform::Sleep(1000);
    endStartLights();
}

void showGameOver(char* buffer) {
    headline(400, 200, "Game Over!!");
    label(350, 150, "Final Score: ");
    number(500, 150, points, buffer);
    play(sound_names::gameOver);
    glFlush();
    platform::Sleep(5000);
    std::exit(0);
}

void showCrashInterlude(char* buffer) {
    play(sound_names::crash);
    platform::Sleep(1000);
    headline(400, 200, "Learn to Drive!!");
    label(350, 150, "Lives Left: ");
    number(500, 150, life, buffer);
    glFlush();
    platform::Sleep(1000);
    endCrashInterlude();
    play(sound_names::music);
}
