#include "platform/itoa.h"

#include <cstdlib>

namespace platform {

// The C runtime's own.
char* _itoa(int value, char* buffer, int radix) {
    return ::_itoa(value, buffer, radix);
}

} // namespace platform
