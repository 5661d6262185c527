// The game's window under X, for the tests of the real binary: waiting for
// what it shows, stopping the game on a frame, closing it, and reading the
// screenshots taken of it (xwd -id WINDOW). Positions are the scene's: the
// pixel (x, y) of the window.
//
//   screen_watcher wait TITLE X Y R G B [PID]
//                      wait until the pixel (X, Y) of the window titled TITLE
//                      shows the colour R G B (each channel within the probe
//                      table's tolerance)
//   screen_watcher hold TITLE X Y R G B PID
//                      the same, then stop the game PID (SIGSTOP) while its
//                      thread is idle: asleep in a pause or waiting for its next
//                      event, never halfway through sending a frame. Returns
//                      once the window's picture has settled, so that a
//                      screenshot shows that whole frame.
//   screen_watcher hold TITLE PID
//                      the same whatever the window shows
//   screen_watcher freeze TITLE X Y R G B PID
//                      the same, for a process whose thread cannot be watched
//                      (a game under Wine): stop PID as soon as the colour shows
//   screen_watcher close WINDOW
//                      send WM_DELETE_WINDOW, as a window manager's close button does
//   screen_watcher pixel SHOT.xwd X Y
//                      print the colour at (X, Y) of a screenshot as "R G B"
//   screen_watcher runs SHOT.xwd row|column N R G B [LEFT TOP]
//                      print the stretches of row (or column) N that show R G B,
//                      as START-END pairs (END exclusive), or "none"; in a shot
//                      of the whole screen, the window's corner is at (LEFT, TOP)
//   screen_watcher where WINDOW
//                      print where the window's corner is on the screen, "LEFT TOP",
//                      mapped or not
//   screen_watcher same SHOT.xwd SHOT.xwd
//                      whether the two shots show the same pixels: says how
//                      many differ and where the first is, and exits with 1
//
// Each wait lasts as long as the game PID lives (five minutes at the most,
// against a hang) and fails as soon as it has ended: a wait is for a state of
// the game, never for a time.
#include "tests/facts/probe_table.h"
#include "tests/watchers/process.h"
#include "tests/watchers/shot.h"
#include "tests/watchers/xwindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Colour {
    unsigned rgb[3];
};

bool near(const unsigned seen[3], const Colour& expected) {
    for (int i = 0; i < 3; ++i) {
        const unsigned a = seen[i], b = expected.rgb[i];
        if ((a > b ? a - b : b - a) > unsigned(probe_table::tolerance)) {
            return false;
        }
    }
    return true;
}

Colour colourOf(char** channels) {
    return {{static_cast<unsigned>(std::atoi(channels[0])),
             static_cast<unsigned>(std::atoi(channels[1])),
             static_cast<unsigned>(std::atoi(channels[2]))}};
}

Display* openDisplay() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "screen_watcher: cannot open display\n");
    }
    return display;
}

int closeWindow(const char* id) {
    Display* display = openDisplay();
    if (display == nullptr) {
        return 1;
    }
    const Window window = std::strtoul(id, nullptr, 0);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return 0;
}

int ignoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

// Waits until two reads of the window's picture a moment apart are the same:
// with the game stopped, only what it had already sent can still change it.
void settle(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        return;
    }
    std::vector<char> before;
    for (int tries = 0; tries < 200; ++tries) {
        XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height,
                                  AllPlanes, ZPixmap);
        if (image == nullptr) {
            return;
        }
        std::vector<char> now(image->data,
                              image->data + size_t(image->bytes_per_line) * image->height);
        XDestroyImage(image);
        if (now == before) {
            return;
        }
        before = std::move(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

enum class Then { Watch, Stop, StopWhenIdle };

constexpr std::chrono::milliseconds pollEvery{5};

// Waits for the window, then polls its pixel every 5 ms, twice a tick, so that
// the process is stopped within a frame or two of the colour showing: a
// screenshot taken then shows that very frame. With no colour expected, any
// viewable moment will do. No faster: a process that wakes more often than
// the scheduler's time slice (0.7 to 2.8 ms) can keep the CPUs for its own
// session's busy threads, and a program of another session beside them (a
// game started in a terminal of its own) then waits for minutes to run.
int seen(const char* title, int x, int y, const Colour* expected, pid_t pid, Then then) {
    Display* display = openDisplay();
    if (display == nullptr) {
        return 1;
    }
    XSetErrorHandler(ignoreXErrors); // the window may vanish or not be viewable yet
    const auto shows = [&](Window window) {
        unsigned rgb[3];
        return readPixel(display, window, x, y, rgb) &&
               (expected == nullptr || near(rgb, *expected));
    };
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    Window window = 0;
    while (!process::ended(pid) && std::chrono::steady_clock::now() < guard) {
        if (window == 0) {
            window = findWindow(display, DefaultRootWindow(display), title);
        }
        if (window != 0 && shows(window) && (then != Then::StopWhenIdle || process::idle(pid))) {
            if (then == Then::Watch) {
                XCloseDisplay(display);
                return 0;
            }
            process::stop(pid);
            // It may have woken between the look and the stop: then let it
            // finish what it began, and look again.
            if (then == Then::Stop || (process::idle(pid) && shows(window))) {
                settle(display, window);
                XCloseDisplay(display);
                return 0;
            }
            kill(pid, SIGCONT);
        }
        std::this_thread::sleep_for(pollEvery);
    }
    XCloseDisplay(display);
    if (expected == nullptr) {
        std::fprintf(stderr, "screen_watcher: the game was never seen idle\n");
    } else {
        std::fprintf(stderr, "screen_watcher: (%d, %d) never showed %u %u %u%s\n", x, y,
                     expected->rgb[0], expected->rgb[1], expected->rgb[2],
                     process::ended(pid) ? " before the game ended" : "");
    }
    return 1;
}

int pixel(const char* path, int x, int y) {
    Shot shot;
    if (!shot.load(path)) {
        return 1;
    }
    if (!shot.contains(x, y)) {
        std::fprintf(stderr, "screen_watcher: (%d, %d) is outside the shot\n", x, y);
        return 1;
    }
    unsigned rgb[3];
    shot.colour(x, y, rgb);
    std::printf("%u %u %u\n", rgb[0], rgb[1], rgb[2]);
    return 0;
}

int runs(const char* path, bool row, int n, const Colour& expected, int left, int top) {
    Shot shot;
    if (!shot.load(path)) {
        return 1;
    }
    const int length = row ? shot.width() - left : shot.height() - top;
    int begin = -1;
    std::string out;
    for (int i = 0; i <= length; ++i) {
        bool match = false;
        if (i < length) {
            const int x = left + (row ? i : n), y = top + (row ? n : i);
            unsigned rgb[3] = {0, 0, 0};
            if (shot.contains(x, y)) {
                shot.colour(x, y, rgb);
            }
            match = near(rgb, expected);
        }
        if (match && begin < 0) {
            begin = i;
        } else if (!match && begin >= 0) {
            out += (out.empty() ? "" : " ") + std::to_string(begin) + "-" + std::to_string(i);
            begin = -1;
        }
    }
    std::printf("%s\n", out.empty() ? "none" : out.c_str());
    return 0;
}

// Whether two shots show the same picture, pixel for pixel.
int same(const char* first, const char* second) {
    Shot a, b;
    if (!a.load(first) || !b.load(second)) {
        return 2;
    }
    if (a.width() != b.width() || a.height() != b.height()) {
        std::printf("%dx%d against %dx%d\n", a.width(), a.height(), b.width(), b.height());
        return 1;
    }
    long differ = 0;
    int firstX = 0, firstY = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            unsigned one[3], other[3];
            a.colour(x, y, one);
            b.colour(x, y, other);
            if (one[0] != other[0] || one[1] != other[1] || one[2] != other[2]) {
                if (differ++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    if (differ != 0) {
        std::printf("%ld pixels differ, the first at (%d, %d)\n", differ, firstX, firstY);
        return 1;
    }
    std::printf("the same %dx%d pixels\n", a.width(), a.height());
    return 0;
}

int where(const char* id) {
    Display* display = openDisplay();
    if (display == nullptr) {
        return 1;
    }
    int left = 0, top = 0;
    Window child;
    const bool known = XTranslateCoordinates(display, std::strtoul(id, nullptr, 0),
                                             DefaultRootWindow(display), 0, 0, &left, &top, &child);
    XCloseDisplay(display);
    if (!known) {
        std::fprintf(stderr, "screen_watcher: no window %s on this screen\n", id);
        return 1;
    }
    std::printf("%d %d\n", left, top);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "close" && argc == 3) {
        return closeWindow(argv[2]);
    }
    if (command == "pixel" && argc == 5) {
        return pixel(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    }
    if (command == "runs" && (argc == 8 || argc == 10)) {
        return runs(argv[2], std::string(argv[3]) == "row", std::atoi(argv[4]), colourOf(argv + 5),
                    argc == 10 ? std::atoi(argv[8]) : 0, argc == 10 ? std::atoi(argv[9]) : 0);
    }
    if (command == "where" && argc == 3) {
        return where(argv[2]);
    }
    if (command == "same" && argc == 4) {
        return same(argv[2], argv[3]);
    }
    if (command == "hold" && argc == 4) {
        return seen(argv[2], 0, 0, nullptr, std::atoi(argv[3]), Then::StopWhenIdle);
    }
    const bool stops = (command == "hold" || command == "freeze") && argc == 9;
    if (stops || (command == "wait" && (argc == 8 || argc == 9))) {
        const Colour expected = colourOf(argv + 5);
        const Then then = !stops              ? Then::Watch
                          : command == "hold" ? Then::StopWhenIdle
                                              : Then::Stop;
        return seen(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), &expected,
                    argc == 9 ? std::atoi(argv[8]) : 0, then);
    }
    std::fprintf(stderr,
                 "usage: screen_watcher wait TITLE X Y R G B [PID] | hold TITLE X Y R G B PID"
                 " | hold TITLE PID | freeze TITLE X Y R G B PID | close WINDOW"
                 " | pixel SHOT.xwd X Y | runs SHOT.xwd row|column N R G B [LEFT TOP]"
                 " | where WINDOW | same SHOT.xwd SHOT.xwd\n");
    return 2;
}
