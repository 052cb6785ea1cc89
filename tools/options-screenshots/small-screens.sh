#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Opens the options window of the real tevrona under Xvfb and openbox on screens from
# 640x480 to 2560x1440 (at scale 2), as a hand-free user would see it, and saves each
# screen into docs/screenshots/options-on-WIDTHxHEIGHT.png; prints where the windows are.
# Usage: tools/options-screenshots/small-screens.sh BUILD_FOLDER VIDEO
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "$1")
video=$(realpath "$2")
scratch=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$scratch"' EXIT
mkdir -p "$scratch/config/tevrona"
cp resources/default.xml "$scratch/config/tevrona/config.xml"

wait_for() {  # window name, seconds
  for _ in $(seq $(($2 * 10))); do
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 && return 0
    sleep 0.1
  done
  return 1
}

display=77
for screen in 640x480:1 1024x600:1 1280x720:1 1366x768:1 1920x1080:1 2560x1440:2; do
  size=${screen%:*} scale=${screen#*:}
  Xvfb ":$display" -screen 0 "${size}x24" -nolisten tcp &
  server=$!
  export DISPLAY=":$display"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox &
  wm=$!
  sleep 1
  XDG_CONFIG_HOME="$scratch/config" QT_SCALE_FACTOR=$scale "$build/bin/tevrona" --camera "$video" 2>/dev/null &
  program=$!
  main=$(wait_for Tevrona 20)
  sleep 2
  eval "$(xdotool getwindowgeometry --shell "$main")"
  # The Options button, in the main window's own units (423 wide).
  xdotool mousemove $((X + (261 + 15) * WIDTH / 423)) $((Y + 13 * WIDTH / 423)) click 1
  options=$(wait_for Options 10)
  sleep 1
  echo "$size scale $scale: main $(xdotool getwindowgeometry "$main" | tr '\n' ' ')"
  echo "    options $(xdotool getwindowgeometry "$options" | tr '\n' ' ')"
  import -window root "docs/screenshots/options-on-$size.png"
  kill "$program" "$wm" "$server"
  wait "$program" "$wm" "$server" 2>/dev/null || true
  display=$((display + 1))
done
