#!/usr/bin/env bash
# Installs what the build and the tests need, builds everything and runs every test
# with CTest under a virtual X display. Exits non-zero when any test fails.
set -euo pipefail

ZORVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ZORVANE_ROOT/scripts/packages.sh"

zorvane_install_packages "${ZORVANE_PACKAGES[@]}"

build_dir="${ZORVANE_BUILD_DIR:-$ZORVANE_ROOT/build}"
zorvane_configure "$build_dir"
cmake --build "$build_dir" -j "$(nproc)"

cd "$build_dir"
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --output-on-failure -j "$(nproc)" --timeout 600
