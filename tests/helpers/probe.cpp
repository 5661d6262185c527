#include "tests/helpers/probe.h"
#include "tests/facts/probe_table.h"

#include <GL/gl.h>
#include <cmath>
#include <utility>

Picture::Picture(int width, int height, std::vector<unsigned char> rgb)
    : width_(width), height_(height), rgb_(std::move(rgb)) {}

Rgb Picture::at(int x, int y) const {
    const size_t index = (static_cast<size_t>(height_ - 1 - y) * width_ + x) * 3;
    return {rgb_[index] / 255.0f, rgb_[index + 1] / 255.0f, rgb_[index + 2] / 255.0f};
}

Picture readFront(int width, int height) {
    glFinish();
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return Picture(width, height, std::move(rgb));
}

bool sameColour(Rgb a, Rgb b) {
    constexpr float tolerance = probe_table::tolerance / 255.0f;
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult probeRect(const Picture& picture, int x, int y, int w, int h,
                                     Rgb expected) {
    for (int py = y; py < y + h; ++py) {
        for (int px = x; px < x + w; ++px) {
            const Rgb seen = picture.at(px, py);
            if (!sameColour(seen, expected)) {
                return ::testing::AssertionFailure()
                       << "at (" << px << ", " << py << ") expected (" << expected.r << ", "
                       << expected.g << ", " << expected.b << ") but saw (" << seen.r << ", "
                       << seen.g << ", " << seen.b << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}
