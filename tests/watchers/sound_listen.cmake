# What a recording of the sound holds (sound_listen.h), for the sound watcher
# and the sound tests, so built for the machine of the project that includes
# it: the test programs' (tests/host) and a cross build's tests (tests/arm64).
add_library(sound_listen STATIC ${CMAKE_CURRENT_LIST_DIR}/sound_listen.cpp)
target_include_directories(sound_listen PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../..)
