# Run after the web program is linked (cmake -DJS=... -DDATA=... -P): the
# packer of the program's files stamps a random package_uuid into the
# program's JavaScript, so that no two builds would be the same bytes. The
# page keeps no cache of the package, so the name is only a label: it is made
# from the packed files' own SHA-256 instead, the same for the same files.
file(READ ${JS} program)
file(SHA256 ${DATA} digest)
string(REGEX REPLACE "^(........)(....)(....)(....)(............).*" "\\1-\\2-\\3-\\4-\\5" uuid
                     ${digest})
string(REGEX REPLACE "\"package_uuid\":\"[^\"]*\"" "\"package_uuid\":\"${uuid}\"" stable "${program}")
if(NOT stable STREQUAL program)
    file(WRITE ${JS} "${stable}")
endif()
