// The game's two text styles, in text space (window pixels from the
// bottom-left corner): green labels, red numbers and headlines.
#pragma once

void label(int x, int y, const char* text);
void headline(int x, int y, const char* text);

// `value` in decimal, as a headline, through the caller's `buffer` of at
// least 12 chars (the longest int and its NUL). The buffer is overwritten.
void number(int x, int y, int value, char* buffer);
