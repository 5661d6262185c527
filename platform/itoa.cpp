#include "platform/itoa.h"

namespace platform {

char* _itoa(int value, char* buffer, int radix) {
    if (radix < 2 || radix > 36) {
        buffer[0] = '\0';
        return buffer;
    }
    // Work on the magnitude as unsigned so that INT_MIN needs no special case.
    const bool negative = radix == 10 && value < 0;
    unsigned magnitude = static_cast<unsigned>(value);
    if (negative) {
        magnitude = 0u - magnitude;
    }

    char reversed[32];
    int count = 0;
    do {
        reversed[count++] = "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % radix];
        magnitude /= radix;
    } while (magnitude != 0);

    char* out = buffer;
    if (negative) {
        *out++ = '-';
    }
    while (count > 0) {
        *out++ = reversed[--count];
    }
    *out = '\0';
    return buffer;
}

} // namespace platform
