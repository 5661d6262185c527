# The one place that picks the platform back-end: a folder of platform/ whose
# platform.cmake gives the toolkit (GLUT::GLUT, OpenGL::GL, OpenGL::GLU) and the
# platform layer (platform_sound, platform_sleep, platform_itoa,
# platform_start_minimised, platform_window_identity), as platform/PORTING.md
# lists them. Included by the
# top-level CMakeLists.txt, in its scope, so the targets are seen everywhere.
#
# What each back-end's build holds beside the game, which the top-level file
# adds: TRAFVEX_TESTS, the folder of its tests (each builds what it needs
# itself); TRAFVEX_MORE, any other folders; TRAFVEX_PACKAGING, the folder of
# its download's rules:
#
#   back-end              TRAFVEX_TESTS    TRAFVEX_MORE   TRAFVEX_PACKAGING
#   linux                 tests            bench fuzz     packaging
#   linux, cross-built    tests/arm64                     packaging
#   windows               tests/windows                   packaging/windows
#   web                   tests/web                       packaging/web
#
# The Linux builds' tests and benchmarks are built where what they need is
# installed (cmake/TestsAndBenchmarks.cmake); the fuzzer and the benchmarks
# where their options say so; a cross build's tests run under emulation.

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

set(TRAFVEX_MORE)
if(TRAFVEX_PLATFORM STREQUAL linux)
    include(${PROJECT_SOURCE_DIR}/cmake/TestsAndBenchmarks.cmake)
    if(CMAKE_CROSSCOMPILING)
        set(TRAFVEX_TESTS tests/arm64)
    else()
        set(TRAFVEX_TESTS tests)
        set(TRAFVEX_MORE bench fuzz)
    endif()
    set(TRAFVEX_PACKAGING packaging)
else()
    set(TRAFVEX_TESTS tests/${TRAFVEX_PLATFORM})
    set(TRAFVEX_PACKAGING packaging/${TRAFVEX_PLATFORM})
endif()
