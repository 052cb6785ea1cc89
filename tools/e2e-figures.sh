#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the whole program under Xvfb and writes docs/performance.md; also takes the
# README's picture of Tevrona at work (docs/tracking.png) with the start-up scenario.
# Usage: tools/e2e-figures.sh [minutes of the false-click run, default 10]
#        tools/e2e-figures.sh --backends   (only latency and CPU through each pointer backend,
#                                           printed; docs/performance.md is left as it is)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
build=${BUILD_DIR:-build}
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target e2e_figures e2e_tests
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
if [ "${1:-}" = --backends ]; then
  exec "$build/bin/e2e_figures" --backends
fi
TEVRONA_E2E_SCREENSHOT="$PWD/docs/tracking.png" "$build/bin/e2e_tests" \
  --gtest_filter='Scenario.LaunchCountdownStartsTrackingByItselfWithTheFollowerAtThePointer'
"$build/bin/e2e_figures" --out docs/performance.md --quiet-minutes "${1:-10}"
