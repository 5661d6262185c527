#!/usr/bin/env bash
# Debian's nginx, apache2 and lighttpd, unpacked into DIR for the browser
# tests of the page on real servers (tests/web/drivers/real_servers.mjs),
# which run each as the test's own process, in Debian's default set-up.
# They are unpacked, not installed: installing them would start and enable
# system services on port 80, on a contributor's machine as on a builder's.
# The machine's own dpkg and apt configuration are not touched: a private
# apt fetches the packages, as the machine's sources have them (so the
# release the machine runs), and those they need that the machine lacks;
# each is unpacked with dpkg-deb, its maintainer scripts not run (the
# driver sets up what they would).
#
#   cmake/web_servers.sh DIR
set -euo pipefail
dir=$(mkdir -p "$1" && cd "$1" && pwd)
servers=(nginx nginx-common apache2 apache2-bin apache2-data lighttpd)

apt_dir=$dir.apt
rm -rf "$apt_dir" "$dir"
mkdir -p "$dir"
. "$(dirname "$0")/private_apt_steps.sh"
private_apt "$apt_dir" 's/^Types:.*/Types: deb/' '/^deb /p'
apt_options+=(-o Debug::NoLocking=1)
apt-get "${apt_options[@]}" update >"$apt_dir/update.log" || { cat "$apt_dir/update.log" >&2; exit 1; }
# The servers themselves, installed on the machine or not, into the private
# cache; then what they need that the machine does not have (the servers
# already there are not fetched again).
archives=$apt_dir/cache/archives
(cd "$archives" && apt-get "${apt_options[@]}" download "${servers[@]}") \
    >"$apt_dir/fetch.log" 2>&1 || { cat "$apt_dir/fetch.log" >&2; exit 1; }
apt-get "${apt_options[@]}" -y --no-install-recommends --download-only install "${servers[@]}" \
    >>"$apt_dir/fetch.log" 2>&1 || { cat "$apt_dir/fetch.log" >&2; exit 1; }
for deb in "$archives"/*.deb; do
    dpkg-deb -x "$deb" "$dir"
done
# apache2's maintainer scripts, whose list of the modules a fresh install
# enables the driver reads.
dpkg-deb -e "$archives"/apache2_*.deb "$dir/apache2.control"
for server in nginx apache2 lighttpd; do
    dpkg-deb -W --showformat='${Package} ${Version}\n' "$archives"/"${server}"_*.deb
done >"$dir/versions"
rm -rf "$apt_dir"
echo "Unpacked in $dir: $(paste -sd, "$dir/versions")"
