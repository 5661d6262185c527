# How a game ends other than by being lost: the close button at each stage,
# Ctrl+C and SIGTERM from a terminal, a start with no display.
add_test(NAME ending
         COMMAND ${WITH_XVFB} ${CMAKE_CURRENT_SOURCE_DIR}/ending_test.sh
                 $<TARGET_FILE:trafvex> ${PROGRAMS})
set_tests_properties(ending PROPERTIES TIMEOUT 6000 LABELS scenario COST 46)

# Started minimised under a window manager (twm), then restored; and with no
# window manager, where nothing minimises it.
foreach(case restored ticks lost shown)
    add_test(NAME ending_iconic_${case}
             COMMAND ${WITH_XVFB} ${CMAKE_CURRENT_SOURCE_DIR}/ending_iconic_test.sh
                     $<TARGET_FILE:trafvex> ${PROGRAMS} ${case})
endforeach()
set_tests_properties(ending_iconic_restored ending_iconic_ticks PROPERTIES TIMEOUT 600 LABELS scenario)
set_tests_properties(ending_iconic_lost ending_iconic_shown PROPERTIES TIMEOUT 900 LABELS scenario COST 47)
