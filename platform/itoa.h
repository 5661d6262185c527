// Number-to-text.
#pragma once

namespace platform {

// Called by the frame routine for every number on screen.
//
// Writes `value` in `radix` (2 to 36) as NUL-terminated text into `buffer` and
// returns `buffer`. In base 10 a negative value gets a leading '-'; in other
// bases the value's two's-complement bits are written as unsigned, as the
// classic C runtime does. The buffer must hold 33 characters (12 in base 10).
// An unsupported radix gives the empty string here (the Linux and browser
// builds); Windows' own runtime, which the Windows build calls, leaves it
// undefined.
char* _itoa(int value, char* buffer, int radix);

} // namespace platform
