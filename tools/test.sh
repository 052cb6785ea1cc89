#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a fresh Debian 12 machine, builds Tevrona and runs the whole test suite, each test once:
#   - the end-to-end scenarios (label e2e) and the test camera's own test on the plain build
#     (build/), which is also what the package is made from;
#   - every other test under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/),
#     which keeps all their assertions and adds the sanitizers' checks.
# The sanitizer build compiles at the lowest priority while the end-to-end scenarios play their
# videos in real time. Extra arguments go to both ctest runs.
# Both builds treat compiler warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
build=${BUILD_DIR:-build}
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target e2e

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
asan_log=$(mktemp)
nice -n 19 bash tools/sanitize.sh asan --build-only >"$asan_log" 2>&1 &
asan_build=$!

status=0
# The scenarios start their own Xvfb; the display here is for anything else that wants one.
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" \
  ctest --test-dir "$build" --output-on-failure -L 'e2e|testcam|uinput' "$@" || status=$?

if ! wait $asan_build; then
  cat "$asan_log"
  exit 1
fi
bash tools/sanitize.sh asan --test-only "$@" || status=$?
exit $status
