// Holds the game's headers to the facts the build reads from
// cmake/game_facts.cmake, which it passes here as definitions: a build whose
// two disagree stops here, before a page or a package is made from the wrong
// ones.
#include "race/world.h"
#include "sounds/names.h"

namespace {

constexpr bool same(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a, ++b;
    }
    return *a == *b;
}

static_assert(sceneWidth == TRAFVEX_SCENE_WIDTH && sceneHeight == TRAFVEX_SCENE_HEIGHT,
              "race/world.h and cmake/game_facts.cmake give the scene different sizes");
static_assert(same(sound_names::music, TRAFVEX_MUSIC) &&
                  same(sound_names::crash, TRAFVEX_CRASH_SOUND) &&
                  same(sound_names::gameOver, TRAFVEX_GAME_OVER_SOUND),
              "sounds/names.h and cmake/game_facts.cmake give the sounds different names");

} // namespace
