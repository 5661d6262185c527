# Writes a site's release list and its service worker (cmake -DSITE=DIR
# -DWORKER=service-worker.js.in -P release_list.cmake): release.json names
# every file in DIR with its SHA-256, and service-worker.js is WORKER with the
# list's own SHA-256 in it. Run by the build once the site is complete, and
# again by a host that adds a file of its own (a sound, say) to the site.
file(GLOB_RECURSE names RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names release.json service-worker.js)
list(SORT names)
set(entries)
foreach(name ${names})
    file(SHA256 ${SITE}/${name} sha256)
    list(APPEND entries "    \"${name}\": \"${sha256}\"")
endforeach()
list(JOIN entries ",\n" entries)
set(list "{\n  \"files\": {\n${entries}\n  }\n}\n")
string(SHA256 RELEASE "${list}")
file(WRITE ${SITE}/release.json "${list}")
configure_file(${WORKER} ${SITE}/service-worker.js @ONLY)
