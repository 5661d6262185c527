// What freeglut's font data needs of freeglut's internals: the layout of one
// bitmap font. The data file itself is compiled from freeglut's source as it
// stands; this header takes the place of freeglut's own, which is the
// toolkit's whole inside.
#pragma once

#include <GL/gl.h>

typedef struct tagSFG_Font SFG_Font;
struct tagSFG_Font {
    char* Name;                 // the X font it was taken from
    int Quantity;               // glyphs in the font: codes 0 to Quantity - 1
    int Height;                 // rows in every glyph's bitmap
    const GLubyte** Characters; // a glyph: its width, then its rows, bottom row first
    float xorig, yorig;         // where the pen stands in the bitmap
};
