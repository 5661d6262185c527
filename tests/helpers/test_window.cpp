#include "tests/helpers/test_window.h"

#include "draw/window.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xutil.h>

#include <cstdlib>

void pumpEvents() {
    for (int i = 0; i < 20; ++i) {
        glutMainLoopEvent();
    }
}

void resizeWindow(int width, int height) {
    glutReshapeWindow(width, height);
    for (int i = 0; i < 100 && glutGet(GLUT_WINDOW_WIDTH) != width; ++i) {
        pumpEvents();
    }
    ASSERT_EQ(glutGet(GLUT_WINDOW_WIDTH), width);
    ASSERT_EQ(glutGet(GLUT_WINDOW_HEIGHT), height);
    glViewport(0, 0, width, height); // as the toolkit's own resize handling does
    // The renderer takes up the new size with the first drawing after the
    // resize; in the game that is a frame that the next tick redraws at once.
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
}

void openSceneWindow(const char* title) {
    static bool open = false; // one window serves every suite of a test program
    if (open) {
        return;
    }
    open = true;
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    // At exit, before the toolkit's own teardown (registered by glutInit, so
    // run after this): what a test drew and never flushed goes out while the
    // window is still there, and the context is let go. Otherwise the
    // toolkit destroys the window under a current context, and Mesa 25's
    // software renderer flushes it to the window gone: an X error
    // (BadDrawable, from X_ShmPutImage) that ends the test program with
    // status 1. (The game flushes what it draws before it ends.)
    std::atexit([] {
        if (Display* display = glXGetCurrentDisplay()) {
            glFinish();
            glXMakeCurrent(display, None, nullptr);
        }
    });
    openGameWindow(title);
    setUpSceneSpace();
    glutDisplayFunc([] {});
    pumpEvents();
}

Picture onScreen(int width, int height) {
    // The same connection the drawing goes through, so everything flushed
    // before this call has reached the server first.
    Display* display = glXGetCurrentDisplay();
    XSync(display, False);
    XImage* image =
        XGetImage(display, glXGetCurrentDrawable(), 0, 0, width, height, AllPlanes, ZPixmap);
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, height - 1 - row);
            unsigned char* out = &rgb[(static_cast<size_t>(row) * width + x) * 3];
            out[0] = static_cast<unsigned char>((pixel & image->red_mask) >> 16);
            out[1] = static_cast<unsigned char>((pixel & image->green_mask) >> 8);
            out[2] = static_cast<unsigned char>(pixel & image->blue_mask);
        }
    }
    XDestroyImage(image);
    return Picture(width, height, std::move(rgb));
}
