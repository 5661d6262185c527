/*
 * Fixes the two text colours in one place; number converts and draws at once, leaving the buffer
 * free again.
 */
#include "draw/captions.h"

#include "draw/text.h"
#include "platform/itoa.h"

void label(int x, int y, const char* text) {
    DrawTextA(x, y, text, 0.0f, 1.0f, 0.0f);
}

void headline(int x, int y, const char* text) {
    DrawTextA(x, y, text, 1.0f, 0.0f, 0.0f);
}

void number(int x, int y, int value, char* buffer) {
    headline(x, y, platform::_itoa(value, buffer, 10));
}
