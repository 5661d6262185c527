# Sourced by the package tests, after their PATHS.sh: make_package OUT makes
# the build's Debian package with cpack in the folder OUT, its path in $deb;
# the test fails (and ends) if cpack fails or makes other than one package.
make_package() {
    echo "== making the package"
    if ! timeout 120 "$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$1" \
        >"$1.log" 2>&1; then
        cat "$1.log"
        echo "FAIL: cpack did not make the package"
        exit 1
    fi
    local debs=("$1"/trafvex_*.deb)
    if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
        echo "FAIL: expected one trafvex_*.deb, found: ${debs[*]}"
        exit 1
    fi
    deb=${debs[0]}
    echo "ok: made ${deb##*/}"
}
