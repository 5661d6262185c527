// The race scene, drawn from the world state in immediate mode.
//
// Everything is in scene space (900 x 400, y downward), in painter's order,
// with flat colours. Each shape uses the colour that is current when it is
// drawn.
#pragma once

struct Colour;

// Makes `colour` the one the next shapes are drawn in.
void useColour(const Colour& colour);

// A filled quadrilateral from two opposite corners, given in either order.
void rectangle(int x1, int y1, int x2, int y2);

// A filled disc of radius r around (cx, cy): one triangle fan of 73 rim points.
void circle(int cx, int cy, int r);

// The slanted shoulder stripes above and below the road, 60 apart from x = offset.
void drawStripes(int offset);

void drawRoad();     // the grey road surface
void lane(int x);    // one column of three lane dashes ending at x
void drawCar();      // the player car with its windshield
void drawObstacle(); // the opponent with its windshield

// The whole race scene from the world state: road, lane dashes, road edges,
// shoulder stripes, the player car, then the opponent over it.
void drawScene();
