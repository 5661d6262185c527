# Programs a cross build runs on the machine that builds it, built with that
# machine's own compiler: the sound synthesiser (for the sounds beside the
# program) and, for the tests, the programs that drive and watch the game.
# Included by the back-ends that cross-build (platform/windows, platform/web).
include(ExternalProject)
set(HOST_TOOLS_DIR ${PROJECT_BINARY_DIR}/host_tools)
set(host_test_tools ON)
if(DEFINED BUILD_TESTING AND NOT BUILD_TESTING)
    set(host_test_tools OFF)
endif()
ExternalProject_Add(
    host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/host_tools
    BINARY_DIR ${HOST_TOOLS_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DTRAFVEX_HOST_TEST_TOOLS=${host_test_tools}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${HOST_TOOLS_DIR}/make_sounds)
add_executable(make_sounds IMPORTED GLOBAL)
set_target_properties(make_sounds PROPERTIES IMPORTED_LOCATION ${HOST_TOOLS_DIR}/make_sounds)
