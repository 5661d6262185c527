#include "race/world.h"

int lanePixel1 = 300;
int lanePixel2 = 600;
int lanePixel3 = sceneWidth;
int xMin = 15;
int xMax = 95;
int yMin = 65;
int yMax = 105;
int speed = 1;
int life = 3;
int position = 0;
int points = 0;
int gameOver = 0;
int carDirection = 0;
// The opponent has no area until the first tick places it.
int xMinOpponent = 0;
int xMaxOpponent = 0;
int yMinOpponent = 0;
int yMaxOpponent = 0;
int crash = 0;
int start = 0;

void countRaceFrame() {
    ++points;
}

void endStartLights() {
    start = 1;
}

void endCrashInterlude() {
    crash = 0;
}
