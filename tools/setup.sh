#!/usr/bin/env bash
# Sets Trafvex up on a Debian 12 or 13 machine: installs the Debian packages that are
# missing (with sudo when not root), builds, then plays or tests.
#
#   tools/setup.sh play [TOOLKIT OPTIONS]   build and start the game, with sound
#   tools/setup.sh test                     build with gcc and clang, run every test,
#                                           also under the sanitizers, and fuzz the sound layer;
#                                           then the arm64 build and its tests under qemu,
#                                           the Windows build and its tests under Wine,
#                                           and the browser build and its tests in
#                                           Chromium, Firefox and WebKitGTK
#   tools/setup.sh arm64                    build the Debian package for arm64,
#                                           build/package-arm64/trafvex_VERSION_arm64.deb
#   tools/setup.sh windows                  build the Windows download,
#                                           build/windows/trafvex-VERSION-win64.zip
#   tools/setup.sh web                      build the web page, build/web/site/, and
#                                           build/web/trafvex-VERSION-web.zip
#   tools/setup.sh release                  make the four downloads of this commit, the
#                                           same bytes wherever they are made, with
#                                           SHA256SUMS, in build/release/
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
[ $# -gt 0 ] && shift

# What each mode installs, each list whole.
# play: the game (its libraries, cmake/debian_libraries.txt), its sounds and
# its window icon
mapfile -t game_libraries < <(grep -v '^#' cmake/debian_libraries.txt)
play_packages=(g++ make cmake pkg-config "${game_libraries[@]}" librsvg2-bin icoutils)
# windows: the cross-build, with freeglut built from Debian's source package
windows_packages=(g++ make cmake g++-mingw-w64-x86-64-posix librsvg2-bin icoutils zip)
# web: emscripten with its prebuilt system libraries (its cache is used as
# shipped); the icons the page installs with are drawn from the SVG
web_packages=(g++ make cmake emscripten zip librsvg2-bin icoutils)
# arm64: Debian's cross compiler (the arm64 libraries it builds against are
# unpacked into the build's own sysroot, cmake/arm64_sysroot.sh)
arm64_packages=(g++ make cmake pkg-config g++-aarch64-linux-gnu librsvg2-bin icoutils dpkg-dev)
# release: the four downloads of this commit (tools/release.sh)
release_packages=("${play_packages[@]}" "${arm64_packages[@]}" "${windows_packages[@]}"
    "${web_packages[@]}" dpkg-dev file)
# test: every build above, and what the tests run: clang and its sanitizer
# runtime, GoogleTest and Google Benchmark; Xvfb and the X tools that drive
# and watch the game; the Debian package's checks; Wine; the browser tests'
# three engines, Blink, Gecko and WebKit (webkit2gtk-driver brings
# WebKitWebDriver, and MiniBrowser with it); diffoscope, which says how two
# downloads differ; debootstrap, for the package tests on fresh roots;
# qemu's user-mode emulator, which runs the arm64 build's tests; Chromium's
# sandbox helper, which sandboxes it where the kernel gives a user no
# namespaces of its own (a chroot, a container); a player's desktop, weston
# with XWayland and PipeWire with WirePlumber and pipewire-pulse, a session
# bus for them and the PulseAudio tools that record its sink; Python, whose
# http.server is one of the web servers the page is tested on (Debian's
# nginx, apache2 and lighttpd are unpacked into the build instead, which
# starts no service: cmake/web_servers.sh)
test_packages=("${release_packages[@]}" clang libclang-rt-dev libgtest-dev libgmock-dev
    libbenchmark-dev xvfb xdotool x11-apps x11-utils desktop-file-utils appstream man-db twm
    lintian wine wine64 chromium chromium-sandbox firefox-esr webkit2gtk-driver diffoscope
    debootstrap qemu-user-static weston xwayland pipewire pipewire-bin wireplumber
    pipewire-pulse pulseaudio-utils dbus-daemon python3)

install_missing() {
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    apt_get update -q
    apt_get install -y -q --no-install-recommends "${missing[@]}"
}

# apt_get ARG...: apt-get as root, waiting its turn where another package
# manager holds apt's locks (another copy of this command, say): dpkg's lock
# apt waits for itself, its lists' lock is tried again every few seconds,
# for ten minutes at the most.
apt_get() {
    local sudo=() error i
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    error=$(mktemp)
    for i in $(seq 120); do
        if "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get -o DPkg::Lock::Timeout=600 "$@" 2>"$error"; then
            cat "$error" >&2
            rm -f "$error"
            return 0
        fi
        grep -q 'Could not get lock\|Unable to lock' "$error" || break
        [ "$i" -eq 1 ] && echo "apt is busy (another package manager holds its lock): waiting"
        sleep 5
    done
    cat "$error" >&2
    rm -f "$error"
    return 1
}

# root_once: for a user, sudo asked for once, now, for the installs and for
# the tests that need root (tests/wrappers/as_root.sh runs them through sudo,
# which then asks nothing), and kept fresh while the command runs (sudo
# forgets after a quarter of an hour unused). Without it, those tests are
# skipped and named at the end.
keep_sudo=
root_once() {
    [ "$(id -u)" -eq 0 ] && return 0
    echo "The tests install the package on roots of their own and register qemu for arm64" \
        "programs, which needs root: sudo is asked once, now."
    if ! command -v sudo >/dev/null || ! { sudo -n true 2>/dev/null || sudo -v; }; then
        echo "No sudo to be had (none, or no terminal to ask on): the tests that need root" \
            "will be skipped, and named at the end."
        return 0
    fi
    (while sleep 60 && kill -0 $$ 2>/dev/null; do sudo -n true 2>/dev/null || exit 0; done) &
    keep_sudo=$!
}

jobs=$(nproc 2>/dev/null || echo 2)

# beside LOG COMMAND...: runs COMMAND in the background, its output kept in
# LOG; beside_done waits for each begun so far, in the order begun, prints
# its output, and stops the script at the first that failed. build PRESET
# configures and builds the build of that name (CMakePresets.json, which
# holds every build's settings), in build/PRESET; build_beside PRESET does it
# that way, into build/PRESET.log.
beside_pids=()
beside_logs=()
beside() {
    beside_logs+=("$1")
    shift
    "$@" >"${beside_logs[-1]}" 2>&1 &
    beside_pids+=($!)
}
build() { cmake --preset "$1" && cmake --build --preset "$1" -j "$jobs"; }
build_beside() { beside "build/$1.log" build "$1"; }
beside_done() {
    local i status
    for i in "${!beside_pids[@]}"; do
        status=0
        wait "${beside_pids[$i]}" || status=$?
        cat "${beside_logs[$i]}"
        if [ "$status" -ne 0 ]; then
            echo "$0: what ran beside the tests failed (its output is above)" >&2
            exit "$status"
        fi
    done
    beside_pids=()
    beside_logs=()
}
trap 'for pid in $keep_sudo "${beside_pids[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT

case "$mode" in
play)
    install_missing "${play_packages[@]}"
    build play
    # The game finds its sounds in the folder it starts in.
    cd build/play
    exec ./trafvex "$@"
    ;;
test)
    root_once
    install_missing "${test_packages[@]}"
    # (A machine whose node came from elsewhere has its own npm: Debian's
    # would fight it.) puppeteer-core and Lighthouse as the lockfile pins
    # them: they download no browser.
    command -v npm >/dev/null || install_missing nodejs npm
    (cd tests/web && npm ci --no-audit --no-fund)
    # Every table in the Markdown files renders whole.
    tests/checks/check_tables.sh
    mkdir -p build
    rm -f build/*/*.junit.xml
    # Every build at once (each compiles on every core, and a compiler mostly
    # waits for none). Both compilers must build it without a warning.
    # clang's build also has the sound fuzzer (clang's libFuzzer).
    # The sanitizer build has the whole suite with AddressSanitizer and
    # UndefinedBehaviorSanitizer. The build that ships is the Debian package
    # that the package tests make and install under /usr, each on a root of
    # its own: its logic and drawing tests and its whole games (the scenarios
    # of the real binary run in the sanitizer build), and the release test.
    build_beside clang
    build_beside sanitize
    build_beside test
    # With them, the cross-built arm64 and Windows builds, and the browser
    # build.
    build_beside arm64-test
    build_beside windows-test
    build_beside web-test
    beside_done
    # Every test has its row in tests/README.md.
    tests/checks/check_test_index.sh build/sanitize build/test build/arm64-test \
        build/windows-test build/web-test
    # The tests of the real binary mostly wait for the game's pauses, and take
    # a fifth of a core each on average (the sanitizer suite: 1,208 s of tests
    # for 243 s of CPU on 2 cores beside two busy loops), so two run at once
    # a core: their games then still ticked 87 to 100 times a second, where
    # they tick 100.
    test_jobs=$((2 * jobs))
    # Beside the sanitizer suite, which leaves most of the machine free:
    # arbitrary bytes as a sound file for about two minutes, on one core.
    beside build/clang/fuzz.log env TRAFVEX_FUZZ_BUILD=build/clang fuzz/run.sh 120
    # And the package installed and played on fresh roots of this machine's
    # release and of Debian 13, both at once, which mostly wait for the
    # archive; clang's build's logic and drawing tests; and the arm64
    # build's, under qemu.
    beside build/tests-fresh-root.log ctest --preset fresh-root -j 2
    beside build/tests-clang.log ctest --preset clang -j "$jobs"
    beside build/tests-arm64-test.log ctest --preset arm64-test -j "$jobs"
    ctest --preset sanitize -j "$test_jobs" | tee build/tests-sanitize.log
    beside_done
    # Then the tests that wait for their games, all at once: the four
    # downloads made twice, from two copies of the source, and compared byte
    # for byte; the shipped build's tests; the Windows build's under Wine;
    # the browser build's in Chromium, Firefox and WebKitGTK (each of their
    # games took about as long on 2 cores beside two busy loops as on 8
    # quiet: 20 to 33 s for a whole game).
    beside build/tests-release.log ctest --preset release
    beside build/tests-windows-test.log ctest --preset windows-test -j "$jobs"
    # A failure here still lets the others finish and say how they went.
    failed=0
    ctest --preset test -j "$test_jobs" | tee build/tests-test.log || failed=1
    ctest --preset web-test -j "$test_jobs" | tee build/tests-web-test.log || failed=1
    beside_done
    # What was skipped, each with its reason, and each preset's summary, the
    # last one last.
    skipped=$(tests/checks/skipped_tests.sh build/*/*.junit.xml)
    if [ -n "$skipped" ]; then
        echo "Skipped, each with the reason it gave ($(wc -l <<<"$skipped")):"
        echo "$skipped"
    else
        echo "No test was skipped."
    fi
    presets=(sanitize fresh-root clang arm64-test release windows-test test web-test)
    echo "CTest's summaries of ${presets[*]}:"
    for preset in "${presets[@]}"; do
        grep -h '% tests passed' "build/tests-$preset.log" || echo "($preset: no summary)"
    done
    exit "$failed"
    ;;
release)
    install_missing "${release_packages[@]}"
    tools/release.sh build/release
    ;;
arm64)
    install_missing "${arm64_packages[@]}"
    build package-arm64
    ls build/package-arm64/trafvex_*_arm64.deb
    ;;
windows)
    install_missing "${windows_packages[@]}"
    build windows
    ls build/windows/trafvex-*-win64.zip
    ;;
web)
    install_missing "${web_packages[@]}"
    build web
    ls -d build/web/site build/web/trafvex-*-web.zip
    ;;
*)
    echo "usage: $0 play [TOOLKIT OPTIONS] | test | arm64 | windows | web | release" >&2
    exit 2
    ;;
esac
