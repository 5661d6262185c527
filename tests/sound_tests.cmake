# The sound layer, heard through SDL's own audio drivers: "disk" records what a
# player would hear, "dummy" plays into nothing, and a driver that does not
# exist stands for a machine without sound. A process opens the device once,
# so each driver's tests run in a process of their own.
# The test tones come from test_sounds, a program of the building machine's.
set(sound_tests ${CMAKE_CURRENT_LIST_DIR})
add_executable(sound_exit_helper ${sound_tests}/helpers/sound_exit_helper.cpp)
target_link_libraries(sound_exit_helper PRIVATE platform_sound sound_listen)
# The test starts the helper itself; cross-built, through the emulator.
set(exit_helper $<TARGET_FILE:sound_exit_helper>)
if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
    set(exit_helper ${CMAKE_CURRENT_BINARY_DIR}/sound_exit_helper.sh)
    file(GENERATE OUTPUT ${exit_helper}
         CONTENT "#!/bin/sh\nexec ${emulator} $<TARGET_FILE:sound_exit_helper> \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ WORLD_READ)
endif()

add_executable(sound_test ${sound_tests}/sound_test.cpp ${sound_tests}/helpers/sound_child.cpp)
target_link_libraries(sound_test PRIVATE platform_sound sound_listen wav_writer GTest::gtest_main)
target_compile_definitions(
    sound_test PRIVATE TEST_SOUNDS="$<TARGET_FILE:test_sounds>" SOUND_EXIT_HELPER="${exit_helper}"
                       GAME_SONG="${PROJECT_BINARY_DIR}/${TRAFVEX_MUSIC}")
add_dependencies(sound_test test_sounds sound_exit_helper sounds)

# sound_entry(NAME FILTER [VARIABLE=value...]): one ctest entry, running the
# tests FILTER selects with the environment given.
function(sound_entry name filter)
    add_test(NAME ${name} COMMAND sound_test --gtest_filter=${filter})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARGN}" TIMEOUT 600)
endfunction()

# The tests that listen also log what the mixer was told (the sound hook).
set(SOUND_RECORDINGS ${CMAKE_CURRENT_BINARY_DIR})
add_dependencies(sound_test sound_hook)
sound_entry(sound_timeline SoundTimeline.* SDL_AUDIODRIVER=disk
            SDL_DISKAUDIOFILE=${SOUND_RECORDINGS}/sound_timeline.raw
            TRAFVEX_SOUND_LOG=${SOUND_RECORDINGS}/sound_timeline.sounds
            LD_PRELOAD=$<TARGET_FILE:sound_hook>)
sound_entry(sound_file_kinds SoundFileKinds.* SDL_AUDIODRIVER=disk
            SDL_DISKAUDIOFILE=${SOUND_RECORDINGS}/sound_file_kinds.raw
            TRAFVEX_SOUND_LOG=${SOUND_RECORDINGS}/sound_file_kinds.sounds
            LD_PRELOAD=$<TARGET_FILE:sound_hook>)
sound_entry(sound_dummy SoundSilent.* SDL_AUDIODRIVER=dummy)
sound_entry(sound_no_device SoundSilent.* SDL_AUDIODRIVER=no_such_driver)
# Each ending runs the helper under every driver itself.
sound_entry(sound_exit SoundExit.*)
