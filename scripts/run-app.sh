#!/usr/bin/env bash
# Builds the system and starts the operator-panel program in build/run/ on the
# loopback interface. Arguments before "--" go to CMake; arguments after it
# replace the program's default "--spec-net-interface lo".
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"

cmake_args=()
app_args=(--spec-net-interface lo)
after_separator=0
for argument in "$@"; do
    if [ "$after_separator" = 0 ] && [ "$argument" = "--" ]; then
        after_separator=1
        app_args=()
    elif [ "$after_separator" = 1 ]; then
        app_args+=("$argument")
    else
        cmake_args+=("$argument")
    fi
done

"$root/scripts/build.sh" -DCU_BUILD_TESTS=OFF "${cmake_args[@]}"
if [ ! -x "$build/src/kvd-cu" ]; then
    echo "The program kvd-cu was not built; see the build output above." >&2
    exit 1
fi

if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
    echo "No display found: kvd-cu runs offscreen (nothing is shown; stop it with Ctrl+C)."
fi

# Settings files and logs are written relative to the working directory.
mkdir -p "$build/run"
cd "$build/run"
exec "$build/src/kvd-cu" "${app_args[@]}"
