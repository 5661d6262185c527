# The browser back-end (built with emscripten: emcmake cmake ...): the toolkit
# and its event loop here, in toolkit.cpp and toolkit.js, and the OpenGL the
# game draws with, drawn here too (gl.cpp) and shown on a 2D canvas; Web Audio
# for sound; Asyncify for
# the blocking sleep; number-to-text of the platform layer's own
# (platform/itoa.cpp), as on Linux.

# emcc's JavaScript optimiser needs Debian's node modules (acorn), which a
# node of another origin does not look for.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The toolkit's header as the game includes it, for every file.
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/include)

# freeglut's bitmap fonts, compiled from its source as it stands, beside the
# one declaration of freeglut's insides that the data file needs.
include(${PROJECT_SOURCE_DIR}/cmake/freeglut_source.cmake)
set(FONT_DIR ${PROJECT_BINARY_DIR}/freeglut/fonts)
configure_file(${FREEGLUT_SOURCE}/src/fg_font_data.c ${FONT_DIR}/fg_font_data.c COPYONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/font/fg_internal.h ${FONT_DIR}/fg_internal.h COPYONLY)
enable_language(C)
add_library(freeglut_fonts STATIC ${FONT_DIR}/fg_font_data.c)
target_compile_options(freeglut_fonts PRIVATE -w) # freeglut's file, as it stands

# The toolkit, and what the program needs of the build to run it: the loop
# sleeps through Asyncify, the program is a module that the page starts once
# a game (each its own instance, the world state new), and its exit ends the
# instance, which tells the page. Asyncify instruments only the calls that
# can reach a sleep: those its analysis finds, and the one call through a
# pointer that does, the loop's call of the game's display callback (whose
# pauses sleep), in glutMainLoop or in main where the optimiser copies it.
# The program has no file system: its files (the sounds) are kept in memory
# by sound.js. Its allocator is emscripten's small one: the game allocates
# little, and seldom. Strings cross to the page by the browser's TextDecoder,
# and the C library's errno stays the program's.
add_library(web_toolkit STATIC ${CMAKE_CURRENT_LIST_DIR}/toolkit.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/bitmap_text.cpp)
target_include_directories(web_toolkit PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(web_toolkit PRIVATE freeglut_fonts web_gl)
set(web_async_imports web_wait_until emscripten_sleep)
list(JOIN web_async_imports "," web_async_imports)
target_link_options(
    web_toolkit INTERFACE "SHELL:--js-library ${CMAKE_CURRENT_LIST_DIR}/toolkit.js" -sASYNCIFY
    "-sASYNCIFY_IMPORTS=[${web_async_imports}]" -sASYNCIFY_IGNORE_INDIRECT=1
    "-sASYNCIFY_ADD=[main,glutMainLoop]" -sMODULARIZE=1 -sEXPORT_NAME=Trafvex
    -sEXIT_RUNTIME=1 -sENVIRONMENT=web -sDYNAMIC_EXECUTION=0 -sFILESYSTEM=0
    -sMALLOC=emmalloc -sTEXTDECODER=2 -sSUPPORT_ERRNO=0)
set_property(TARGET web_toolkit APPEND PROPERTY INTERFACE_LINK_DEPENDS
                                                ${CMAKE_CURRENT_LIST_DIR}/toolkit.js)
add_library(GLUT::GLUT ALIAS web_toolkit)

# OpenGL, drawn by the program itself into the window's pixels (gl.cpp),
# which the toolkit shows on a 2D canvas: the page needs no WebGL.
add_library(web_gl STATIC ${CMAKE_CURRENT_LIST_DIR}/gl.cpp)
target_include_directories(web_gl PRIVATE ${PROJECT_SOURCE_DIR})
add_library(OpenGL::GL ALIAS web_gl)
add_library(OpenGL::GLU ALIAS web_gl) # gluOrtho2D too

# With the game's synthesiser (sounds/game_sounds.h), which makes the sounds
# as the program starts.
platform_library(platform_sound ${CMAKE_CURRENT_LIST_DIR}/sound.cpp)
target_link_libraries(platform_sound PUBLIC game_sounds)
# The music alone takes some 11 MB while it is made (its samples, then its
# file), more than the program's first 16 MB leave free: the memory grows.
target_link_options(platform_sound INTERFACE
                    "SHELL:--js-library ${CMAKE_CURRENT_LIST_DIR}/sound.js" -sALLOW_MEMORY_GROWTH=1)
set_property(TARGET platform_sound APPEND PROPERTY INTERFACE_LINK_DEPENDS
                                                   ${CMAKE_CURRENT_LIST_DIR}/sound.js)

platform_library(platform_sleep ${CMAKE_CURRENT_LIST_DIR}/sleep.cpp)

platform_library(platform_itoa ${PROJECT_SOURCE_DIR}/platform/itoa.cpp) # plain C++, shared

platform_library(platform_start_minimised ${CMAKE_CURRENT_LIST_DIR}/start_minimised.cpp)

platform_library(platform_window_identity ${CMAKE_CURRENT_LIST_DIR}/window_identity.cpp)

include(${PROJECT_SOURCE_DIR}/cmake/host_tools.cmake)
