# The game on the desktop a Debian player runs it on: weston with XWayland and
# PipeWire, the test's own (label "desktop": the build that ships runs them,
# as a player's machine would).
foreach(case pulseaudio pipewire double restart_pulseaudio restart_pipewire no_server)
    add_test(NAME desktop_${case}
             COMMAND ${WITH_XVFB} ${CMAKE_CURRENT_SOURCE_DIR}/desktop_test.sh
                     $<TARGET_FILE:trafvex> ${PROGRAMS} ${case})
endforeach()
set_tests_properties(desktop_pulseaudio desktop_pipewire PROPERTIES TIMEOUT 900 LABELS desktop COST 60)
set_tests_properties(desktop_restart_pulseaudio desktop_restart_pipewire desktop_no_server
                     PROPERTIES TIMEOUT 900 LABELS desktop COST 40)
set_tests_properties(desktop_double PROPERTIES TIMEOUT 600 LABELS desktop COST 15)
