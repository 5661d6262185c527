# Programs a cross build runs on the machine that builds it, built with that
# machine's own compiler: the sound synthesiser, for the sounds beside the
# program, and the icon's C++ source writer, for the Linux window's icon.
# Included by the back-ends when they cross-build (platform/windows,
# platform/web, platform/linux for arm64).
include(ExternalProject)
set(HOST_TOOLS_DIR ${PROJECT_BINARY_DIR}/host_tools)
ExternalProject_Add(
    host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/host_tools
    BINARY_DIR ${HOST_TOOLS_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${HOST_TOOLS_DIR}/make_sounds ${HOST_TOOLS_DIR}/icon_source)
foreach(tool make_sounds icon_source)
    add_executable(${tool} IMPORTED GLOBAL)
    set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${HOST_TOOLS_DIR}/${tool})
endforeach()
