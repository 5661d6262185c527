#include "draw/scene.h"
#include "draw/text.h"
#include "platform/itoa.h"
#include "platform/sleep.h"
#include "platform/sound.h"
#include "race/world.h"

#include <GL/gl.h>
#include <cstdlib>

// The frame routine. Its pauses are plain blocking sleeps: while the start
// lights, a crash interlude or the game-over screen lasts, the whole game
// (ticks, input, repaints) stands still.

namespace {

void play(const char* name) {
    platform::PlaySoundA(name, nullptr, platform::SND_ASYNC);
}

// Texts are in window pixels from the bottom-left corner. Labels are green,
// numbers and headlines red.
void label(int x, int y, const char* text) {
    DrawTextA(x, y, text, 0.0f, 1.0f, 0.0f);
}
void headline(int x, int y, const char* text) {
    DrawTextA(x, y, text, 1.0f, 0.0f, 0.0f);
}

// `number` is the frame's one text buffer, reused for every number; each
// number is drawn before the buffer is filled again.
void number(int x, int y, int value, char* buffer) {
    headline(x, y, platform::_itoa(value, buffer, 10));
}

// Red, then red beside yellow, then three greens over both, a second each.
// Nothing is cleared in between; the road drawn next covers the lights.
void showStartLights() {
    glColor3f(1.0f, 0.0f, 0.0f);
    circle(400, 200, 15);
    glFlush();
    platform::Sleep(1000);
    glColor3f(1.0f, 1.0f, 0.0f);
    circle(440, 200, 15);
    glFlush();
    platform::Sleep(1000);
    glColor3f(0.0f, 1.0f, 0.0f);
    circle(400, 200, 15);
    circle(440, 200, 15);
    circle(480, 200, 15);
    glFlush();
    platform::Sleep(1000);
    start = 1;
}

// The last frame: the final score on black for five seconds, then the end.
[[noreturn]] void showGameOver(char* buffer) {
    headline(400, 200, "Game Over!!");
    label(350, 150, "Final Score: ");
    number(500, 150, points, buffer);
    play("gameover.wav");
    glFlush();
    platform::Sleep(5000);
    std::exit(0);
}

// After a collision that left lives: the crash sound over the unflushed
// scene, then the message for a second, then the music from its start.
void showCrashInterlude(char* buffer) {
    play("car_crash.wav");
    platform::Sleep(1000);
    headline(400, 200, "Learn to Drive!!");
    label(350, 150, "Lives Left: ");
    number(500, 150, life, buffer);
    glFlush();
    platform::Sleep(1000);
    crash = 0;
    play("song2.wav");
}

void showStatusLine(char* buffer) {
    label(10, 10, "Score: ");
    number(100, 10, points, buffer);
    label(200, 10, "Lives: ");
    number(250, 10, life, buffer);
    label(400, 10, "Speed: ");
    number(470, 10, speed, buffer);
}

} // namespace

void drawList() {
    char buffer[12]; // the longest int, "-2147483648", and its NUL

    glClear(GL_COLOR_BUFFER_BIT);
    if (start == 0) {
        showStartLights();
    }
    if (gameOver == 1) {
        showGameOver(buffer);
    }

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

    if (crash == 1) {
        showCrashInterlude(buffer);
    }
    // The score counts the frames that get here.
    ++points;
    showStatusLine(buffer);

    // Single-buffered: the flush is what puts the frame on the screen.
    glFlush();
}
