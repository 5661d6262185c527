// Saving and restoring the whole world state, so that every test starts from
// the state the program starts with.
#pragma once

#include "race/world.h"

#include <array>
#include <iterator>

struct WorldVariable {
    const char* name;
    int* address;
};

// Every variable of the world state: the list is made by the build from the
// symbols its library defines (cmake/world_snapshot.cmake).
inline constexpr WorldVariable worldVariables[] = {
#define WORLD_VARIABLE(name) {#name, &name},
#include "world_variables.inc"
#undef WORLD_VARIABLE
};

struct WorldSnapshot {
    static constexpr int count = static_cast<int>(std::size(worldVariables));
    std::array<int, count> values;

    static WorldSnapshot take() {
        WorldSnapshot snapshot{};
        for (int i = 0; i < count; ++i) {
            snapshot.values[i] = *worldVariables[i].address;
        }
        return snapshot;
    }

    void restore() const {
        for (int i = 0; i < count; ++i) {
            *worldVariables[i].address = values[i];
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
