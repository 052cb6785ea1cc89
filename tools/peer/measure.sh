#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tevrona and eViacam (Debian package eviacam) side by side: the same video through the test
# camera (tools/testcam) as /dev/video0 of each, both on one Xvfb at once, each with its
# default settings. Prints the picture size, the frames each process received per second, each
# process's CPU share of one core over the measuring window and its CPU time per received frame,
# without the test camera's own threads (they stand for the webcam, which costs a program
# nothing), and the load average. The window is at least 60 s. With --dwell, Tevrona clicks by
# dwelling (as after its toolbar's dwell button: both smile tests off) instead of its default,
# the geometric smile; eViacam keeps its defaults.
#   bash tools/peer/measure.sh [--dwell] [BUILD_DIR] [SECONDS]
# Needs: apt-get install eviacam xdotool; ninja -C BUILD_DIR tevrona testcam legacy-capture e2e_videos
set -euo pipefail
trigger="geometric smile"
if [[ ${1:-} == --dwell ]]; then
  trigger=dwell
  shift
fi
build=$(realpath "${1:-build}")
seconds=${2:-60}
(( seconds >= 60 )) || { echo "a window of at least 60 s" >&2; exit 2; }
video=$build/tests/e2e/videos/sweep.avi
for f in "$build/bin/tevrona" "$build/lib/libtestcam.so" "$build/lib/liblegacy-capture.so" "$video" /usr/bin/eviacam; do
  [[ -e $f ]] || { echo "missing $f" >&2; exit 1; }
done

scratch=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; sleep 1; rm -rf "$scratch"; }
trap cleanup EXIT
# What a program that ended early said.
showLogs() { tail -n 12 "$scratch"/*.log >&2; }

# An X server of our own on a free display.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -noreset >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 -u "$displayfd" number
export DISPLAY=:$number

# Tevrona from a copy of its program folder, with the shipped defaults as its settings.
mkdir -p "$scratch/tevrona" "$scratch/eviacam" "$scratch/runtime"
cp "$build"/bin/tevrona "$build"/bin/*.xml "$build"/bin/*.yaml "$build"/bin/*.wav "$scratch/tevrona/"
rm -f "$scratch/tevrona/config.xml"
cp "$scratch/tevrona/default.xml" "$scratch/tevrona/config.xml"
if [[ $trigger == dwell ]]; then
  sed -i -e 's|<detectDwellFlag>0<|<detectDwellFlag>1<|' -e 's|<detectSmileGeoFlag>1<|<detectSmileGeoFlag>0<|' \
    -e 's|<detectSmileAIFlag>1<|<detectSmileAIFlag>0<|' "$scratch/tevrona/config.xml"
  grep -q '<detectDwellFlag>1<' "$scratch/tevrona/config.xml" || { echo "dwell could not be set" >&2; exit 1; }
fi
(cd "$scratch/tevrona" && HOME=$scratch/tevrona XDG_CONFIG_HOME=$scratch/tevrona XDG_RUNTIME_DIR=$scratch/runtime \
  SDL_AUDIODRIVER=dummy TESTCAM_VIDEO0=$video TESTCAM_LOG=$scratch/tevrona.frames LD_PRELOAD=$build/lib/libtestcam.so \
  exec ./tevrona >"$scratch/tevrona.log" 2>&1) &
pids+=($!)
tevrona=$!

# eViacam with a fresh home: its defaults. Debian 12's eViacam 2.1.4 captures through
# OpenCV's C calls, which OpenCV 4.6 keeps only as failing stubs; liblegacy-capture answers
# them with OpenCV's V4L2 capture, the same one Tevrona uses.
(HOME=$scratch/eviacam XDG_RUNTIME_DIR=$scratch/runtime TESTCAM_VIDEO0=$video TESTCAM_LOG=$scratch/eviacam.frames \
  LD_PRELOAD="$build/lib/libtestcam.so $build/lib/liblegacy-capture.so" \
  exec eviacam >"$scratch/eviacam.log" 2>&1) &
pids+=($!)
eviacam=$!

# The first-run wizard is cancelled with Escape, as a user who keeps the defaults does (a
# window destroyed behind eViacam's back ends it with an X error later); Tevrona's launch
# countdown starts its tracking after 11 s.
for _ in $(seq 30); do
  if wizard=$(xdotool search --name "configuration wizard" 2>/dev/null | head -1) && [[ -n $wizard ]]; then
    sleep 1
    xdotool windowfocus --sync "$wizard" key Escape 2>/dev/null || true
    for _ in $(seq 10); do
      xdotool search --name "configuration wizard" >/dev/null 2>&1 || break
      sleep 1
    done
    if xdotool search --name "configuration wizard" >/dev/null 2>&1; then
      echo "eViacam's wizard did not close" >&2
      exit 1
    fi
    break
  fi
  sleep 1
done
sleep 20

# Clock ticks of a process without its test camera threads (which the video decoder's
# threads, started by them, are named after).
ticks() {
  local pid=$1 all=0 camera=0 t
  all=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  for t in /proc/"$pid"/task/*; do
    if [[ $(cat "$t/comm" 2>/dev/null) == testcam* ]]; then
      camera=$((camera + $(awk '{print $14 + $15}' "$t/stat" 2>/dev/null || echo 0)))
    fi
  done
  echo "$all $camera"
}
# Frames the test camera handed to a program (one log line each).
frames() { grep -c ' frame ' "$scratch/$1.frames" 2>/dev/null || echo 0; }
for p in "$tevrona" "$eviacam"; do kill -0 "$p" 2>/dev/null || { echo "a program ended before the window" >&2; showLogs; exit 1; }; done
read -r t0 c0 < <(ticks "$tevrona")
read -r e0 d0 < <(ticks "$eviacam")
f0=$(frames tevrona)
g0=$(frames eviacam)
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
sleep "$seconds"
read -r t1 c1 < <(ticks "$tevrona")
read -r e1 d1 < <(ticks "$eviacam")
f1=$(frames tevrona)
g1=$(frames eviacam)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
hz=$(getconf CLK_TCK)
share() { awk -v a="$1" -v b="$2" -v s="$seconds" -v hz="$hz" 'BEGIN { printf "%.1f", 100 * (a - b) / hz / s }'; }
tev=$(share $((t1 - t0)) $((c1 - c0)))
evi=$(share $((e1 - e0)) $((d1 - d0)))
rate() { awk -v n="$1" -v s="$seconds" 'BEGIN { printf "%.1f", n / s }'; }
perFrame() { awk -v a="$1" -v b="$2" -v n="$3" -v hz="$hz" 'BEGIN { printf "%.2f", (n > 0 ? 1000 * (a - b) / hz / n : 0) }'; }
# The video's picture size, from its AVI main header; the test camera offers only that size.
size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(4096); i=d.index(b"avih")+8; print("%dx%d" % struct.unpack_from("<II", d, i + 32))' "$video")
echo "window: $seconds s; load average before: $load_before, after: $load_after"
echo "both: $size pictures from the test camera, each program with its default settings; Tevrona clicks by $trigger"
echo "| program | frames received per s | CPU (% of one core) | CPU ms per received frame | test camera threads (% of one core, left out) |"
echo "|---|---|---|---|---|"
echo "| Tevrona | $(rate $((f1 - f0))) | $tev | $(perFrame $((t1 - t0)) $((c1 - c0)) $((f1 - f0))) | $(share $((c1 - c0)) 0) |"
echo "| eViacam 2.1.4 | $(rate $((g1 - g0))) | $evi | $(perFrame $((e1 - e0)) $((d1 - d0)) $((g1 - g0))) | $(share $((d1 - d0)) 0) |"
awk -v t="$tev" -v e="$evi" 'BEGIN { printf "ratio Tevrona / eViacam: %.2f of a core", t / e }'
awk -v t="$(perFrame $((t1 - t0)) $((c1 - c0)) $((f1 - f0)))" -v e="$(perFrame $((e1 - e0)) $((d1 - d0)) $((g1 - g0)))" \
  'BEGIN { printf ", %.2f per received frame\n", (e > 0 ? t / e : 0) }'
kill -0 "$tevrona" 2>/dev/null || echo "tevrona ended early: see its output" >&2
kill -0 "$eviacam" 2>/dev/null || echo "eviacam ended early" >&2
