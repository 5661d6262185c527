# cmake -DNM=NM -DLIBRARY=LIBRARY -DOUTPUT=FILE -P world_variables.cmake
#
# Writes WORLD_VARIABLE(name) for each variable the world state's library
# defines, as its symbol table gives them (nm's portable format: the name,
# then its type, D or B for initialised or zeroed data). Its functions are
# left out, as are the names a compiler or sanitizer adds (beginning with
# an underscore, or with a dot in them); the world's variables are plain
# ints at namespace scope, so their symbols are their names on every target
# the tests build for.
execute_process(COMMAND ${NM} --defined-only -g -P ${LIBRARY} OUTPUT_VARIABLE symbols
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()
string(REPLACE "\n" ";" symbols "${symbols}")
set(variables "")
foreach(symbol IN LISTS symbols)
    if(symbol MATCHES "^([A-Za-z][A-Za-z0-9_]*) [BbDd] ")
        string(APPEND variables "WORLD_VARIABLE(${CMAKE_MATCH_1})\n")
    endif()
endforeach()
if(variables STREQUAL "")
    message(FATAL_ERROR "${LIBRARY} defines no variables: no world state to save")
endif()
file(WRITE ${OUTPUT} "${variables}")
