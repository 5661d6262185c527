# Whether the tests (BUILD_TESTING) and the benchmarks (TRAFVEX_BENCHMARKS)
# are built. Included for the Linux back-end (cmake/platform.cmake), before
# the top-level CMakeLists.txt's include(CTest).
#
# Given on the command line, each option is kept as given: ON requires what
# that part needs, so configuring fails naming what is missing, and OFF leaves
# the part out. Not given, each part is built when what it needs is installed
# and left out otherwise, with one status line that says what to install, so
# that a machine with only the game's own build dependencies builds the game
# and its sounds. That choice is made afresh on every configure run (it sets
# plain variables, which take precedence over option()), so installing the
# packages and configuring again is enough to add the tests.
set(trafvex_missing_packages)
set(trafvex_left_out)

if(NOT DEFINED CACHE{BUILD_TESTING})
    find_package(GTest QUIET)
    set(BUILD_TESTING ON)
    if(NOT GTest_FOUND)
        list(APPEND trafvex_missing_packages libgtest-dev libgmock-dev)
        set(BUILD_TESTING OFF)
    endif()
    if(NOT BUILD_TESTING)
        list(APPEND trafvex_left_out "the tests")
    endif()
endif()

if(NOT DEFINED CACHE{TRAFVEX_BENCHMARKS})
    find_package(benchmark QUIET)
    if(benchmark_FOUND)
        set(TRAFVEX_BENCHMARKS ON)
    else()
        set(TRAFVEX_BENCHMARKS OFF)
        list(APPEND trafvex_missing_packages libbenchmark-dev)
        list(APPEND trafvex_left_out "the benchmarks")
    endif()
endif()

if(trafvex_left_out)
    list(JOIN trafvex_left_out " and " trafvex_parts)
    list(JOIN trafvex_missing_packages " " trafvex_packages)
    message(STATUS "Leaving out ${trafvex_parts}: to build them, install ${trafvex_packages} "
                   "(tools/setup.sh test does)")
endif()
