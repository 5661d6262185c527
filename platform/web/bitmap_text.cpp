// Bitmap text: glRasterPos2i and glutBitmapCharacter, drawing freeglut's own
// glyphs (compiled from its source) into the back-end's window (gl.cpp)
// exactly as glBitmap would put them on the screen.
#include "platform/web/font/fg_internal.h"
#include "platform/web/gl.h"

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

// The raster position, in window pixels from the bottom-left corner.
float rasterX = 0.0f;
float rasterY = 0.0f;
bool rasterValid = true;

// The font by the toolkit's id: the page carries the one font the game
// writes in, Helvetica 18, alone; another id draws nothing.
SFG_Font* fontById(void* id) {
    return id == GLUT_BITMAP_HELVETICA_18 ? &fgFontHelvetica18 : nullptr;
}

// The glyph's set bits, a run of neighbouring bits in a row at a time, in
// the window's pixels. glBitmap puts the bitmap's lower-left corner at the
// raster position less the font's origin, on whole pixels. The colour is the
// current colour: the game sets it right before the raster position, which
// is where GL would take it.
void drawBitmap(const SFG_Font* font, const GLubyte* face, float x, float y) {
    const int width = face[0];
    // The position went through float matrices: 10 can arrive as 9.99997, so
    // it is floored with a little slack, as Mesa does.
    constexpr float slack = 1e-4f;
    const int left = static_cast<int>(std::floor(x + slack - font->xorig));
    const int bottom = static_cast<int>(std::floor(y + slack - font->yorig));
    const int bytesPerRow = (width + 7) / 8;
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
            web_gl::fillRun(left + start, left + column, bottom + row);
        }
    }
}

} // namespace

// A position outside the view volume is invalid: bitmaps then draw nothing.
extern "C" void glRasterPos2i(GLint x, GLint y) {
    rasterValid =
        web_gl::windowPosition(static_cast<GLfloat>(x), static_cast<GLfloat>(y), rasterX, rasterY);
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
    drawBitmap(font, face, rasterX, rasterY);
    rasterX += width;
}
