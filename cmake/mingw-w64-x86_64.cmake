# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model, for std::thread), tested through Wine.
#
#   cmake -S . -B build/windows --toolchain cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TRAFVEX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TRAFVEX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TRAFVEX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TRAFVEX_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TRAFVEX_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine's 64-bit loader, through a script that keeps
# Wine's output off the caller's pipes.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/wrappers/wine_run.sh)
