#!/usr/bin/env bash
# Builds the checked configuration (jassert and JUCE's leak detector on, AddressSanitizer
# and UBSan, every finding fatal) with Clang in build-checked/, and runs every test in it
# under a virtual X display. Extra arguments go to CMake. Exits non-zero when any test fails.
set -euo pipefail

ZORVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ZORVANE_ROOT/scripts/packages.sh"

zorvane_install_packages "${ZORVANE_PACKAGES[@]}" "${ZORVANE_CLANG_PACKAGES[@]}"

build_dir="${ZORVANE_CHECKED_BUILD_DIR:-$ZORVANE_ROOT/build-checked}"
zorvane_configure "$build_dir" \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ \
    -DZORVANE_CHECKED=ON \
    -DZORVANE_BUILD_BENCHMARKS=OFF \
    "$@"
cmake --build "$build_dir" -j "$(nproc)"

cd "$build_dir"
UBSAN_OPTIONS=print_stacktrace=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --output-on-failure -j "$(nproc)" --timeout 600
