#!/usr/bin/env bash
# Sanitizer runs of the test suite, each in its own build folder:
#   tools/sanitize.sh asan   AddressSanitizer + UndefinedBehaviorSanitizer (build-asan) over every
#                            test except the end-to-end ones (ctest -LE e2e)
#   tools/sanitize.sh tsan   ThreadSanitizer (build-tsan) over the runs that have the frame loop,
#                            the face detector thread and the cursor mover going at once, and
#                            the start-up with its landmark-model loader
# Extra arguments go to ctest. Any report fails the test it happens in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:?usage: tools/sanitize.sh asan|tsan [ctest arguments]}
shift

case $mode in
  asan)
    build=$root/build-asan
    option=-DTEVRONA_SANITIZE=ON
    # The test programs of every component; the end-to-end ones drive the plain binary.
    targets="tracking_tests settings_tests options_tests actuation_tests sdl_audio_tests follower_widget_tests
             app_tests smile_tests smile_scenario_tests images_test facesim_tests lbfmodel_test"
    select=(-LE e2e -E '_NOT_BUILT$')
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
    # OpenCV probes gPhoto2 (still cameras on USB) at every camera open, and gPhoto2's port
    # drivers leak on each probe; no webcam goes through it.
    export OPENCV_VIDEOIO_PRIORITY_GPHOTO2=0
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
    ;;
  tsan)
    build=$root/build-tsan
    option=-DTEVRONA_TSAN=ON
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

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$option" >/dev/null
# shellcheck disable=SC2086
ninja -C "$build" -j2 $targets
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
# Tests that need a display use the one xvfb-run provides.
exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" \
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "${select[@]}" "$@"
