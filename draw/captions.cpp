#include "draw/captions.h"

#include "draw/palette.h"
#include "draw/text.h"
#include "platform/itoa.h"

void label(int x, int y, const char* text) {
    DrawTextA(x, y, text, palette::label.r, palette::label.g, palette::label.b);
}

void headline(int x, int y, const char* text) {
    DrawTextA(x, y, text, palette::headline.r, palette::headline.g, palette::headline.b);
}

void number(int x, int y, int value, char* buffer) {
    headline(x, y, platform::_itoa(value, buffer, 10));
}
