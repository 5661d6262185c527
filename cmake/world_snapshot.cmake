# The world snapshot that the logic and drawing tests save and restore the
# world state with (tests/helpers/world_snapshot.h), as the interface library
# world_snapshot. Its list of variables is the world state's library's own
# table of symbols (cmake/world_variables.cmake reads it with the build's nm):
# a variable defined in race/world.cpp is saved and restored around every
# test with no list to keep, and the start-state test asks for its value.
if(TARGET world_snapshot)
    return()
endif()
set(world_snapshot_dir ${PROJECT_BINARY_DIR}/world_snapshot)
add_custom_command(
    OUTPUT ${world_snapshot_dir}/world_variables.inc
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:race_state>
            -DOUTPUT=${world_snapshot_dir}/world_variables.inc -P
            ${CMAKE_CURRENT_LIST_DIR}/world_variables.cmake
    DEPENDS race_state ${CMAKE_CURRENT_LIST_DIR}/world_variables.cmake
    COMMENT "Listing the world state's variables for the tests' snapshot")
add_custom_target(world_variables DEPENDS ${world_snapshot_dir}/world_variables.inc)
add_library(world_snapshot INTERFACE)
add_dependencies(world_snapshot world_variables)
target_include_directories(world_snapshot INTERFACE ${PROJECT_SOURCE_DIR} ${world_snapshot_dir})
target_link_libraries(world_snapshot INTERFACE race_state)
