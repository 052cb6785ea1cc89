#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sanitizer runs of the test suite, each in its own build folder:
#   tools/sanitize.sh asan   AddressSanitizer + UndefinedBehaviorSanitizer (build-asan) over every
#                            test except the end-to-end ones and the test camera's (ctest -LE ...)
#   tools/sanitize.sh tsan   ThreadSanitizer (build-tsan) over the runs that have the frame loop,
#                            the face detector thread and the cursor mover going at once, and
#                            the start-up with its landmark-model loader
# --build-only builds and stops; --test-only runs what an earlier call built. Other arguments go
# to ctest. Any report fails the test it happens in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:?usage: tools/sanitize.sh asan|tsan [--build-only|--test-only] [ctest arguments]}
shift
build_step=1 test_step=1
case ${1:-} in
  --build-only) test_step=0; shift ;;
  --test-only) build_step=0; shift ;;
esac

case $mode in
  asan)
    build=$root/build-asan
    # The test programs of every component; the end-to-end ones drive the plain binary, and the
    # test camera is an LD_PRELOAD library that a sanitized process cannot load.
    targets=unit_tests
    select=(-LE 'e2e|testcam|uinput' -E '_NOT_BUILT$')
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
    # OpenCV probes gPhoto2 (still cameras on USB) at every camera open, and gPhoto2's port
    # drivers leak on each probe; no webcam goes through it.
    export OPENCV_VIDEOIO_PRIORITY_GPHOTO2=0
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
    ;;
  tsan)
    build=$root/build-tsan
    targets="tracking_tests app_tests"
    select=(-R '^(ThreeThreads|TrackingRun|LostCamera|NoMouseObserver|Startup)\.')
    # The main-window tests' suppressions (Qt, FFmpeg, GLib: uninstrumented; reasons in the
    # file); the tracking tests set their own.
    export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$root/tests/app/tsan.supp halt_on_error=1}
    ;;
  *)
    echo "unknown mode: $mode" >&2
    exit 2
    ;;
esac

if [ $build_step = 1 ]; then
  (cd "$root" && cmake --preset "$mode" >/dev/null)
  # shellcheck disable=SC2086
  ninja -C "$build" -j "$(nproc)" $targets
fi
[ $test_step = 1 ] || exit 0
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
# Tests that need a display use the one xvfb-run provides.
exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" \
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "${select[@]}" "$@"
