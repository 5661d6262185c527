# The programs that drive and watch the game (this folder), for a cross
# build's tests: a project of their own, built with the building machine's
# own compiler into TEST_PROGRAMS_DIR. Included by the tests of the builds that
# cross-build (tests/arm64, tests/windows, tests/web).
include(ExternalProject)
set(TEST_PROGRAMS_DIR ${PROJECT_BINARY_DIR}/test_programs)
ExternalProject_Add(
    test_programs
    SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
    BINARY_DIR ${TEST_PROGRAMS_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
