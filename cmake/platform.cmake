# The one place that picks the platform back-end: a folder of platform/ whose
# platform.cmake gives the toolkit (GLUT::GLUT, OpenGL::GL, OpenGL::GLU) and the
# platform layer (platform_sound, platform_sleep, platform_itoa,
# platform_start_minimised, platform_window_identity), as platform/PORTING.md
# lists them. Included by the
# top-level CMakeLists.txt, in its scope, so the targets are seen everywhere.
#
# A back-end's platform.cmake also says what its build holds beside the game,
# which the top-level file adds: TRAFVEX_TESTS, the folder of its tests;
# TRAFVEX_PACKAGING, the folder of its download's rules; TRAFVEX_MORE, any
# other folders (the native build's benchmarks and fuzzer).

# platform_library(NAME [OBJECT] SOURCE...): one library of the platform
# layer, its header included as "platform/NAME.h" from the source's root.
function(platform_library name)
    set(kind STATIC)
    if(ARGV1 STREQUAL OBJECT)
        set(kind OBJECT)
        list(REMOVE_AT ARGN 0)
    endif()
    add_library(${name} ${kind} ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

if(EMSCRIPTEN)
    set(TRAFVEX_PLATFORM web)
elseif(WIN32)
    set(TRAFVEX_PLATFORM windows)
else()
    set(TRAFVEX_PLATFORM linux)
endif()
include(${PROJECT_SOURCE_DIR}/platform/${TRAFVEX_PLATFORM}/platform.cmake)
