# The Windows toolkit: freeglut 3.4.0 built here, and the system's OpenGL.
# Included by platform/windows/platform.cmake.
include(ExternalProject)

# windows.h (which GL/gl.h includes) brings only its core: its multimedia
# part would make SND_ASYNC a macro over the game's own constant, and min and
# max macros over the standard library's.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)

# Everything from the compiler's runtime goes into the program itself. The
# linker stamps no time of its own into the program, so that two builds of
# one commit are the same bytes.
add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp)

# freeglut 3.4.0 from Debian's source package, built with the program as a
# static library. Its headers stand where a system's would, for every file.
include(${PROJECT_SOURCE_DIR}/cmake/freeglut_source.cmake)
set(FREEGLUT_LIBRARY ${FREEGLUT_DIR}/install/lib/libfreeglut_static.a)
ExternalProject_Add(
    freeglut_build
    PREFIX ${FREEGLUT_DIR}
    SOURCE_DIR ${FREEGLUT_SOURCE}
    DOWNLOAD_COMMAND ""
    INSTALL_DIR ${FREEGLUT_DIR}/install
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR> -DFREEGLUT_BUILD_SHARED_LIBS=OFF
               -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_BUILD_DEMOS=OFF
    BUILD_BYPRODUCTS ${FREEGLUT_LIBRARY})
include_directories(SYSTEM ${FREEGLUT_SOURCE}/include)
add_compile_definitions(FREEGLUT_STATIC)
add_library(freeglut INTERFACE)
target_link_libraries(freeglut INTERFACE ${FREEGLUT_LIBRARY} opengl32 glu32 winmm gdi32)
add_dependencies(freeglut freeglut_build)
add_library(GLUT::GLUT ALIAS freeglut)

add_library(OpenGL::GL INTERFACE IMPORTED)
set_target_properties(OpenGL::GL PROPERTIES INTERFACE_LINK_LIBRARIES opengl32)
add_library(OpenGL::GLU INTERFACE IMPORTED)
set_target_properties(OpenGL::GLU PROPERTIES INTERFACE_LINK_LIBRARIES glu32)
