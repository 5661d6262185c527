# The tests of the game's own code, each a program built for the game's
# machine: number-to-text and sleep, the sound layer, the race rules, and
# the drawing, read back from a real window. Included by tests/ and, for the
# arm64 build, by tests/arm64, whose programs ctest runs under qemu (the
# toolchain's emulator, empty in a native build). Needs WITH_XVFB, the
# sound tests' programs (sound_tests.cmake) and GoogleTest's targets.
include(${PROJECT_SOURCE_DIR}/cmake/world_snapshot.cmake)
set(unit_tests ${CMAKE_CURRENT_LIST_DIR})

# Number-to-text and sleep.
add_executable(platform_test ${unit_tests}/platform_test.cpp)
target_link_libraries(platform_test PRIVATE platform_itoa platform_sleep GTest::gtest_main)
add_test(NAME platform COMMAND platform_test)

include(${unit_tests}/sound_tests.cmake)

# The race rules, with the toolkit's timer and redisplay requests recorded.
add_executable(race_test ${unit_tests}/race_test.cpp)
target_link_libraries(race_test PRIVATE race_rules toolkit_double world_snapshot GTest::gtest_main)
add_test(NAME race COMMAND race_test)

# What the scene pieces draw, read back from a real window.
add_library(test_window STATIC ${unit_tests}/helpers/probe.cpp ${unit_tests}/helpers/test_window.cpp)
target_include_directories(test_window PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_window PUBLIC game_window GTest::gtest GLUT::GLUT OpenGL::GLX X11::X11)
# drawing_test(NAME): NAME_test.cpp, read back from a real window on an Xvfb
# of its own, with sound and sleep recorded.
function(drawing_test name)
    add_executable(${name}_test ${unit_tests}/${name}_test.cpp)
    target_link_libraries(${name}_test PRIVATE draw test_window platform_double world_snapshot
                                               GTest::gtest_main)
    add_test(NAME ${name} COMMAND ${WITH_XVFB} ${CMAKE_CROSSCOMPILING_EMULATOR}
                                  $<TARGET_FILE:${name}_test>)
endfunction()
drawing_test(draw)
# The frame routine's screens and the text overlay.
drawing_test(frame)
# The status line drawn by the frame routine against the same line drawn the
# plain way, byte for byte.
drawing_test(status_line)
