#include "race/tick.h"

#include "race/world.h"

#include <GL/freeglut.h>
#include <cstdlib>

namespace {

// A dash column that has scrolled off the left end re-enters at the right,
// a dash's length beyond the road so that it slides in.
void wrapColumn(int& x) {
    if (x < 0) {
        x = sceneWidth + dashLength;
    }
}

} // namespace

void update(int value) {
    --lanePixel1;
    --lanePixel2;
    --lanePixel3;
    if (value == 0) {
        --position;
    }
    wrapColumn(lanePixel1);
    wrapColumn(lanePixel2);
    wrapColumn(lanePixel3);
    if (position < -60) {
        position = 0; // one stripe period: the picture is the same
    }
    if (value < 0) {
        value = 3;
    }

    xMaxOpponent -= 5 * speed;
    xMinOpponent -= 5 * speed;
    if (xMaxOpponent < 0) {
        createOpponent(); // wholly off the road; also places the first one
    }

    if (carDirection == 1 && yMax <= 346) {
        yMin += 3;
        yMax += 3;
    }
    if (carDirection == 2 && yMin > 53) {
        yMin -= 3;
        yMax -= 3;
    }

    // Requested before the test, so the next frame already shows its outcome.
    glutPostRedisplay();
    check_collision();

    --value;
    glutTimerFunc(10, update, value);
}

void createOpponent() {
    const int slot = std::rand() % 4;
    xMinOpponent = 820;
    xMaxOpponent = sceneWidth;
    yMinOpponent = laneTop[slot];
    yMaxOpponent = laneBottom[slot];
}

void check_collision() {
    // The cars overlap along the road: the car's front is past the opponent's
    // back and the opponent's front is still past the car's back. (An opponent
    // that has already gone by is behind the car, and no hit.)
    if (xMax <= xMinOpponent || xMaxOpponent <= xMin) {
        return;
    }
    // The opponent is taller than the car, so one of the car's two edges lies
    // within its lane band whenever they overlap.
    const bool topInside = yMin >= yMinOpponent && yMin <= yMaxOpponent;
    const bool bottomInside = yMax >= yMinOpponent && yMax <= yMaxOpponent;
    if (!topInside && !bottomInside) {
        return;
    }
    --life;
    if (life <= 0) {
        gameOver = 1; // the opponent stays where it hit
    } else {
        createOpponent();
        crash = 1;
    }
}
