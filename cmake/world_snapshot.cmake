# The world snapshot that the logic and drawing tests save and restore the
# world state with (tests/tools/world_snapshot.h), as the interface library
# world_snapshot. Its list of variables is read from race/world.h itself: a
# variable declared there is saved and restored around every test with no list
# to keep, and the start-state test asks for its value.
if(TARGET world_snapshot)
    return()
endif()
file(STRINGS ${PROJECT_SOURCE_DIR}/race/world.h world_declarations REGEX "^extern ")
set(world_variables "")
foreach(declaration IN LISTS world_declarations)
    if(NOT declaration MATCHES "^extern int ([A-Za-z_][A-Za-z0-9_]*);")
        message(FATAL_ERROR "tests/tools/world_snapshot.h saves ints: race/world.h has ${declaration}")
    endif()
    string(APPEND world_variables "WORLD_VARIABLE(${CMAKE_MATCH_1})\n")
endforeach()
set(world_snapshot_dir ${PROJECT_BINARY_DIR}/world_snapshot)
file(CONFIGURE OUTPUT ${world_snapshot_dir}/world_variables.inc CONTENT "${world_variables}")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                                          ${PROJECT_SOURCE_DIR}/race/world.h)
add_library(world_snapshot INTERFACE)
target_include_directories(world_snapshot INTERFACE ${PROJECT_SOURCE_DIR} ${world_snapshot_dir})
target_link_libraries(world_snapshot INTERFACE race_state)
