# Wine for the tests and the benchmarks, sourced by their scripts after they
# set $prefix (or, where they do not, in the prefix WINEPREFIX names): a
# private prefix, no debug output, no installer or crash dialogs; and the
# Wine programs, $wine and $wineserver. Wine's output always goes into files:
# its background processes inherit the descriptors and would hold a pipe open.
export WINEPREFIX=${prefix:-${WINEPREFIX:-$HOME/.wine}}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
wine=$(command -v /usr/lib/wine/wine64 || command -v wine64 || command -v wine)
wineserver=$(command -v /usr/lib/wine/wineserver64 || command -v wineserver)
