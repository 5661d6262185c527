/*
 * Both requests go into one list with copies of life and xMinOpponent, so later world changes
 * leave the records intact.
 */
#include "doubles/toolkit_double.h"

#include "race/world.h"

#include <GL/freeglut.h>

std::vector<ToolkitCall> toolkitCalls;

void glutPostRedisplay() {
    toolkitCalls.push_back({ToolkitCall::Redisplay, 0, nullptr, 0, life, xMinOpponent});
}

void glutTimerFunc(unsigned int milliseconds, void (*callback)(int), int value) {
    toolkitCalls.push_back({ToolkitCall::Timer, milliseconds, callback, value, life, xMinOpponent});
}
