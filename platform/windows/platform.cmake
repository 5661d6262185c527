# The Windows back-end (cross-built with cmake/mingw-w64-x86_64.cmake): freeglut
# built here from Debian's source package, the system's own OpenGL, sound and
# sleep, in one statically linked program that needs only Windows' DLLs.
include(${PROJECT_SOURCE_DIR}/cmake/windows.cmake)

# The platform layer passes straight through to the system: winmm's
# PlaySoundA, kernel32's Sleep, the C runtime's _itoa.
platform_library(platform_sound ${CMAKE_CURRENT_LIST_DIR}/sound.cpp)
target_link_libraries(platform_sound PRIVATE winmm)
platform_library(platform_sleep ${CMAKE_CURRENT_LIST_DIR}/sleep.cpp)
platform_library(platform_itoa ${CMAKE_CURRENT_LIST_DIR}/itoa.cpp)
platform_library(platform_start_minimised ${CMAKE_CURRENT_LIST_DIR}/start_minimised.cpp)

# The window's identity is the program's: its resources (the icon as
# GLUT_ICON, and the version), linked in as objects so that none is dropped.
enable_language(RC)
include(${PROJECT_SOURCE_DIR}/cmake/icon.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/trafvex.rc.in ${PROJECT_BINARY_DIR}/trafvex.rc @ONLY)
platform_library(platform_window_identity OBJECT ${CMAKE_CURRENT_LIST_DIR}/window_identity.cpp
                 ${PROJECT_BINARY_DIR}/trafvex.rc)
add_dependencies(platform_window_identity icon)
set_source_files_properties(${PROJECT_BINARY_DIR}/trafvex.rc PROPERTIES OBJECT_DEPENDS ${TRAFVEX_ICO})

include(${PROJECT_SOURCE_DIR}/cmake/host_tools.cmake)
