#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang into build-fuzz and runs them.
#   tools/fuzz.sh build                      configure and build only
#   tools/fuzz.sh NAME [SECONDS]             run fuzz_NAME (riff, config, languages, autostart,
#                                            lbfmodel, cascade) on its corpus for SECONDS (default 600)
# New inputs go to build-fuzz/corpus/NAME, which starts from the seeds in tests/fuzz/corpus/NAME;
# a crash is written to build-fuzz/findings/NAME/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
(cd "$root" && cmake --preset fuzz >/dev/null)
ninja -C "$build" -j2 fuzz_riff fuzz_config fuzz_languages fuzz_autostart fuzz_lbfmodel fuzz_cascade
[ "${1:-build}" = build ] && exit 0

name=$1
seconds=${2:-600}
mkdir -p "$build/corpus/$name" "$build/findings/$name"
cp -n "$root/tests/fuzz/corpus/$name/"* "$build/corpus/$name/"
# The cascades OpenCV ships are the best seeds for the cascade reader.
[ "$name" = cascade ] && cp -n /usr/share/opencv4/haarcascades/haarcascade_{smile,frontalface_alt2}.xml "$build/corpus/$name/"
# Inputs of a few MB from the start (no slow growth of the length limit) reach what small
# ones cannot: deep nesting, long runs of data.
exec "$build/bin/fuzz_$name" -max_total_time="$seconds" -max_len=4194304 -len_control=0 -print_final_stats=1 \
  -artifact_prefix="$build/findings/$name/" "$build/corpus/$name"
