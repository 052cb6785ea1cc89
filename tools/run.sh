#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Tevrona and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tevrona
exec build/bin/tevrona "$@"
