#include "draw/text.h"

#include <GL/freeglut.h>

void DrawTextA(int x, int y, const char* text, float r, float g, float b) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    const int height = glutGet(GLUT_WINDOW_HEIGHT);
    const int width = glutGet(GLUT_WINDOW_WIDTH);
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glColor3f(r, g, b);
    glRasterPos2i(x, y);
    int line = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n') {
            ++line;
            glRasterPos2i(x, y - 18 * line);
        }
        // Only the codes 32 to 127 draw. Characters are handed over as signed
        // 8-bit values, so the codes 128 to 255 arrive negative and, like the
        // control codes (the line feed included), neither draw nor move the
        // raster position: freeglut would advance it by a blank's width.
        const int code = static_cast<signed char>(*c);
        if (code >= 32) {
            glutBitmapCharacter(GLUT_BITMAP_HELVETICA_18, code);
        }
    }

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
