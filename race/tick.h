// The race tick: everything that moves, moves here, once every 10 ms.
#pragma once

// The opponent's top and bottom edge in each of the four lanes, top lane first.
constexpr int laneTop[4] = {60, 135, 210, 285};
constexpr int laneBottom[4] = {120, 195, 270, 345};

// The timer callback. main() arms it once with glutTimerFunc(100, update, 0);
// every tick then re-arms it 10 ms later with the phase counter one lower,
// which selects the one tick in four on which the shoulder stripes move.
void update(int value);

// Called by the tick: places the opponent at the right end of the road in a
// lane drawn from the C library's unseeded generator (the same lanes every run).
void createOpponent();

// Called by the tick: on a hit, takes a life and either ends the game or
// restarts the opponent and raises the crash flag.
void check_collision();
