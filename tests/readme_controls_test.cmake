# cmake -DREADME=README.md -P readme_controls_test.cmake
#
# The README's table of controls is the game's own list (packaging/about.cmake,
# which the man page, the metainfo, HOW-TO-PLAY.txt and the page are made
# from): each row, in order, between the table's delimiter row and its end.
include(${CMAKE_CURRENT_LIST_DIR}/../packaging/about.cmake)
about_controls(expected markdown)
file(READ ${README} readme)
string(FIND "${readme}" "|---|---|\n${expected}\n\n" found)
if(found EQUAL -1)
    message(FATAL_ERROR "${README} has no table of controls that reads, row for row:\n${expected}\n"
                        "(packaging/about.cmake's controls; the table's header row and "
                        "delimiter row above them, an empty line below)")
endif()
message(STATUS "${README} lists the controls as packaging/about.cmake has them")
