# AddressSanitizer with UndefinedBehaviorSanitizer, for the whole build and so
# for every test, the real binary's included. Reports stop the program.
# Included by the top-level CMakeLists.txt before any target exists, so that
# every program of a sanitizer build gets sanitizer_support.cpp. The sound
# fuzzer (fuzz/) links it too, for the same settings.
option(TRAFVEX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TRAFVEX_FUZZ "Build the sound fuzzer in fuzz/ (the native build's; needs clang)" OFF)
if(NOT TRAFVEX_SANITIZE AND NOT TRAFVEX_FUZZ)
    return()
endif()

# The settings are built into every program, so the game under a test
# script, the sound helpers and gtest's death tests all have them with no
# environment of their own. Any report ends the program at the first fault
# with status 1, and a leak found at exit counts as one, so that the scripts
# that expect the game's exit status 0 notice it too. Static initialisers that
# use another file's objects too early are reported. Freed memory waits in a
# quarantine of 64 MiB rather than 256 MiB before it is reused: enough to
# catch a use after free, and it keeps the game's resident memory under the
# bound the bad-sound tests hold it to. The tests preload an uninstrumented
# tick counter into the game, ahead of the sanitizers' runtime, so the runtime
# must not insist on coming first. The system libraries' own leaks
# (Mesa's, D-Bus's) are suppressed by library name in sanitizer.supp; the
# suppressions used are not listed, so that the game's error output stays its
# own.
set(TRAFVEX_ASAN_OPTIONS
    "detect_leaks=1:halt_on_error=1:abort_on_error=0:exitcode=1:check_initialization_order=1:strict_init_order=1:quarantine_size_mb=64:verify_asan_link_order=0")
set(TRAFVEX_LSAN_OPTIONS
    "suppressions=${CMAKE_CURRENT_LIST_DIR}/sanitizer.supp:print_suppressions=0")
set(TRAFVEX_UBSAN_OPTIONS "halt_on_error=1:print_stacktrace=1")

add_library(sanitizer_support OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_support.cpp)
target_compile_definitions(
    sanitizer_support PRIVATE TRAFVEX_ASAN_OPTIONS="${TRAFVEX_ASAN_OPTIONS}"
                              TRAFVEX_LSAN_OPTIONS="${TRAFVEX_LSAN_OPTIONS}"
                              TRAFVEX_UBSAN_OPTIONS="${TRAFVEX_UBSAN_OPTIONS}")

# The runtime looks the functions up in the program that links them, so
# they are exported from it.
foreach(symbol dlclose __asan_default_options __lsan_default_options __ubsan_default_options)
    target_link_options(sanitizer_support INTERFACE LINKER:--export-dynamic-symbol=${symbol})
endforeach()

# Every program of a sanitizer build links the settings and keeps its
# libraries loaded to the end, so that leak reports can name them
# (sanitizer_support.cpp): executables only, as a static library has no use
# for them. The fuzzer links them itself (fuzz/CMakeLists.txt).
if(NOT TRAFVEX_SANITIZE)
    return()
endif()
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
link_libraries("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:sanitizer_support>")
