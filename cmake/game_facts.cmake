# The game's facts that the build needs, stated here for CMake to read: the
# scene's size (race/world.h), which the page's canvas is given, and the
# names the game asks for its sounds by (sounds/names.h), which the build
# writes, installs and packs. The game's headers are held to them as every
# build compiles (cmake/game_facts_check.cpp).
set(TRAFVEX_SCENE_WIDTH 900)
set(TRAFVEX_SCENE_HEIGHT 400)

set(TRAFVEX_MUSIC song2.wav)
set(TRAFVEX_CRASH_SOUND car_crash.wav)
set(TRAFVEX_GAME_OVER_SOUND gameover.wav)
set(TRAFVEX_SOUND_NAMES ${TRAFVEX_MUSIC} ${TRAFVEX_CRASH_SOUND} ${TRAFVEX_GAME_OVER_SOUND})

add_library(game_facts_check OBJECT ${CMAKE_CURRENT_LIST_DIR}/game_facts_check.cpp)
target_include_directories(game_facts_check PRIVATE ${PROJECT_SOURCE_DIR})
foreach(fact SCENE_WIDTH SCENE_HEIGHT)
    target_compile_definitions(game_facts_check PRIVATE TRAFVEX_${fact}=${TRAFVEX_${fact}})
endforeach()
foreach(fact MUSIC CRASH_SOUND GAME_OVER_SOUND)
    target_compile_definitions(game_facts_check PRIVATE TRAFVEX_${fact}="${TRAFVEX_${fact}}")
endforeach()
