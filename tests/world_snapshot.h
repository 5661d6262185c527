// Saving and restoring the whole world state, so that every test starts from
// the state the program starts with.
#pragma once

#include "race/world.h"

#include <array>

struct WorldSnapshot {
    static constexpr int count = 19;
    std::array<int, count> values;

    // The variables in their order of declaration.
    static std::array<int*, count> variables() {
        return {&lanePixel1,   &lanePixel2,   &lanePixel3,   &xMin,         &xMax,
                &yMin,         &yMax,         &speed,        &life,         &position,
                &points,       &gameOver,     &carDirection, &xMinOpponent, &xMaxOpponent,
                &yMinOpponent, &yMaxOpponent, &crash,        &start};
    }

    static WorldSnapshot take() {
        WorldSnapshot snapshot{};
        const auto vars = variables();
        for (int i = 0; i < count; ++i) {
            snapshot.values[i] = *vars[i];
        }
        return snapshot;
    }

    void restore() const {
        const auto vars = variables();
        for (int i = 0; i < count; ++i) {
            *vars[i] = values[i];
        }
    }
};

// The world as the program starts with it, taken before any test runs.
inline const WorldSnapshot& initialWorld() {
    static const WorldSnapshot initial = WorldSnapshot::take();
    return initial;
}

// Taken at load time, before main() and so before any test touches the world.
[[maybe_unused]] static const WorldSnapshot& takenAtLoad = initialWorld();
