// Pixel probes for tests of what OpenGL drew: read the window back, then check
// that a region holds one expected colour.
#pragma once

#include <gtest/gtest.h>

#include <vector>

struct Rgb {
    float r, g, b;
};

// The game's colours.
constexpr Rgb black{0, 0, 0};
constexpr Rgb white{1, 1, 1};
constexpr Rgb red{1, 0, 0};    // the opponent, numbers and headlines
constexpr Rgb green{0, 1, 0};  // labels, the last start light
constexpr Rgb yellow{1, 1, 0}; // lane dashes, the second start light
constexpr Rgb road{0.5f, 0.5f, 0.5f};
constexpr Rgb carBody{1, 0.3f, 0};
constexpr Rgb glass{0.8f, 0.8f, 0.8f};

// Equal within the probe table's tolerance a channel: what a probe allows
// for rounding.
bool sameColour(Rgb a, Rgb b);

// A copy of the window's front buffer, addressed in scene space (x to the
// right, y downward, one unit a pixel in the 900 x 400 window).
class Picture {
  public:
    Picture(int width, int height, std::vector<unsigned char> rgb);
    Rgb at(int x, int y) const;
    bool operator==(const Picture& other) const { return rgb_ == other.rgb_; }

  private:
    int width_;
    int height_;
    std::vector<unsigned char> rgb_; // bottom row first, as OpenGL reads it
};

// Finishes drawing and reads the whole front buffer of the current window.
Picture readFront(int width, int height);

// Every pixel of the w x h region at (x, y) is `expected`, as sameColour has it.
::testing::AssertionResult probeRect(const Picture& picture, int x, int y, int w, int h,
                                     Rgb expected);
