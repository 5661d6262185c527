# The Linux back-end: the system's freeglut and OpenGL, SDL2_mixer for sound,
# the C++ standard library for sleep, and number-to-text of the platform
# layer's own (platform/itoa.cpp).
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(GLUT REQUIRED)
find_package(X11 REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)

# One small library per call, so that tests can put a recording double in
# place of any one of them at link time.
platform_library(platform_sound ${CMAKE_CURRENT_LIST_DIR}/sound.cpp)
target_link_libraries(platform_sound PRIVATE PkgConfig::SDL2_MIXER Threads::Threads ${CMAKE_DL_LIBS})

platform_library(platform_sleep ${CMAKE_CURRENT_LIST_DIR}/sleep.cpp)

platform_library(platform_itoa ${PROJECT_SOURCE_DIR}/platform/itoa.cpp) # plain C++, shared

platform_library(platform_start_minimised ${CMAKE_CURRENT_LIST_DIR}/start_minimised.cpp)
target_link_libraries(platform_start_minimised PRIVATE platform_sleep GLUT::GLUT OpenGL::GLX X11::X11)

# The window's class, process id and icon; the icon's pictures are made from
# the game's icon at build time (cmake/icon.cmake, tools/icon_source), up to
# 128 pixels a side.
include(${PROJECT_SOURCE_DIR}/cmake/icon.cmake)
set(window_icon_source ${PROJECT_BINARY_DIR}/icon/window_icon.cpp)
add_custom_command(
    OUTPUT ${window_icon_source}
    COMMAND icon_source ${TRAFVEX_ICO} 128 ${window_icon_source}
    DEPENDS icon_source ${TRAFVEX_ICO}
    VERBATIM)
platform_library(platform_window_identity ${CMAKE_CURRENT_LIST_DIR}/window_identity.cpp
                 ${window_icon_source})
target_compile_definitions(platform_window_identity PRIVATE
                           TRAFVEX_WINDOW_NAME="trafvex" TRAFVEX_WINDOW_CLASS="${TRAFVEX_WINDOW_CLASS}")
target_link_libraries(platform_window_identity PRIVATE OpenGL::GLX X11::X11)

# Cross-built (for arm64: cmake/aarch64-linux-gnu.cmake), the programs the
# build runs are built for the building machine.
if(CMAKE_CROSSCOMPILING)
    include(${PROJECT_SOURCE_DIR}/cmake/host_tools.cmake)
    add_dependencies(platform_window_identity host_tools)
endif()
