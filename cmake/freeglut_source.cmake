# freeglut 3.4.0's source, fetched from Debian's source package when the build
# is first configured (cmake/fetch_freeglut.sh checks its SHA-256), into
# FREEGLUT_SOURCE. Included by the back-ends that build from it: Windows (the
# whole toolkit), the browser (its bitmap fonts).
set(FREEGLUT_DIR ${PROJECT_BINARY_DIR}/freeglut)
set(FREEGLUT_SOURCE ${FREEGLUT_DIR}/fetch/source)
if(NOT EXISTS ${FREEGLUT_SOURCE}/CMakeLists.txt)
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/cmake/fetch_freeglut.sh ${FREEGLUT_DIR}/fetch
                    RESULT_VARIABLE fetched)
    if(NOT fetched EQUAL 0)
        message(FATAL_ERROR "freeglut's source could not be fetched")
    endif()
endif()
