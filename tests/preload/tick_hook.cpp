// Preloaded (LD_PRELOAD) into the real game, or into the bare loop, by the
// tests and the benchmarks, so that they can go by the program's own time, its
// ticks, rather than by the machine's. It changes nothing the program does.
//
// Every tick ends by arming the next one with glutTimerFunc, and main() arms
// the first: each call is passed on to the toolkit unchanged, after what the
// environment asks for:
//
//   TRAFVEX_TICKS_FILE=PATH   the number of ticks run so far (0 until the first
//       tick), rewritten in place at every tick and kept once the program is
//       gone. The line holds the count twice, in decimal at a fixed width: a
//       reader that meets it halfway through its rewrite sees two different
//       numbers and reads again, while two equal numbers are a count the line
//       really held.
//   TRAFVEX_TICK_GAPS_FILE=PATH   when the program ends (exit, SIGTERM or
//       SIGINT): "ticks N", then every gap between two ticks longer than
//       TRAFVEX_TICK_GAPS_MS (default 30) milliseconds, one a line; and for
//       each SIGUSR1, "mark TICKS MILLISECONDS", the ticks run and the time
//       since the first at the tick after it, so that a script can count the
//       ticks between two moments it chose.
//   TRAFVEX_STOP_BEFORE_FIRST_TICK=1   the program stops itself (SIGSTOP) just
//       before its first tick runs, once what it drew is on the X server, so
//       that a screenshot shows the first race frame, which no tick has
//       touched; SIGCONT lets it go on. Should that tick come before the first
//       frame is whole (four flushes: the set-up's and the three lights'; the
//       race frame ends with the fifth), it says so on stderr and stops all the
//       same.
//   TRAFVEX_STOP_AT_PAUSES=1   the program stops itself (SIGSTOP) as each of
//       its pauses begins (a sleep of a tenth of a second or more on its main
//       thread: a start light, a crash interlude, the game-over screen), once
//       what it drew is on the X server; SIGCONT lets it go on, and the pause
//       then lasts its whole time. A test sees every such screen, whole, however
//       late it looks.
//   TRAFVEX_STOP_FILE=PATH   at each SIGUSR2 the program reads a tick count
//       from PATH, and once it has run that many ticks it stops itself
//       (SIGSTOP) just before its next one, what it drew on the X server (at
//       its next tick, if it has run that many already); SIGCONT lets it go
//       on. A test so moves a stopped game on by just the ticks it asks for,
//       however late it looks.
#include <GL/freeglut.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using TimerFunc = void (*)(unsigned int, void (*)(int), int);

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The live count.
class CountFile {
  public:
    CountFile() {
        const char* path = std::getenv("TRAFVEX_TICKS_FILE");
        file_ = path == nullptr ? -1 : open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    void write(long ticks) const {
        if (file_ < 0) {
            return;
        }
        char line[48];
        const int length = std::snprintf(line, sizeof line, "%20ld %20ld\n", ticks, ticks);
        if (pwrite(file_, line, length, 0) != length) {
            // The count is only looked at, never needed: the program goes on.
        }
    }

  private:
    int file_;
};

// The long gaps and the marks, written out when the program ends.
class Gaps {
  public:
    static Gaps* wanted() {
        static Gaps* gaps = std::getenv("TRAFVEX_TICK_GAPS_FILE") == nullptr ? nullptr : new Gaps;
        return gaps;
    }
    void tick(long ticks) {
        const Clock::time_point now = Clock::now();
        if (ticks == 0) {
            first_ = now;
        } else if (millisecondsBetween(last_, now) > threshold_) {
            longGaps_.push_back(millisecondsBetween(last_, now));
        }
        last_ = now;
        if (markWanted_ != 0) {
            markWanted_ = 0;
            marks_.emplace_back(ticks + 1, millisecondsBetween(first_, now));
        }
        ticks_ = ticks + 1;
    }

  private:
    Gaps() {
        if (const char* ms = std::getenv("TRAFVEX_TICK_GAPS_MS")) {
            threshold_ = std::atof(ms);
        }
        std::atexit(report);
        std::signal(SIGTERM, reportAndDie);
        std::signal(SIGINT, reportAndDie);
        std::signal(SIGUSR1, [](int) { markWanted_ = 1; });
    }
    static void report() {
        const Gaps* gaps = wanted();
        if (std::FILE* out = std::fopen(std::getenv("TRAFVEX_TICK_GAPS_FILE"), "w")) {
            std::fprintf(out, "ticks %ld\n", gaps->ticks_);
            for (double gap : gaps->longGaps_) {
                std::fprintf(out, "%.1f\n", gap);
            }
            for (const auto& [ticks, at] : gaps->marks_) {
                std::fprintf(out, "mark %ld %.1f\n", ticks, at);
            }
            std::fclose(out);
        }
    }
    static void reportAndDie(int signal) {
        report();
        std::signal(signal, SIG_DFL);
        raise(signal);
    }

    static volatile std::sig_atomic_t markWanted_;
    double threshold_ = 30;
    long ticks_ = 0;
    Clock::time_point first_, last_;
    std::vector<double> longGaps_;
    std::vector<std::pair<long, double>> marks_; // ticks, milliseconds since the first tick
};
volatile std::sig_atomic_t Gaps::markWanted_ = 0;

const bool stopBeforeFirstTick = std::getenv("TRAFVEX_STOP_BEFORE_FIRST_TICK") != nullptr;
int flushes = 0;

// The tick to stop before, -1 while none is: the first with
// TRAFVEX_STOP_BEFORE_FIRST_TICK, then the one asked for through
// TRAFVEX_STOP_FILE, read at the first tick armed after each SIGUSR2.
const char* const stopFile = std::getenv("TRAFVEX_STOP_FILE");
volatile std::sig_atomic_t stopAsked = 0;
const bool stopSignal =
    stopFile != nullptr && std::signal(SIGUSR2, [](int) { stopAsked = 1; }) != SIG_ERR;
long stopAt = stopBeforeFirstTick ? 0 : -1;

void readStopAt() {
    stopAsked = 0;
    stopAt = -1;
    if (std::FILE* in = std::fopen(stopFile, "r")) {
        if (std::fscanf(in, "%ld", &stopAt) != 1) {
            stopAt = -1;
        }
        std::fclose(in);
    }
}

// The tick held back while the program stands stopped before it.
void (*heldTick)(int) = nullptr;

// Everything drawn, sent and handled by the X server before the stop.
void finishDrawing() {
    using Finish = void (*)();
    using CurrentDisplay = void* (*)();
    using Sync = int (*)(void*, int);
    const auto finish = reinterpret_cast<Finish>(dlsym(RTLD_DEFAULT, "glFinish"));
    const auto display =
        reinterpret_cast<CurrentDisplay>(dlsym(RTLD_DEFAULT, "glXGetCurrentDisplay"));
    const auto sync = reinterpret_cast<Sync>(dlsym(RTLD_DEFAULT, "XSync"));
    if (finish != nullptr) {
        finish();
    }
    if (display != nullptr && sync != nullptr && display() != nullptr) {
        sync(display(), 0);
    }
}

void stopThenTick(int value) {
    finishDrawing();
    raise(SIGSTOP);
    heldTick(value);
}

void stopThenFirstTick(int value) {
    if (flushes < 5) {
        std::fprintf(stderr, "tick_hook: the first tick came after %d flushes\n", flushes);
    }
    stopThenTick(value);
}

const bool stopAtPauses = std::getenv("TRAFVEX_STOP_AT_PAUSES") != nullptr;

// A pause's sleep resumed after a signal handler is the same pause: it stops
// only once, until a sleep ends.
thread_local bool stoppedThisPause = false;

void stopIfAPauseBegins(const timespec* length) {
    constexpr long shortestPauseNs = 100'000'000;
    if (stopAtPauses && !stoppedThisPause &&
        (length->tv_sec > 0 || length->tv_nsec >= shortestPauseNs) &&
        syscall(SYS_gettid) == getpid()) { // the main thread's
        stoppedThisPause = true;
        finishDrawing();
        raise(SIGSTOP);
    }
}

} // namespace

extern "C" int nanosleep(const timespec* length, timespec* left) {
    using Sleep = int (*)(const timespec*, timespec*);
    static const Sleep real = reinterpret_cast<Sleep>(dlsym(RTLD_NEXT, "nanosleep"));
    stopIfAPauseBegins(length);
    const int result = real(length, left);
    stoppedThisPause = stoppedThisPause && result != 0 && errno == EINTR;
    return result;
}

extern "C" void glutTimerFunc(unsigned int milliseconds, void (*callback)(int), int value) {
    static const TimerFunc real = reinterpret_cast<TimerFunc>(dlsym(RTLD_NEXT, "glutTimerFunc"));
    static const CountFile count;
    static long armed = 0;
    count.write(armed);
    if (Gaps* gaps = Gaps::wanted()) {
        gaps->tick(armed);
    }
    if (stopSignal && stopAsked) {
        readStopAt();
    }
    if (stopAt >= 0 && armed >= stopAt) {
        stopAt = -1;
        heldTick = callback;
        callback = armed == 0 ? stopThenFirstTick : stopThenTick;
    }
    ++armed;
    real(milliseconds, callback, value);
}

extern "C" void glFlush() {
    using Flush = void (*)();
    static const Flush real = reinterpret_cast<Flush>(dlsym(RTLD_NEXT, "glFlush"));
    ++flushes;
    real();
}
