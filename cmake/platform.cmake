# The one place that picks the platform back-end: a folder of platform/ whose
# platform.cmake gives the toolkit (GLUT::GLUT, OpenGL::GL, OpenGL::GLU) and the
# platform layer (platform_sound, platform_sleep, platform_itoa,
# platform_start_minimised), as platform/PORTING.md lists them. Included by the
# top-level CMakeLists.txt, in its scope, so the targets are seen everywhere.
if(EMSCRIPTEN)
    set(TRAFVEX_PLATFORM web)
elseif(WIN32)
    set(TRAFVEX_PLATFORM windows)
else()
    set(TRAFVEX_PLATFORM linux)
endif()
include(${PROJECT_SOURCE_DIR}/platform/${TRAFVEX_PLATFORM}/platform.cmake)
