#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a fresh Debian 12 machine, builds Tevrona and starts it. With a webcam it
# uses the webcam; without one it plays a simulated face (rendered once into the build
# folder) so that Tevrona can be seen working at once.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh --program
# The program alone, without the tests and benchmarks (CMakePresets.json); tools/test.sh
# configures them in the same folder again.
cmake --preset program >/dev/null
cmake --build build -j "$(nproc)" --target tevrona facesim-cli desktop_icons

if [ "$#" -eq 0 ] && ! ls /dev/video* >/dev/null 2>&1; then
  demo=build/demo.avi
  if [ ! -s "$demo" ] || [ resources/demo.script -nt "$demo" ]; then
    echo "No webcam found: rendering a simulated face into $demo"
    build/bin/facesim --face 1 --script resources/demo.script --out "$demo"
  fi
  set -- --camera "$PWD/$demo"
fi
exec build/bin/tevrona "$@"
