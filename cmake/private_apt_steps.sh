# An apt of a script's own, for fetching from the archive this machine's apt
# uses without touching its configuration: the machine's source entries, each
# rewritten by a sed script, in a private sources folder, with private lists
# and a private cache. Sourced by cmake/fetch_freeglut.sh and
# cmake/arm64_sysroot.sh, and for machine_archive by tests/harness/debian_root.sh.
#
#   private_apt DIR DEB822 ONE_LINE    DIR/sources.list.d holds the machine's
#       entries, its deb822 files (sources.list.d/*.sources) rewritten by the
#       sed script DEB822, or where it has none, its one-line sources.list
#       by ONE_LINE (run with sed -n); apt_options is then the options that
#       make apt-get use DIR alone
#   machine_archive     prints the archive those entries name: the first
#       Debian URI that is not the security suite's (Debian's own mirror
#       where there is none)
machine_archive() {
    local archive
    archive=$(grep -hoE '(URIs:|^deb) +https?://[^ ]+' /etc/apt/sources.list \
        /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null |
        grep -v security | awk '{print $2}' | head -n 1 || true)
    echo "${archive:-http://deb.debian.org/debian}"
}

private_apt() {
    local dir=$1 file sources=()
    mkdir -p "$dir/sources.list.d" "$dir/lists/partial" "$dir/cache/archives/partial"
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] && sources+=("$file")
    done
    if [ ${#sources[@]} -gt 0 ]; then
        sed "$2" "${sources[@]}" >"$dir/sources.list.d/debian.sources"
    else
        sed -n "$3" /etc/apt/sources.list >"$dir/sources.list.d/debian.list"
    fi
    apt_options=(-o "Dir::Etc::SourceParts=$dir/sources.list.d" -o Dir::Etc::SourceList=/dev/null
        -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache" -q)
}
