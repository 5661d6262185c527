# Wine for the tests and the benchmarks, sourced by their scripts after they
# set $prefix: a private prefix, no debug output, no installer or crash
# dialogs. Wine's output always goes into files: its background processes
# inherit the descriptors and would hold a pipe open.
export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
wine=$(command -v /usr/lib/wine/wine64 || command -v wine64 || command -v wine)
wineserver=$(command -v /usr/lib/wine/wineserver64 || command -v wineserver)
