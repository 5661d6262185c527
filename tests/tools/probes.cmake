# The parts that run in the game's own process or in the tests' programs,
# so are built for the game's machine: the probes preloaded into the game and
# the reader of sound recordings. Included by tests/tools (where the game's
# machine is the building machine) and by a cross build's tests
# (tests/arm64).
set(probe_root ${CMAKE_CURRENT_LIST_DIR}/../..)

# What a recording of the sound holds.
add_library(sound_listen STATIC ${CMAKE_CURRENT_LIST_DIR}/sound_listen.cpp)
target_include_directories(sound_listen PUBLIC ${probe_root})

# The program's ticks, counted, timed or stopped at (preloaded). It is left
# uninstrumented in sanitizer builds: it only watches.
add_library(tick_probe SHARED ${CMAKE_CURRENT_LIST_DIR}/tick_probe.cpp)
target_link_libraries(tick_probe PRIVATE ${CMAKE_DL_LIBS})

# What the Linux back-end's mixer was told to play, and at which of its frames
# (preloaded, uninstrumented as the tick probe); only where the game has that
# mixer.
set(probes tick_probe)
if(TARGET PkgConfig::SDL2_MIXER)
    add_library(sound_probe SHARED ${CMAKE_CURRENT_LIST_DIR}/sound_probe.cpp)
    target_link_libraries(sound_probe PRIVATE PkgConfig::SDL2_MIXER ${CMAKE_DL_LIBS})
    list(APPEND probes sound_probe)
endif()
foreach(probe ${probes})
    target_include_directories(${probe} PRIVATE ${probe_root})
    target_compile_options(${probe} PRIVATE -fno-sanitize=all)
    target_link_options(${probe} PRIVATE -fno-sanitize=all)
endforeach()
