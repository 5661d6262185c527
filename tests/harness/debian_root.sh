# A fresh minimal root of a Debian release, as a new machine of it has it.
# Sourced by the package tests (packaging/package_test.sh,
# packaging/package_fresh_root_test.sh) and by tools/fresh_root.sh; needs
# root and debootstrap (Debian's package).
#
#   make_root RELEASE DIR [ARCH]    DIR made into debootstrap's minimal root
#       of RELEASE (a code name: bookworm, trixie) for the Debian architecture
#       ARCH (by default the machine's; another needs its programs run by an
#       emulator the kernel knows) from the archive this machine's apt uses, with apt's sources as Debian's installer writes
#       them (the release, its updates and its security suite) and this
#       machine's resolver
#   archive_answers RELEASE  fails, saying so, where that archive cannot be
#       reached at all
#   mount_root DIR           /proc, /sys, /dev and /dev/pts in it, and a
#       /dev/shm of its own
#   bind_in_root DIR PATH    the folder PATH at the same path in it
#   in_root DIR COMMAND...   COMMAND in it as root, in a bare environment
#   unmount_root             every mount made above, the last first
#   remove_root DIR          DIR deleted, after unmount_root; refused while
#       anything is still mounted in it (a folder bound there is the
#       machine's own)

root_mounts=()
. "$(dirname "${BASH_SOURCE[0]}")/../../cmake/private_apt_steps.sh" # machine_archive

archive_answers() {
    local url status=0
    url=$(machine_archive)/dists/$1/Release
    wget -q --spider --tries=2 --timeout=30 "$url" || status=$?
    # 4: no answer at all (no network, no name); any other failure is the
    # root's to show.
    [ "$status" -ne 4 ] && return 0
    echo "the Debian archive cannot be reached ($url)"
    return 1
}

make_root() {
    local release=$1 dir=$2 architecture=${3:-$(dpkg --print-architecture)} archive security
    archive=$(machine_archive)
    security=${archive%/debian}/debian-security
    chmod 755 "$dir" # apt fetches as its own user, _apt
    echo "== a fresh root of $release for $architecture from $archive, in $dir"
    if ! debootstrap --variant=minbase --arch="$architecture" "$release" "$dir" "$archive" \
        >"$dir.debootstrap.log" 2>&1; then
        tail -n 20 "$dir.debootstrap.log" >&2
        rm -f "$dir.debootstrap.log"
        return 1
    fi
    rm -f "$dir.debootstrap.log"
    cat >"$dir/etc/apt/sources.list" <<EOF
deb $archive $release main
deb $archive $release-updates main
deb $security $release-security main
EOF
    cp /etc/resolv.conf "$dir/etc/resolv.conf"
}

mount_root() {
    local place
    for place in proc sys dev dev/pts; do
        bind_in_root "$1" "/$place" || return 1
    done
    mount -t tmpfs tmpfs "$1/dev/shm" && root_mounts+=("$1/dev/shm")
}

bind_in_root() {
    mkdir -p "$1$2" && mount --bind "$2" "$1$2" && root_mounts+=("$1$2")
}

in_root() {
    local dir=$1
    shift
    chroot "$dir" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}

unmount_root() {
    local i
    for ((i = ${#root_mounts[@]} - 1; i >= 0; i--)); do
        umount -l "${root_mounts[$i]}" 2>/dev/null || true
    done
    root_mounts=()
}

remove_root() {
    if awk -v dir="$1/" 'index($2 "/", dir) == 1 {found = 1} END {exit !found}' /proc/self/mounts; then
        echo "$1 still has folders mounted in it: it is left as it is" >&2
        return 1
    fi
    rm -rf --one-file-system "$1"
}
