# The time every entry of the downloads carries, so that two builds of one
# commit, wherever and whenever they are made, give the same bytes: the
# commit's, as SOURCE_DATE_EPOCH says it (the release command sets it from
# the commit); without it, the last commit's time where the source is a git
# checkout, and the time of configuring elsewhere. Gives it, in seconds since
# 1970, as TRAFVEX_SOURCE_DATE_EPOCH, and PACK_ZIP, the script that packs a
# zip with it (cmake/pack_zip.sh). Included by the downloads' CMake files.
if(DEFINED TRAFVEX_SOURCE_DATE_EPOCH)
    return()
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(TRAFVEX_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    execute_process(
        COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
        OUTPUT_VARIABLE TRAFVEX_SOURCE_DATE_EPOCH
        OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE git_failed
        ERROR_QUIET)
    if(git_failed OR NOT TRAFVEX_SOURCE_DATE_EPOCH)
        string(TIMESTAMP TRAFVEX_SOURCE_DATE_EPOCH "%s" UTC)
    endif()
endif()
set(PACK_ZIP ${CMAKE_CURRENT_LIST_DIR}/pack_zip.sh)
