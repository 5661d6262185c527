// Preloaded (LD_PRELOAD) into the native game by the browser's frame test:
// the game stops itself (SIGSTOP) just before its first tick runs, once what
// it drew is on the X server, so that a screenshot shows the first race frame,
// the world as it starts, which no tick has touched. SIGCONT lets it go on.
//
// main() arms the first tick with glutTimerFunc; that one callback is passed
// on wrapped, every later call unchanged. Should the tick come before the
// first frame is whole (four flushes: the set-up's and the three lights'; the
// race frame ends with the fifth), it says so on stderr and stops all the same.
#include <csignal>
#include <cstdio>
#include <dlfcn.h>

namespace {

using TimerFunc = void (*)(unsigned int, void (*)(int), int);
void (*firstTick)(int) = nullptr;
int flushes = 0;

// Everything drawn, sent and handled by the X server before the stop.
void finishDrawing() {
    using Finish = void (*)();
    using CurrentDisplay = void* (*)();
    using Sync = int (*)(void*, int);
    const auto finish = reinterpret_cast<Finish>(dlsym(RTLD_DEFAULT, "glFinish"));
    const auto display = reinterpret_cast<CurrentDisplay>(dlsym(RTLD_DEFAULT, "glXGetCurrentDisplay"));
    const auto sync = reinterpret_cast<Sync>(dlsym(RTLD_DEFAULT, "XSync"));
    if (finish != nullptr) {
        finish();
    }
    if (display != nullptr && sync != nullptr && display() != nullptr) {
        sync(display(), 0);
    }
}

void stopThenTick(int value) {
    if (flushes < 5) {
        std::fprintf(stderr, "first_tick_stop: the first tick came after %d flushes\n", flushes);
    }
    finishDrawing();
    raise(SIGSTOP);
    firstTick(value);
}

} // namespace

extern "C" void glutTimerFunc(unsigned int milliseconds, void (*callback)(int), int value) {
    static const TimerFunc real = reinterpret_cast<TimerFunc>(dlsym(RTLD_NEXT, "glutTimerFunc"));
    if (firstTick == nullptr) {
        firstTick = callback;
        callback = stopThenTick;
    }
    real(milliseconds, callback, value);
}

extern "C" void glFlush() {
    using Flush = void (*)();
    static const Flush real = reinterpret_cast<Flush>(dlsym(RTLD_NEXT, "glFlush"));
    ++flushes;
    real();
}
