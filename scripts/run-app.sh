#!/usr/bin/env bash
# Builds the system and starts the operator-panel program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" -DCU_BUILD_TESTS=OFF "$@"
if [ -x "$build/src/kvd-cu" ]; then
    cd "$root"
    exec "$build/src/kvd-cu"
fi
echo "The system library is built; the program entry (kvd-cu) is not part of the system yet, so nothing is started."
