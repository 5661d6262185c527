// The game's colours, as it hands them to OpenGL: flat colours, each shape in
// one of them.
#pragma once

struct Colour {
    float r, g, b;
};

namespace palette {

constexpr Colour background{0.0f, 0.0f, 0.0f}; // what the window is cleared to
constexpr Colour setUp{1.0f, 1.0f, 1.0f};      // current from the drawing set-up on
constexpr Colour road{0.5f, 0.5f, 0.5f};
constexpr Colour laneDash{1.0f, 1.0f, 0.0f};
constexpr Colour roadEdge{1.0f, 1.0f, 1.0f}; // the road's edges and the shoulder stripes
constexpr Colour car{1.0f, 0.3f, 0.0f};      // the player's
constexpr Colour opponent{1.0f, 0.0f, 0.0f};
constexpr Colour glass{0.8f, 0.8f, 0.8f}; // both cars' windshields
constexpr Colour redLight{1.0f, 0.0f, 0.0f};
constexpr Colour yellowLight{1.0f, 1.0f, 0.0f};
constexpr Colour greenLight{0.0f, 1.0f, 0.0f};
constexpr Colour label{0.0f, 1.0f, 0.0f};    // the status line's and the interludes' words
constexpr Colour headline{1.0f, 0.0f, 0.0f}; // the headlines and every number

} // namespace palette
