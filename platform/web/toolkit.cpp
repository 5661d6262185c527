// The toolkit in a web page: the GLUT calls the game makes, with the event
// loop that the game relies on (platform/PORTING.md). The loop runs here, on
// the game's side, so that it alone calls the game back: a callback is never
// entered while another runs or sleeps, because the loop is then inside that
// one. The page's side (toolkit.js) owns the canvas, queues the input that
// arrives meanwhile and ends the loop's wait.
#include "platform/web/counts.h"
#include "platform/web/gl.h"

#include <GL/freeglut.h>

#include <GL/gl.h>
#include <cmath>
#include <emscripten.h>
#include <vector>

extern "C" {
// toolkit.js
void web_create_window(int* size, const char* title); // the size asked for; the size given
void web_present(const void* pixels, int width, int height);
int web_take_event(int* event);  // kind, two values, x, y; 0 when none is queued
void web_wait_until(double due); // -1: until input comes
}

namespace {

enum EventKind { mouseEvent = 0, specialKeyEvent = 1, resizeEvent = 2 };

struct Timer {
    double due; // in whole milliseconds of the page's clock
    void (*callback)(int);
    int value;
};

int windowWidth = 300;
int windowHeight = 300;
bool windowMade = false;
double started = 0;
void (*display)() = nullptr;
void (*special)(int, int, int) = nullptr;
void (*mouse)(int, int, int, int) = nullptr;
bool redisplay = false;
std::vector<Timer> timers; // in the order armed

// The toolkit's clock counts whole milliseconds of the page's, as freeglut's
// does on every system: a timer armed for 10 ms falls due at the tenth
// millisecond boundary after the one it was armed in (9 to 10 ms later), and
// GLUT_ELAPSED_TIME counts the boundaries passed since glutInit.
double now() {
    return std::floor(emscripten_get_now());
}

// The queued input, in the order it came.
void deliverInput() {
    int event[5];
    while (web_take_event(event)) {
        if (event[0] == mouseEvent && mouse != nullptr) {
            mouse(event[1], event[2], event[3], event[4]); // button, state, x, y
        } else if (event[0] == specialKeyEvent && special != nullptr) {
            special(event[1], event[3], event[4]); // key, x, y
        } else if (event[0] == resizeEvent &&
                   (event[1] != windowWidth || event[2] != windowHeight)) {
            // As the toolkit's default reshape: the viewport follows the
            // window, and the window is drawn again.
            windowWidth = event[1];
            windowHeight = event[2];
            web_gl::makeWindow(windowWidth, windowHeight);
            redisplay = true;
        }
    }
}

// Every timer that is due when the pass looks, earliest first, each once;
// one armed meanwhile waits for the next pass, however late it is.
void runDueTimers() {
    const double checked = now();
    for (;;) {
        auto earliest = timers.end();
        for (auto timer = timers.begin(); timer != timers.end(); ++timer) {
            if (timer->due <= checked && (earliest == timers.end() || timer->due < earliest->due)) {
                earliest = timer;
            }
        }
        if (earliest == timers.end()) {
            return;
        }
        const Timer due = *earliest;
        timers.erase(earliest);
        web_count(webTimerRun);
        due.callback(due.value);
    }
}

// Until input arrives or the earliest timer is due.
void waitForEvents() {
    double due = -1; // no timer: only input ends the wait
    for (const Timer& timer : timers) {
        if (due < 0 || timer.due < due) {
            due = timer.due;
        }
    }
    if (due < 0 || due > now()) {
        web_wait_until(due);
    }
}

} // namespace

extern "C" {

void glutInit(int* /*argc*/, char** /*argv*/) {
    started = now();
}

void glutInitDisplayMode(unsigned int /*mode*/) {
    // RGB and single-buffered is the only kind of window there is here.
}

void glutInitWindowPosition(int /*x*/, int /*y*/) {
    // The page places the canvas.
}

void glutInitWindowSize(int width, int height) {
    windowWidth = width;
    windowHeight = height;
}

int glutCreateWindow(const char* title) {
    int size[2] = {windowWidth, windowHeight};
    web_create_window(size, title);
    windowWidth = size[0];
    windowHeight = size[1];
    web_gl::makeWindow(windowWidth, windowHeight);
    windowMade = true;
    redisplay = true; // the window's first exposure
    return 1;
}

void glutDisplayFunc(void (*callback)()) {
    display = callback;
}

void glutSpecialFunc(void (*callback)(int, int, int)) {
    special = callback;
}

void glutMouseFunc(void (*callback)(int, int, int, int)) {
    mouse = callback;
}

void glutTimerFunc(unsigned int milliseconds, void (*callback)(int), int value) {
    timers.push_back({now() + milliseconds, callback, value});
}

void glutPostRedisplay() {
    redisplay = true;
}

int glutGet(GLenum what) {
    switch (what) {
    case GLUT_WINDOW_WIDTH:
        return windowMade ? windowWidth : 0;
    case GLUT_WINDOW_HEIGHT:
        return windowMade ? windowHeight : 0;
    case GLUT_ELAPSED_TIME:
        return static_cast<int>(now() - started);
    default:
        return 0;
    }
}

// One pass: the input that came, the timers that are due, the frame that was
// asked for (any number of requests give one), then the wait. The loop ends
// only with the program. Its call of the display callback can sleep: the
// build names it to Asyncify (platform.cmake), with main, which the
// optimiser may copy it into, and keeps it, so that the name is always there.
EMSCRIPTEN_KEEPALIVE void glutMainLoop() {
    for (;;) {
        deliverInput();
        runDueTimers();
        if (redisplay && display != nullptr) {
            redisplay = false; // a request made while drawing asks for the next frame
            web_count(webFrame);
            display();
        }
        waitForEvents();
    }
}

// The window is single-buffered: what shows is what was last flushed.
void glFlush() {
    web_present(web_gl::windowPixels(), windowWidth, windowHeight);
}

} // extern "C"
