// Loaded with LD_PRELOAD into the game (or the bare loop) to time its ticks.
//
// Every tick ends by arming the next one with glutTimerFunc; this passes each
// call on to the toolkit unchanged and notes when it came. When the process
// ends (exit, or SIGTERM/SIGINT), it writes to $TICK_GAPS_FILE the number of
// ticks and every gap between two ticks longer than $TICK_GAPS_MS (default
// 30) milliseconds, one a line.
//
// On SIGUSR1 it also notes, at the next tick, a mark: the ticks so far and the
// time of that tick, written with the report as "mark TICKS MILLISECONDS", so
// a script can count the ticks between two moments it chose.
#include <GL/freeglut.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Record {
    long ticks = 0;
    Clock::time_point last;
    std::vector<double> longGaps;               // milliseconds
    std::vector<std::pair<long, double>> marks; // ticks, milliseconds since the first tick
    Clock::time_point first;
    double threshold = 30;
};

Record* record() {
    static Record* r = [] {
        auto* created = new Record;
        if (const char* ms = std::getenv("TICK_GAPS_MS")) {
            created->threshold = std::atof(ms);
        }
        return created;
    }();
    return r;
}

void report() {
    const char* path = std::getenv("TICK_GAPS_FILE");
    if (path == nullptr) {
        return;
    }
    if (std::FILE* out = std::fopen(path, "w")) {
        std::fprintf(out, "ticks %ld\n", record()->ticks);
        for (double gap : record()->longGaps) {
            std::fprintf(out, "%.1f\n", gap);
        }
        for (const auto& [ticks, at] : record()->marks) {
            std::fprintf(out, "mark %ld %.1f\n", ticks, at);
        }
        std::fclose(out);
    }
}

void reportAndDie(int signal) {
    report();
    std::signal(signal, SIG_DFL);
    raise(signal);
}

volatile std::sig_atomic_t markWanted = 0;

void wantMark(int) {
    markWanted = 1;
}

using TimerFunc = void (*)(unsigned int, void (*)(int), int);

} // namespace

extern "C" void glutTimerFunc(unsigned int milliseconds, void (*callback)(int), int value) {
    static const TimerFunc real = [] {
        std::atexit(report);
        std::signal(SIGTERM, reportAndDie);
        std::signal(SIGINT, reportAndDie);
        std::signal(SIGUSR1, wantMark);
        return reinterpret_cast<TimerFunc>(dlsym(RTLD_NEXT, "glutTimerFunc"));
    }();
    Record* r = record();
    const Clock::time_point now = Clock::now();
    if (r->ticks > 0) {
        const double gap = std::chrono::duration<double, std::milli>(now - r->last).count();
        if (gap > r->threshold) {
            r->longGaps.push_back(gap);
        }
    }
    r->last = now;
    if (r->ticks == 0) {
        r->first = now;
    }
    ++r->ticks;
    if (markWanted != 0) {
        markWanted = 0;
        r->marks.emplace_back(r->ticks,
                              std::chrono::duration<double, std::milli>(now - r->first).count());
    }
    real(milliseconds, callback, value);
}
