// Bitmap text, which WebGL and emscripten's OpenGL emulation lack:
// glRasterPos2i and glutBitmapCharacter, drawing freeglut's own glyphs
// (compiled from its source) exactly as glBitmap would put them on the screen.
#include "platform/web/font/fg_internal.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

// The font ids: the addresses of these, as freeglut's header has it off Windows.
extern "C" {
void* glutBitmap9By15;
void* glutBitmap8By13;
void* glutBitmapTimesRoman10;
void* glutBitmapTimesRoman24;
void* glutBitmapHelvetica10;
void* glutBitmapHelvetica12;
void* glutBitmapHelvetica18;
extern SFG_Font fgFontFixed8x13, fgFontFixed9x15, fgFontHelvetica10, fgFontHelvetica12,
    fgFontHelvetica18, fgFontTimesRoman10, fgFontTimesRoman24;
}

namespace {

// The raster position, in window pixels from the bottom-left corner.
float rasterX = 0.0f;
float rasterY = 0.0f;
bool rasterValid = true;

// The fonts by the toolkit's ids, as freeglut numbers them.
SFG_Font* fontById(void* id) {
    if (id == GLUT_BITMAP_8_BY_13)
        return &fgFontFixed8x13;
    if (id == GLUT_BITMAP_9_BY_15)
        return &fgFontFixed9x15;
    if (id == GLUT_BITMAP_TIMES_ROMAN_10)
        return &fgFontTimesRoman10;
    if (id == GLUT_BITMAP_TIMES_ROMAN_24)
        return &fgFontTimesRoman24;
    if (id == GLUT_BITMAP_HELVETICA_10)
        return &fgFontHelvetica10;
    if (id == GLUT_BITMAP_HELVETICA_12)
        return &fgFontHelvetica12;
    if (id == GLUT_BITMAP_HELVETICA_18)
        return &fgFontHelvetica18;
    return nullptr;
}

// (x, y, 0, 1) through a column-major 4 x 4 matrix.
void transform(const GLfloat m[16], const GLfloat in[4], GLfloat out[4]) {
    for (int row = 0; row < 4; ++row) {
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
    }
}

} // namespace

extern "C" void glRasterPos2i(GLint x, GLint y) {
    GLfloat modelview[16];
    GLfloat projection[16];
    GLint viewport[4];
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

// The glyph's set bits as quads one pixel high, a run of neighbouring bits in
// a row to a quad, in a projection that makes vertices window pixels. The
// colour is the current colour: the game sets it right before the raster
// position, which is where GL would take it. Advances the raster position by
// the glyph's width, as glBitmap does; with the position invalid, does
// nothing at all.
extern "C" void glutBitmapCharacter(void* fontId, int character) {
    const SFG_Font* font = fontById(fontId);
    if (font == nullptr || character < 1 || character >= font->Quantity) {
        return;
    }
    const GLubyte* face = font->Characters[character];
    const int width = face[0];
    if (rasterValid) {
        GLint mode;
        GLint viewport[4];
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1,
                1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();

        // glBitmap puts the bitmap's lower-left corner at the raster
        // position less the origin, on whole pixels.
        const int left = static_cast<int>(rasterX - font->xorig);
        const int bottom = static_cast<int>(rasterY - font->yorig);
        const int bytesPerRow = (width + 7) / 8;
        glBegin(GL_QUADS);
        for (int row = 0; row < font->Height; ++row) {
            const GLubyte* bits = face + 1 + row * bytesPerRow;
            int column = 0;
            while (column < width) {
                const auto set = [&](int c) { return (bits[c / 8] >> (7 - c % 8)) & 1; };
                if (!set(column)) {
                    ++column;
                    continue;
                }
                const int start = column;
                while (column < width && set(column)) {
                    ++column;
                }
                const int y = bottom + row;
                glVertex2i(left + start, y);
                glVertex2i(left + column, y);
                glVertex2i(left + column, y + 1);
                glVertex2i(left + start, y + 1);
            }
        }
        glEnd();

        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(mode);
        rasterX += width;
    }
}
