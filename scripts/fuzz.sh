#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, runs their seeds (the reproducers among them)
# as tests, then fuzzes each target for the given number of seconds (60 by default).
# A finding ends the run non-zero, its input saved under the build folder's findings/.
set -euo pipefail

ZORVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ZORVANE_ROOT/scripts/packages.sh"

zorvane_install_packages "${ZORVANE_PACKAGES[@]}" "${ZORVANE_CLANG_PACKAGES[@]}"

seconds="${1:-60}"
build_dir="${ZORVANE_FUZZ_BUILD_DIR:-$ZORVANE_ROOT/build-fuzz}"

# A new tree gets the fuzz targets alone, without link-time optimisation (Release only)
# and with symbols for readable reports. An existing one, such as a clang tree that also
# holds a checked build, is used as it was configured, with ZORVANE_FUZZ on.
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ zorvane_configure "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZORVANE_FUZZ=ON -DZORVANE_BUILD_TESTS=OFF -DZORVANE_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build_dir" -j "$(nproc)" --target ZorvaneStateFuzzer ZorvanePresetFuzzer

(cd "$build_dir" && ctest -R '^Fuzz\.' --output-on-failure)

seeds="$ZORVANE_ROOT/tests/fuzz/seeds"
mkdir -p "$build_dir/findings"

# Each target works in an empty folder of its own, where it checks that nothing appears.
# Its longest input must reach past every limit: libFuzzer would otherwise keep to the
# length of the corpus it starts from.
run()
{
    local target="$1" corpus="$build_dir/corpus/$2" work="$build_dir/work/$2" max_len="$3"
    shift 3
    mkdir -p "$corpus" "$work"
    echo "Fuzzing $target for $seconds s, inputs up to $max_len bytes"
    (cd "$work" && "$build_dir/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -max_len="$max_len" -artifact_prefix="$build_dir/findings/$target-" "$corpus" "$@")
}

# A state crosses the node limit within 80 KB; a preset file crosses the size limit at
# 1 MiB, its name before it.
run ZorvaneStateFuzzer state $((128 * 1024)) "$seeds/state" "$ZORVANE_ROOT/tests/data/states"
run ZorvanePresetFuzzer preset $((1024 * 1024 + 1024)) "$seeds/preset"
