// Helpers for tests of the real binary: its window, its screenshots, its sound.
//
//   xtool close WINDOW        send WM_DELETE_WINDOW, as a window manager's close button does
//   xtool pixel SHOT.xwd X Y  print the colour at (X, Y) of an xwd screenshot as "R G B"
//   xtool hold TITLE X Y R G B PID
//                             stop the game PID (SIGSTOP) the moment the pixel (X, Y) of
//                             the window titled TITLE shows the colour R G B (each
//                             channel within 6) while the game's thread is idle: asleep
//                             in a pause or waiting for its next event, never halfway
//                             through sending a frame. Returns once the window's picture
//                             has settled, so that a screenshot shows that whole frame.
//   xtool hold TITLE PID      the same whatever the window shows
//   xtool freeze TITLE X Y R G B PID
//                             the same, for a process whose thread cannot be watched
//                             (a game under Wine): stop PID as soon as the colour shows
//   xtool wait TITLE X Y R G B [PID]
//                             the same without stopping anything: wait for the colour
//
// Each of them waits for as long as the game PID lives (five minutes at the
// most, against a hang) and fails as soon as it has ended: a wait is for a
// state of the game, never for a time.
//   xtool runs SHOT.xwd row|column N R G B
//                             print the stretches of scene row (or column) N that show
//                             R G B, as START-END pairs (END exclusive), or "none"
//   xtool tones SOUND.raw L=HZ...
//                             print what a recording of SDL's disk driver played, one
//                             letter L per test tone heard and '_' per silence, in order
//   xtool peak SOUND.raw      print the loudest sample of raw signed 16-bit audio (0 to 32768)
//
// Screenshots come from xwd; reading them needs only the XWD header, so tests
// need no image library.
#include "sound_listen.h"
#include "xwindow.h"
#include <X11/Xlib.h>

#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/syscall.h>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace {

int closeWindow(const char* id) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xtool: cannot open display\n");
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

bool near(unsigned a, unsigned b) {
    return (a > b ? a - b : b - a) <= 6;
}

// Whether the process PID has ended (a zombie counts: it draws nothing more).
bool ended(pid_t pid) {
    if (pid <= 0) {
        return false;
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return true;
    }
    const size_t end = line.rfind(')');
    return end == std::string::npos || end + 2 >= line.size() || line[end + 2] == 'Z' ||
           line[end + 2] == 'X';
}

// The process's state letter (R, S, T, ...), or 0 once it is gone.
char state(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t end = line.rfind(')');
    return end == std::string::npos || end + 2 >= line.size() ? 0 : line[end + 2];
}

// Whether the main thread of PID is blocked where the game waits between
// frames or pauses: in a sleep (the pauses), or in the toolkit's wait for the
// next event or timer. A frame is never halfway through its drawing or its
// trip to the X server there.
bool idle(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/syscall");
    long number = -1;
    if (!(in >> number)) {
        return false;
    }
    static const long waits[] = {
        SYS_nanosleep, SYS_clock_nanosleep, SYS_restart_syscall, SYS_pselect6,
#ifdef SYS_select
        SYS_select,
#endif
    };
    return std::find(std::begin(waits), std::end(waits), number) != std::end(waits);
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

// Waits for the window, then polls its pixel about every millisecond, so that
// the process is stopped within a frame or two of the colour showing: a
// screenshot taken then shows that very frame. With no colour expected, any
// viewable moment will do.
int seen(const char* title, int x, int y, const unsigned expected[3], pid_t pid, Then then) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xtool: cannot open display\n");
        return 1;
    }
    XSetErrorHandler(ignoreXErrors); // the window may vanish or not be viewable yet
    const auto shows = [&](Window window) {
        unsigned rgb[3];
        return readPixel(display, window, x, y, rgb) &&
               (expected == nullptr || (near(rgb[0], expected[0]) && near(rgb[1], expected[1]) &&
                                        near(rgb[2], expected[2])));
    };
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    Window window = 0;
    while (!ended(pid) && std::chrono::steady_clock::now() < guard) {
        if (window == 0) {
            window = findWindow(display, DefaultRootWindow(display), title);
        }
        if (window != 0 && shows(window) && (then != Then::StopWhenIdle || idle(pid))) {
            if (then == Then::Watch) {
                XCloseDisplay(display);
                return 0;
            }
            kill(pid, SIGSTOP);
            while (state(pid) != 'T' && !ended(pid)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // It may have woken between the look and the stop: then let it
            // finish what it began, and look again.
            if (then == Then::Stop || (idle(pid) && shows(window))) {
                settle(display, window);
                XCloseDisplay(display);
                return 0;
            }
            kill(pid, SIGCONT);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    XCloseDisplay(display);
    if (expected == nullptr) {
        std::fprintf(stderr, "xtool: the game was never seen idle\n");
    } else {
        std::fprintf(stderr, "xtool: (%d, %d) never showed %u %u %u%s\n", x, y, expected[0],
                     expected[1], expected[2], ended(pid) ? " before the game ended" : "");
    }
    return 1;
}

uint32_t bigEndian32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// An xwd screenshot of the root window, read whole.
class Shot {
  public:
    bool load(const char* path) {
        std::ifstream in(path, std::ios::binary);
        file_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (file_.size() < 100) {
            std::fprintf(stderr, "xtool: %s is not an xwd file\n", path);
            return false;
        }
        const uint32_t format = field(2), bitsPerPixel = field(11);
        if (format != 2 /* ZPixmap */ || (bitsPerPixel != 32 && bitsPerPixel != 24)) {
            std::fprintf(stderr, "xtool: unsupported xwd layout\n");
            return false;
        }
        const size_t end = field(0) + size_t{field(19)} * 12 + size_t{field(12)} * field(5);
        if (end > file_.size()) {
            std::fprintf(stderr, "xtool: %s is truncated\n", path);
            return false;
        }
        return true;
    }

    bool contains(int x, int y) const {
        return x >= 0 && y >= 0 && static_cast<uint32_t>(x) < field(4) &&
               static_cast<uint32_t>(y) < field(5);
    }

    // The screen pixel (x, y) as 0..255 channels.
    void colour(int x, int y, unsigned rgb[3]) const {
        const uint32_t bytes = field(11) / 8;
        const size_t offset =
            field(0) + size_t{field(19)} * 12 + size_t{field(12)} * y + size_t{bytes} * x;
        unsigned long value = 0;
        for (uint32_t i = 0; i < bytes; ++i) {
            const unsigned long byte = file_[offset + i];
            value |= field(7) == 0 /* LSBFirst */ ? byte << (8 * i) : byte << (8 * (bytes - 1 - i));
        }
        rgb[0] = channel(value, field(14));
        rgb[1] = channel(value, field(15));
        rgb[2] = channel(value, field(16));
    }

  private:
    uint32_t field(int i) const { return bigEndian32(&file_[4 * i]); }
    std::vector<unsigned char> file_;
};

int pixel(const char* path, int x, int y) {
    Shot shot;
    if (!shot.load(path)) {
        return 1;
    }
    if (!shot.contains(x, y)) {
        std::fprintf(stderr, "xtool: (%d, %d) is outside the shot\n", x, y);
        return 1;
    }
    unsigned rgb[3];
    shot.colour(x, y, rgb);
    std::printf("%u %u %u\n", rgb[0], rgb[1], rgb[2]);
    return 0;
}

// The game's window sits at (100, 100) on the screen; its scene is 900 x 400.
int runs(const char* path, bool row, int n, const unsigned expected[3]) {
    Shot shot;
    if (!shot.load(path)) {
        return 1;
    }
    const int length = row ? 900 : 400;
    int begin = -1;
    std::string out;
    for (int i = 0; i <= length; ++i) {
        bool match = false;
        if (i < length) {
            const int x = (row ? i : n) + 100, y = (row ? n : i) + 100;
            unsigned rgb[3] = {0, 0, 0};
            if (shot.contains(x, y)) {
                shot.colour(x, y, rgb);
            }
            match =
                near(rgb[0], expected[0]) && near(rgb[1], expected[1]) && near(rgb[2], expected[2]);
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

int peak(const char* path) {
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) {
        std::perror(path);
        return 1;
    }
    int loudest = 0;
    unsigned char sample[2];
    while (std::fread(sample, 1, 2, in) == 2) {
        const int value = static_cast<int16_t>(sample[0] | sample[1] << 8);
        loudest = std::max(loudest, std::abs(value));
    }
    std::fclose(in);
    std::printf("%d\n", loudest);
    return 0;
}

int tones(const char* path, int count, char** wanted) {
    std::vector<listen::Tone> known;
    for (int i = 0; i < count; ++i) {
        if (std::strlen(wanted[i]) < 3 || wanted[i][1] != '=') {
            std::fprintf(stderr, "xtool: a tone is LETTER=HZ, not %s\n", wanted[i]);
            return 2;
        }
        known.push_back({wanted[i][0], std::atof(wanted[i] + 2)});
    }
    std::printf("%s\n", listen::letters(listen::timeline(listen::score(path, known))).c_str());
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
    if (command == "hold" && argc == 4) {
        return seen(argv[2], 0, 0, nullptr, std::atoi(argv[3]), Then::StopWhenIdle);
    }
    const bool stops = (command == "hold" || command == "freeze") && argc == 9;
    if (stops || (command == "wait" && (argc == 8 || argc == 9))) {
        const unsigned rgb[3] = {static_cast<unsigned>(std::atoi(argv[5])),
                                 static_cast<unsigned>(std::atoi(argv[6])),
                                 static_cast<unsigned>(std::atoi(argv[7]))};
        const Then then = !stops              ? Then::Watch
                          : command == "hold" ? Then::StopWhenIdle
                                              : Then::Stop;
        return seen(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), rgb,
                    argc == 9 ? std::atoi(argv[8]) : 0, then);
    }
    if (command == "runs" && argc == 8) {
        const unsigned rgb[3] = {static_cast<unsigned>(std::atoi(argv[5])),
                                 static_cast<unsigned>(std::atoi(argv[6])),
                                 static_cast<unsigned>(std::atoi(argv[7]))};
        return runs(argv[2], std::string(argv[3]) == "row", std::atoi(argv[4]), rgb);
    }
    if (command == "tones" && argc >= 4) {
        return tones(argv[2], argc - 3, argv + 3);
    }
    if (command == "peak" && argc == 3) {
        return peak(argv[2]);
    }
    std::fprintf(
        stderr, "usage: xtool close WINDOW | pixel SHOT.xwd X Y | hold TITLE X Y R G B PID"
                " | hold TITLE PID | freeze TITLE X Y R G B PID | wait TITLE X Y R G B [PID]"
                " | runs SHOT.xwd row|column N R G B | tones SOUND.raw L=HZ... | peak SOUND.raw\n");
    return 2;
}
