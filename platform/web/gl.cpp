// The OpenGL the game draws with, drawn here into the window's pixels, which
// the page shows on a 2D canvas (toolkit.js, web_present): flat-coloured
// quads and triangle fans through the projection and modelview matrices, and
// the clear. The pixels are GL's: a triangle covers the pixels whose centres
// lie inside it, its vertices snapped to a 256th of a pixel, and a centre on
// an edge belongs to the triangle whose top or left edge it is, so that two
// triangles sharing an edge never both cover a pixel of it, as the GPU's
// and Mesa's rasterisers do.
#include "platform/web/gl.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Matrix = std::array<GLfloat, 16>; // column-major, as GL keeps it

constexpr Matrix identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Vertex {
    GLfloat x, y;
};

int width = 0;
int height = 0;
std::vector<std::uint32_t> pixels; // RGBA bytes, the top row first, as a canvas holds them
GLint viewport[4] = {0, 0, 0, 0};
std::uint32_t clearPixel = 0xff000000u;
std::uint32_t currentPixel = 0xffffffffu;
GLenum matrixMode = GL_MODELVIEW;
std::vector<Matrix> modelview{identity};
std::vector<Matrix> projection{identity};
GLenum primitive = 0;
std::vector<Vertex> vertices;

std::vector<Matrix>& stack() {
    return matrixMode == GL_PROJECTION ? projection : modelview;
}

Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix out{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            GLfloat sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += a[k * 4 + row] * b[column * 4 + k];
            }
            out[column * 4 + row] = sum;
        }
    }
    return out;
}

// A channel as the window's 8 bits hold it: scaled in single precision and
// rounded to the nearest, a tie to the even one, as Mesa's rasteriser and
// the GPUs' convert a colour (the car's 0.3 is 76, the road's 0.5 is 128).
std::uint8_t unorm8(GLfloat value) {
    const GLfloat clamped = value < 0 ? 0 : value > 1 ? 1 : value;
    return static_cast<std::uint8_t>(std::nearbyint(clamped * 255.0f));
}

std::uint32_t pixelOf(GLfloat r, GLfloat g, GLfloat b) {
    return 0xff000000u | std::uint32_t(unorm8(b)) << 16 | std::uint32_t(unorm8(g)) << 8 | unorm8(r);
}

// A vertex in window pixels, from the bottom-left corner, in 256ths.
struct Fixed {
    std::int64_t x, y;
};

// The vertex through `m`, the projection times the modelview.
Fixed toWindow(const Matrix& m, const Vertex& v) {
    const GLfloat clip[4] = {m[0] * v.x + m[4] * v.y + m[12], m[1] * v.x + m[5] * v.y + m[13], 0,
                             m[3] * v.x + m[7] * v.y + m[15]};
    const double x = viewport[0] + (clip[0] / clip[3] + 1.0) * 0.5 * viewport[2];
    const double y = viewport[1] + (clip[1] / clip[3] + 1.0) * 0.5 * viewport[3];
    return {std::llround(x * 256), std::llround(y * 256)};
}

// (x, y, 0, 1) through a matrix.
std::array<GLfloat, 4> transform(const Matrix& m, const std::array<GLfloat, 4>& in) {
    std::array<GLfloat, 4> out{};
    for (int row = 0; row < 4; ++row) {
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
    }
    return out;
}

// Whether the edge from a to b, of a triangle wound counter-clockwise in
// window coordinates (y up), is a top or a left edge: its own pixel centres
// belong to this triangle.
bool topLeft(const Fixed& a, const Fixed& b) {
    const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
    return dy < 0 || (dy == 0 && dx < 0);
}

void triangle(Fixed a, Fixed b, Fixed c) {
    std::int64_t area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0) {
        return;
    }
    if (area < 0) {
        std::swap(b, c);
    }
    const Fixed v[3] = {a, b, c};
    std::int64_t left = v[0].x, right = v[0].x, bottom = v[0].y, top = v[0].y;
    for (const Fixed& p : v) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        bottom = std::min(bottom, p.y), top = std::max(top, p.y);
    }
    // The pixel columns and rows whose centres (i + 1/2) could be inside.
    const int x0 = std::max<std::int64_t>(0, (left - 128 + 255) / 256);
    const int x1 = std::min<std::int64_t>(width - 1, (right - 128) >> 8);
    const int y0 = std::max<std::int64_t>(0, (bottom - 128 + 255) / 256);
    const int y1 = std::min<std::int64_t>(height - 1, (top - 128) >> 8);
    bool own[3];
    for (int e = 0; e < 3; ++e) {
        own[e] = topLeft(v[e], v[(e + 1) % 3]);
    }
    for (int j = y0; j <= y1; ++j) {
        const std::int64_t py = std::int64_t(j) * 256 + 128;
        std::uint32_t* row = &pixels[static_cast<size_t>(height - 1 - j) * width];
        for (int i = x0; i <= x1; ++i) {
            const std::int64_t px = std::int64_t(i) * 256 + 128;
            bool inside = true;
            for (int e = 0; e < 3 && inside; ++e) {
                const Fixed& p = v[e];
                const Fixed& q = v[(e + 1) % 3];
                const std::int64_t side = (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x);
                inside = side > 0 || (side == 0 && own[e]);
            }
            if (inside) {
                row[i] = currentPixel;
            }
        }
    }
}

} // namespace

namespace web_gl {

void makeWindow(int windowWidth, int windowHeight) {
    width = windowWidth;
    height = windowHeight;
    pixels.assign(static_cast<size_t>(width) * height, 0xff000000u);
    viewport[0] = viewport[1] = 0;
    viewport[2] = width;
    viewport[3] = height;
}

const void* windowPixels() {
    return pixels.data();
}

bool windowPosition(GLfloat x, GLfloat y, GLfloat& windowX, GLfloat& windowY) {
    const std::array<GLfloat, 4> clip =
        transform(projection.back(), transform(modelview.back(), {x, y, 0, 1}));
    if (clip[3] == 0.0f) {
        return false;
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (clip[axis] < -clip[3] || clip[axis] > clip[3]) {
            return false;
        }
    }
    windowX = viewport[0] + (clip[0] / clip[3] + 1.0f) * 0.5f * viewport[2];
    windowY = viewport[1] + (clip[1] / clip[3] + 1.0f) * 0.5f * viewport[3];
    return true;
}

void fillRun(int left, int right, int row) {
    if (row < 0 || row >= height) {
        return;
    }
    const int from = std::max(left, 0), to = std::min(right, width);
    if (from < to) {
        std::uint32_t* const line = &pixels[static_cast<size_t>(height - 1 - row) * width];
        std::fill(line + from, line + to, currentPixel);
    }
}

} // namespace web_gl

extern "C" {

void glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat /*alpha*/) {
    clearPixel = pixelOf(r, g, b);
}

void glClear(GLbitfield mask) {
    if (mask & GL_COLOR_BUFFER_BIT) {
        std::fill(pixels.begin(), pixels.end(), clearPixel);
    }
}

void glColor3f(GLfloat r, GLfloat g, GLfloat b) {
    currentPixel = pixelOf(r, g, b);
}

void glMatrixMode(GLenum mode) {
    matrixMode = mode;
}

void glLoadIdentity() {
    stack().back() = identity;
}

void glPushMatrix() {
    stack().push_back(stack().back());
}

void glPopMatrix() {
    if (stack().size() > 1) {
        stack().pop_back();
    }
}

void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
    const Matrix ortho{GLfloat(2 / (r - l)),
                       0,
                       0,
                       0,
                       0,
                       GLfloat(2 / (t - b)),
                       0,
                       0,
                       0,
                       0,
                       GLfloat(-2 / (f - n)),
                       0,
                       GLfloat(-(r + l) / (r - l)),
                       GLfloat(-(t + b) / (t - b)),
                       GLfloat(-(f + n) / (f - n)),
                       1};
    stack().back() = multiply(stack().back(), ortho);
}

void gluOrtho2D(GLdouble l, GLdouble r, GLdouble b, GLdouble t) {
    glOrtho(l, r, b, t, -1, 1);
}

void glBegin(GLenum mode) {
    primitive = mode;
    vertices.clear();
}

void glVertex2f(GLfloat x, GLfloat y) {
    vertices.push_back({x, y});
}

void glVertex2i(GLint x, GLint y) {
    vertices.push_back({static_cast<GLfloat>(x), static_cast<GLfloat>(y)});
}

void glEnd() {
    static std::vector<Fixed> w; // kept from one primitive to the next
    w.clear();
    const Matrix m = multiply(projection.back(), modelview.back());
    for (const Vertex& v : vertices) {
        w.push_back(toWindow(m, v));
    }
    if (primitive == GL_QUADS) {
        for (size_t i = 0; i + 3 < w.size(); i += 4) {
            triangle(w[i], w[i + 1], w[i + 2]);
            triangle(w[i], w[i + 2], w[i + 3]);
        }
    } else if (primitive == GL_TRIANGLE_FAN) {
        for (size_t i = 1; i + 1 < w.size(); ++i) {
            triangle(w[0], w[i], w[i + 1]);
        }
    }
    vertices.clear();
}

} // extern "C"
