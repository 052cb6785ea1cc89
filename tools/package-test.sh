#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, installs it into this machine with apt-get, runs the installed
# program's end-to-end tests on it, removes it and checks that no file of it is left.
# Needs root (or sudo) and a build folder that tools/test.sh has built.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

rm -rf "$build/package"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/package/tevrona_*.deb)
echo "package: $deb ($(du -h "$deb" | cut -f1))"

export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y -qq "./$deb" >/dev/null
files=$(dpkg -L tevrona | while read -r f; do [ -f "$f" ] && echo "$f"; done)
status=0
TEVRONA_INSTALL_ROOT=/ "$build/bin/installed_tests" || status=$?
$sudo apt-get remove -y -qq tevrona >/dev/null

left=$(for f in $files /usr/share/tevrona /usr/share/doc/tevrona; do [ -e "$f" ] && echo "$f"; done || true)
if [ -n "$left" ]; then
  echo "left behind after apt-get remove:"; echo "$left"
  status=1
fi
exit $status
