// Pixel probes for tests of what OpenGL drew: read the window back, then check
// that a region holds one expected colour.
#pragma once

#include <gtest/gtest.h>

#include <vector>

struct Rgb {
    float r, g, b;
};

// A copy of the window's front buffer, addressed in scene space (x to the
// right, y downward, one unit a pixel in the 900 x 400 window).
class Picture {
  public:
    Picture(int width, int height, std::vector<unsigned char> rgb);
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const;
    bool operator==(const Picture& other) const { return rgb_ == other.rgb_; }

  private:
    int width_;
    int height_;
    std::vector<unsigned char> rgb_; // bottom row first, as OpenGL reads it
};

// Finishes drawing and reads the whole front buffer of the current window.
Picture readFront(int width, int height);

// Every pixel of the w x h region at (x, y) is `expected`, within 2 % a channel.
::testing::AssertionResult probeRect(const Picture& picture, int x, int y, int w, int h,
                                     Rgb expected);
