# In a sanitizer build, every test of this folder runs with the sanitizers'
# settings in its environment (see sanitizer_support.cmake), and so does every
# program it starts: the real binary under Xvfb, the sound helpers, gtest's
# death tests. Set once the whole folder is read, so that tests added after
# this file's inclusion get them too.
if(TRAFVEX_SANITIZE)
    function(trafvex_sanitize_tests)
        get_property(tests DIRECTORY PROPERTY TESTS)
        foreach(test IN LISTS tests)
            set_property(
                TEST ${test} APPEND
                PROPERTY ENVIRONMENT "ASAN_OPTIONS=${TRAFVEX_ASAN_OPTIONS}"
                         "LSAN_OPTIONS=${TRAFVEX_LSAN_OPTIONS}"
                         "UBSAN_OPTIONS=${TRAFVEX_UBSAN_OPTIONS}")
        endforeach()
    endfunction()
    cmake_language(DEFER CALL trafvex_sanitize_tests)
endif()
