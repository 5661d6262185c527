// A recording stand-in for the toolkit's timer and redisplay requests, linked
// in place of the toolkit for tests of the race rules.
#pragma once

#include <vector>

struct ToolkitCall {
    enum Kind { Redisplay, Timer } kind;
    unsigned milliseconds; // Timer only
    void (*callback)(int); // Timer only
    int value;             // Timer only
    int lifeThen;          // `life` when the call was made
    int opponentLeftThen;  // `xMinOpponent` when the call was made
};

extern std::vector<ToolkitCall> toolkitCalls;
