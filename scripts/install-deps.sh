#!/usr/bin/env bash
# Installs with apt-get whatever the build, the tests and the benchmarks need and is missing.
set -euo pipefail

packages=(cmake ninja-build g++ ccache pkg-config
          qtbase5-dev qtbase5-dev-tools libqt5serialport5-dev
          libbenchmark-dev poppler-utils fonts-dejavu-core faketime)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Another apt (a fresh machine's daily updates) may hold the package lock:
# wait for it rather than fail.
lock_wait=(-o "DPkg::Lock::Timeout=${APT_LOCK_TIMEOUT:-1800}")
echo "Installing: ${missing[*]}"
$sudo apt-get "${lock_wait[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
