#!/usr/bin/env bash
# Builds everything and runs the whole test suite RUNS times in a row (3 by
# default) while one ordinary-priority busy loop per core keeps every core
# busy, as a unit sharing its CPU would. Stops at the first failing run.
# Extra arguments go to CMake, as with test.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
runs="${RUNS:-3}"
"$root/scripts/build.sh" "$@"

loops=()
stop_loops() {
    [ ${#loops[@]} -eq 0 ] || kill "${loops[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap stop_loops EXIT
for _ in $(seq "$(nproc)"); do
    bash -c 'while :; do :; done' &
    loops+=($!)
done
echo "Busy loops running: ${#loops[@]} (one per core)"

cd "$build"
for run in $(seq "$runs"); do
    echo "=== Run $run of $runs under load ==="
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
done
echo "All $runs runs passed under load"
