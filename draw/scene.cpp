#include "draw/scene.h"

#include "draw/palette.h"

#include "race/world.h"

#include <GL/gl.h>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;

// Both cars' windshields: a narrow slanted pane 15 to 20 pixels behind the
// right-hand edge, offset from the top edge as on the player car.
void windshield(int right, int top) {
    useColour(palette::glass);
    glBegin(GL_QUADS);
    glVertex2i(right - 15, top + 5);
    glVertex2i(right - 15, top + 35);
    glVertex2i(right - 20, top + 33);
    glVertex2i(right - 20, top + 7);
    glEnd();
}

} // namespace

void useColour(const Colour& colour) {
    glColor3f(colour.r, colour.g, colour.b);
}

void rectangle(int x1, int y1, int x2, int y2) {
    glBegin(GL_QUADS);
    glVertex2i(x2, y2);
    glVertex2i(x2, y1);
    glVertex2i(x1, y1);
    glVertex2i(x1, y2);
    glEnd();
}

void circle(int cx, int cy, int r) {
    glBegin(GL_TRIANGLE_FAN);
    glVertex2f(static_cast<float>(cx), static_cast<float>(cy));
    // 360 is included so that the last rim point closes on the first; stopping at 355 would leave
    // a 5-degree wedge open.
    for (int degrees = 0; degrees <= 360; degrees += 5) {
        const double theta = degrees * pi / 180.0;
        glVertex2f(static_cast<float>(cx + r * std::sin(theta)),
                   static_cast<float>(cy + r * std::cos(theta)));
    }
    glEnd();
}

void drawStripes(int offset) {
    for (int i = 0; i < 16; ++i) {
        const int x = offset + 60 * i;
        glBegin(GL_QUADS);
        glVertex2i(x, 0);
        glVertex2i(x + 5, 0);
        glVertex2i(x + 45, 50);
        glVertex2i(x + 40, 50);
        glVertex2i(x, sceneHeight);
        glVertex2i(x + 5, sceneHeight);
        glVertex2i(x + 45, 350);
        glVertex2i(x + 40, 350);
        glEnd();
    }
}

void drawRoad() {
    useColour(palette::road);
    rectangle(0, 50, sceneWidth, 350);
}

void lane(int x) {
    useColour(palette::laneDash);
    rectangle(x, 125, x - dashLength, 130);
    rectangle(x, 200, x - dashLength, 205);
    rectangle(x, 275, x - dashLength, 280);
}

void drawCar() {
    useColour(palette::car);
    rectangle(xMin, yMin, xMax, yMax);
    windshield(xMax, yMin);
}

void drawObstacle() {
    useColour(palette::opponent);
    rectangle(xMinOpponent, yMinOpponent, xMaxOpponent, yMaxOpponent);
    windshield(xMaxOpponent, yMinOpponent);
}

void drawScene() {
    drawRoad();
    lane(lanePixel1);
    lane(lanePixel2);
    lane(lanePixel3);

    // The road edges, then the stripes in the same white.
    useColour(palette::roadEdge);
    rectangle(0, 50, sceneWidth, 45);
    rectangle(0, 350, sceneWidth, 355);
    drawStripes(position);

    drawCar();
    drawObstacle();
}
