// Preloaded (LD_PRELOAD) into the real game by the tests, so that they can
// wait for the game's own time, its ticks, rather than for the machine's.
//
// Every tick ends by arming the next one with glutTimerFunc, and main() arms
// the first: this passes each call on to the toolkit unchanged, and after it
// the file named by $TRAFVEX_TICKS_FILE holds the number of ticks run so far
// (0 until the first tick). The file is rewritten in place, and keeps the last
// count once the game is gone. The line holds the count twice, in decimal at a
// fixed width: a reader that meets the line halfway through its rewrite sees
// two different numbers and reads again, while two equal numbers are a count
// the line really held.
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using TimerFunc = void (*)(unsigned int, void (*)(int), int);

int openCountFile() {
    const char* path = std::getenv("TRAFVEX_TICKS_FILE");
    return path == nullptr ? -1 : open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

} // namespace

extern "C" void glutTimerFunc(unsigned int milliseconds, void (*callback)(int), int value) {
    static const TimerFunc real = reinterpret_cast<TimerFunc>(dlsym(RTLD_NEXT, "glutTimerFunc"));
    static const int file = openCountFile();
    static long armed = 0;
    if (file >= 0) {
        char line[48];
        const int length = std::snprintf(line, sizeof line, "%20ld %20ld\n", armed, armed);
        if (pwrite(file, line, length, 0) != length) {
            // The count is only looked at, never needed: the game goes on.
        }
    }
    ++armed;
    real(milliseconds, callback, value);
}
