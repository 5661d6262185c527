# The libraries preloaded into the game (LD_PRELOAD), which run in its own
# process, so are built for the game's machine: the list in ${hooks}.
# Included by tests/host (where the game's machine is the building machine)
# and by a cross build's tests (tests/arm64). Each is left uninstrumented in
# sanitizer builds: it only watches.

# The program's ticks, counted, timed or stopped at.
add_library(tick_hook SHARED ${CMAKE_CURRENT_LIST_DIR}/tick_hook.cpp)
target_link_libraries(tick_hook PRIVATE ${CMAKE_DL_LIBS})

# What the Linux back-end's mixer was told to play, and at which of its
# frames; only where the game has that mixer.
set(hooks tick_hook)
if(TARGET PkgConfig::SDL2_MIXER)
    add_library(sound_hook SHARED ${CMAKE_CURRENT_LIST_DIR}/sound_hook.cpp)
    target_link_libraries(sound_hook PRIVATE PkgConfig::SDL2_MIXER ${CMAKE_DL_LIBS})
    list(APPEND hooks sound_hook)
endif()
foreach(hook ${hooks})
    target_include_directories(${hook} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
    target_compile_options(${hook} PRIVATE -fno-sanitize=all)
    target_link_options(${hook} PRIVATE -fno-sanitize=all)
endforeach()
