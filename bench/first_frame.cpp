// Measures how long a program takes from exec to its first frame on screen,
// and its resident memory once it runs.
//
//   first_frame [--runs N] [--settle SECONDS] [--title NAME] -- COMMAND [ARG...]
//
// Starts COMMAND N times (default 5). Each time, it polls the X server about
// every millisecond for a viewable window titled NAME (default "Trafvex")
// that shows anything but black in its middle row or the row a quarter down,
// where the first frame draws: its first frame. It then waits
// SECONDS (default 2), reads the process's resident memory, and stops it.
// Prints each run and the medians.
#include "xwindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int ignoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

// The first frame has something other than black in the window's middle
// row (the first start light, or the bare loop's bar) or in the row a quarter
// down (the road).
bool firstFrameShows(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        return false;
    }
    for (const int y : {attributes.height / 2, attributes.height / 4}) {
        XImage* row = XGetImage(display, window, 0, y, attributes.width, 1, AllPlanes, ZPixmap);
        if (row == nullptr) {
            continue;
        }
        bool lit = false;
        for (int x = 0; x < attributes.width && !lit; ++x) {
            lit = XGetPixel(row, x, 0) != 0;
        }
        XDestroyImage(row);
        if (lit) {
            return true;
        }
    }
    return false;
}

long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int runs = 5;
    double settle = 2.0;
    std::string title = "Trafvex";
    int first = 1;
    for (; first < argc && std::strcmp(argv[first], "--") != 0; ++first) {
        if (std::strcmp(argv[first], "--runs") == 0 && first + 1 < argc) {
            runs = std::atoi(argv[++first]);
        } else if (std::strcmp(argv[first], "--settle") == 0 && first + 1 < argc) {
            settle = std::atof(argv[++first]);
        } else if (std::strcmp(argv[first], "--title") == 0 && first + 1 < argc) {
            title = argv[++first];
        }
    }
    if (first + 1 >= argc) {
        std::fprintf(stderr, "usage: %s [--runs N] [--settle S] [--title NAME] -- COMMAND...\n",
                     argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "first_frame: cannot open display\n");
        return 1;
    }
    XSetErrorHandler(ignoreXErrors);

    std::vector<double> startMs, rssMiB;
    for (int run = 0; run < runs; ++run) {
        const auto begin = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            execvp(argv[first + 1], argv + first + 1);
            _exit(127);
        }
        double ms = -1;
        while (Clock::now() - begin < std::chrono::seconds(20)) {
            const Window window = findWindow(display, DefaultRootWindow(display), title);
            if (window != 0 && firstFrameShows(display, window)) {
                ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(settle));
        const long kib = residentKiB(pid);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::printf("run %d: first frame %.1f ms, resident %.1f MiB\n", run + 1, ms, kib / 1024.0);
        startMs.push_back(ms);
        rssMiB.push_back(kib / 1024.0);
    }
    std::printf("median: first frame %.1f ms, resident %.1f MiB\n", median(startMs),
                median(rssMiB));
    XCloseDisplay(display);
    return 0;
}
