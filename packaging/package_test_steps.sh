# The steps both package tests take, sourced by them after their PATHS.sh
# (and tests/harness/debian_root.sh, for the second). Each fails the test,
# and ends it, where it cannot be done.
#
#   make_package OUT             the build's Debian package made with cpack
#       in the folder OUT, its path in $deb (one package, or the test fails)
#   install_on_root RELEASE DIR LOG    a fresh minimal root of RELEASE for
#       $deb's architecture ($architecture) made in DIR and mounted, and $deb
#       installed there with apt, by its dependencies alone; apt's output in
#       LOG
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

install_on_root() {
    local release=$1 dir=$2 log=$3 name=${deb##*/}
    architecture=$(dpkg-deb -f "$deb" Architecture)
    make_root "$release" "$dir" "$architecture" || { echo "FAIL: debootstrap could not make the root"; exit 1; }
    mount_root "$dir" || { echo "FAIL: the root's /proc, /sys and /dev could not be mounted"; exit 1; }
    cp "$deb" "$dir/root/"
    echo "== installing $name with apt"
    if ! in_root "$dir" sh -c "cd /root && apt-get update -q &&
        apt-get install -y -q --no-install-recommends ./$name" >"$log" 2>&1 </dev/null; then
        tail -n 30 "$log"
        echo "FAIL: apt could not install $name on a fresh root of $release for $architecture"
        exit 1
    fi
}
