#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Rebuilds resources/lbfmodel.yaml from scratch with the recorded recipe, then
# prints its figures. Usage: tools/lbfmodel/rebuild.sh [build-dir]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${1:-$source_dir/build-lbf}

examples=/usr/share/doc/libdlib19.1/examples
if [ ! -d "$examples/faces" ]; then
  # dpkg may be set to skip /usr/share/doc: take the photos from the package itself.
  unpacked=$(mktemp -d)
  trap 'rm -rf "$unpacked"' EXIT
  (cd "$unpacked" && apt-get download libdlib19.1 >/dev/null && dpkg-deb -x libdlib19.1_*.deb root)
  examples=$unpacked/root/usr/share/doc/libdlib19.1/examples
fi

cmake -S "$source_dir" -B "$build_dir" -G Ninja >/dev/null
ninja -C "$build_dir" -j2 lbfmodel_build lbfmodel_evaluate
# The trainer picks the file format from the extension, so train to a .yaml aside.
"$build_dir/tools/lbfmodel/lbfmodel_build" "$build_dir/lbfmodel.yaml" "$examples"
cp "$build_dir/lbfmodel.yaml" "$source_dir/resources/lbfmodel.yaml"
"$build_dir/tools/lbfmodel/lbfmodel_evaluate" "$source_dir/resources/lbfmodel.yaml" "$examples"
