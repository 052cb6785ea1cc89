#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian 12 package that building, running and testing Tevrona needs; with
# --program, only those that building, packaging and running the program need (tools/run.sh).
# Idempotent: does nothing (and prints nothing) when all are present.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  libopencv-dev libopencv-contrib-dev opencv-data
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev
  libsdl2-dev libx11-dev libxtst-dev libxi-dev libwayland-dev
  dpkg-dev file
  fonts-noto-color-emoji fonts-dejavu-core
)
[ "${1:-}" = --program ] || packages+=(
  clang wayland-protocols
  libdlib-dev libdlib-data libdlib19.1
  libgtest-dev libgmock-dev libbenchmark-dev libv4l-dev
  xvfb openbox x11-utils xdotool xinput imagemagick desktop-file-utils appstream
  sway xwayland x11-xserver-utils
  mutter xdg-desktop-portal xdg-desktop-portal-gnome dbus-daemon dbus-bin
  kwin-wayland xdg-desktop-portal-kde qtwayland5
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
