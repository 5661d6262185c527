// The world state: the whole memory of the game.
//
// Program-wide variables that the tick and the controls write and the frame
// routine reads. The frame routine moves the game on at three moments of its
// own, through the calls at the end of this header. Set once at start and
// never reset; a new game is a new run.
//
// All positions are whole pixels in the 900 x 400 scene space: x from 0 at the
// left to 900 at the right, y from 0 at the top to 400 at the bottom.
#pragma once

// The scene space, which the game's window shows pixel for pixel.
constexpr int sceneWidth = 900;
constexpr int sceneHeight = 400;

// Each column of lane dashes is dashLength pixels long, ending at its lanePixel.
constexpr int dashLength = 60;

extern int lanePixel1;   // x of the right end of the first column of lane dashes
extern int lanePixel2;   // ... of the second column
extern int lanePixel3;   // ... of the third column
extern int xMin;         // player car, left edge
extern int xMax;         // player car, right edge (its front)
extern int yMin;         // player car, top edge
extern int yMax;         // player car, bottom edge
extern int speed;        // 1 to 4; the opponent approaches 5 * speed pixels a tick
extern int life;         // lives left
extern int position;     // x offset of the shoulder stripes, -60 to 0
extern int points;       // score: frames that reached the status line
extern int gameOver;     // 1 once the last life is lost
extern int carDirection; // 0 hold the lane, 1 move down the screen, 2 move up
extern int xMinOpponent; // opponent, left edge (its back, facing the player)
extern int xMaxOpponent; // opponent, right edge
extern int yMinOpponent; // opponent, top edge
extern int yMaxOpponent; // opponent, bottom edge
extern int crash;        // 1 = a collision left lives and its interlude is still to show
extern int start;        // 1 once the start lights have been shown

// What the frame routine writes, each at its moment (draw/frame.cpp,
// draw/screens.cpp):
void countRaceFrame();    // a frame reached the status line: one more point
void endStartLights();    // the lights have been shown: the race is on
void endCrashInterlude(); // the interlude has been shown: racing again
