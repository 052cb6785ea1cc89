#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a build file, a CI step or a test names an absolute path in a place where scratch
# files live (/tmp, home folders, /var, mounts ...). Tests read only the repository, the build
# tree, the system (/usr, /proc, /dev) and their own temporary folder ($TMPDIR); a path outside
# those exists only on the machine that wrote it. The X server's own sockets and locks under
# /tmp are system places. A line that holds such a string as data, not as a file to open,
# carries the marker "not a file path".
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
scratch='(^|[^A-Za-z0-9_.}$-])/(tmp|home|root|work|var|mnt|media|srv|run)(/|"|$)'
found=$(git ls-files -- 'CMakeLists.txt' '*/CMakeLists.txt' '*.cmake' '.ci/*' 'tools/*.sh' 'tests/*' 'bench/*' \
          ':!tests/fuzz/corpus/*' ':!tests/check-paths.sh' |
        xargs grep -n -I -E "$scratch" /dev/null |
        grep -v -E '/tmp/\.X(11-unix|[0-9$])' | grep -v 'not a file path' || true)
if [ -n "$found" ]; then
  echo "absolute paths outside the repository, the build tree, the system and \$TMPDIR:"
  echo "$found"
  exit 1
fi
echo "no scratch locations named"
