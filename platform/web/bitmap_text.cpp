// Bitmap text: glRasterPos2i and glutBitmapCharacter, drawing freeglut's own
// glyphs (compiled from its source) through the back-end's OpenGL (gl.cpp)
// exactly as glBitmap would put them on the screen.
#include "platform/web/font/fg_internal.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <cmath>

// The font ids: the addresses of these, as freeglut's header has it off Windows.
extern "C" {
void* glutBitmap9By15;
void* glutBitmap8By13;
void* glutBitmapTimesRoman10;
void* glutBitmapTimesRoman24;
void* glutBitmapHelvetica10;
void* glutBitmapHelvetica12;
void* glutBitmapHelvetica18;
extern SFG_Font fgFontHelvetica18;
}

namespace {

// The raster position, in window pixels from the bottom-left corner, and the
// viewport it was set in, where its bitmaps are drawn (the game never moves
// the viewport, which the toolkit sets to the window).
float rasterX = 0.0f;
float rasterY = 0.0f;
bool rasterValid = true;
GLint rasterViewport[4] = {0, 0, 0, 0};

// The font by the toolkit's id: the page carries the one font the game
// writes in, Helvetica 18, alone; another id draws nothing.
SFG_Font* fontById(void* id) {
    return id == GLUT_BITMAP_HELVETICA_18 ? &fgFontHelvetica18 : nullptr;
}

// (x, y, 0, 1) through a column-major 4 x 4 matrix.
void transform(const GLfloat m[16], const GLfloat in[4], GLfloat out[4]) {
    for (int row = 0; row < 4; ++row) {
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
    }
}

// The glyph's set bits as quads one pixel high, a run of neighbouring bits in
// a row to a quad, in a projection that makes vertices window pixels of the
// viewport. glBitmap puts the bitmap's lower-left corner at the raster
// position less the font's origin, on whole pixels. The colour is the current
// colour: the game sets it right before the raster position, which is where
// GL would take it.
void drawBitmap(const SFG_Font* font, const GLubyte* face, float x, float y) {
    const int width = face[0];
    // The position went through float matrices: 10 can arrive as 9.99997, so
    // it is floored with a little slack, as Mesa does.
    constexpr float slack = 1e-4f;
    const int left = static_cast<int>(std::floor(x + slack - font->xorig));
    const int bottom = static_cast<int>(std::floor(y + slack - font->yorig));
    const int bytesPerRow = (width + 7) / 8;
    const GLint* const viewport = rasterViewport;

    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glBegin(GL_QUADS);
    for (int row = 0; row < font->Height; ++row) {
        const GLubyte* bits = face + 1 + row * bytesPerRow;
        const auto set = [bits](int column) { return (bits[column / 8] >> (7 - column % 8)) & 1; };
        for (int column = 0; column < width;) {
            if (!set(column)) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < width && set(column)) {
                ++column;
            }
            glVertex2i(left + start, bottom + row);
            glVertex2i(left + column, bottom + row);
            glVertex2i(left + column, bottom + row + 1);
            glVertex2i(left + start, bottom + row + 1);
        }
    }
    glEnd();

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(mode);
}

} // namespace

extern "C" void glRasterPos2i(GLint x, GLint y) {
    GLfloat modelview[16];
    GLfloat projection[16];
    GLint* const viewport = rasterViewport;
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLfloat object[4] = {static_cast<GLfloat>(x), static_cast<GLfloat>(y), 0.0f, 1.0f};
    GLfloat eye[4];
    GLfloat clip[4];
    transform(modelview, object, eye);
    transform(projection, eye, clip);
    // A position outside the view volume is invalid: bitmaps then draw nothing.
    rasterValid = clip[3] != 0.0f;
    for (int axis = 0; axis < 3 && rasterValid; ++axis) {
        rasterValid = clip[axis] >= -clip[3] && clip[axis] <= clip[3];
    }
    if (rasterValid) {
        rasterX = viewport[0] + (clip[0] / clip[3] + 1.0f) * 0.5f * viewport[2];
        rasterY = viewport[1] + (clip[1] / clip[3] + 1.0f) * 0.5f * viewport[3];
    }
}

// Draws freeglut's glyph for `character` at the raster position and advances
// the position by the glyph's width, as glBitmap does; with the position
// invalid, does nothing at all.
extern "C" void glutBitmapCharacter(void* fontId, int character) {
    const SFG_Font* font = fontById(fontId);
    if (font == nullptr || character < 1 || character >= font->Quantity) {
        return;
    }
    const GLubyte* face = font->Characters[character];
    const int width = face[0];
    if (!rasterValid) {
        return;
    }
    // A blank has no bits: it only moves the position.
    const int bytes = font->Height * ((width + 7) / 8);
    bool blank = true;
    for (int i = 0; i < bytes && blank; ++i) {
        blank = face[1 + i] == 0;
    }
    if (!blank) {
        drawBitmap(font, face, rasterX, rasterY);
    }
    rasterX += width;
}
