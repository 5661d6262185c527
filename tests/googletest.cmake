# GoogleTest for a cross build's tests, built with the build's own compiler
# from Debian's copy of its source (libgtest-dev's /usr/src/googletest), as
# GTest::gtest and GTest::gtest_main. Included by tests/windows and
# tests/arm64.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
