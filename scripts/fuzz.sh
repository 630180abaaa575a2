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

# A new tree gets the fuzz targets alone, optimised, as checked as the checked build
# (jassert fatal, leak detector, AddressSanitizer and UBSan), without link-time
# optimisation and with symbols for readable reports: unoptimised, the same inputs run
# ten times slower. An existing tree is used as it was configured, with ZORVANE_FUZZ on.
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ zorvane_configure "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZORVANE_CHECKED=ON -DZORVANE_FUZZ=ON -DZORVANE_BUILD_TESTS=OFF -DZORVANE_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build_dir" -j "$(nproc)" --target ZorvaneStateFuzzer ZorvanePresetFuzzer

(cd "$build_dir" && ctest -R '^Fuzz\.' --output-on-failure)

seeds="$ZORVANE_ROOT/tests/fuzz/seeds"
mkdir -p "$build_dir/findings"

# Each target works in an empty folder of its own, where it watches that nothing is
# written. libFuzzer keeps to the given longest input and truncates longer seeds to it.
# Prints how many inputs ran, as its final statistics count them.
run()
{
    local target="$1" corpus="$build_dir/corpus/$2" work="$build_dir/work/$2" log="$build_dir/work/$2-$4.log"
    local time="$3" max_len="$4" status=0 started=$SECONDS
    shift 4
    mkdir -p "$corpus" "$work"
    echo "Fuzzing $target for $time s, inputs up to $max_len bytes"
    (cd "$work" && "$build_dir/tests/fuzz/$target" -max_total_time="$time" -timeout=10 -print_final_stats=1 \
        -max_len="$max_len" -artifact_prefix="$build_dir/findings/$target-" "$corpus" "$@") >"$log" 2>&1 || status=$?

    # The whole log only when something was found: libFuzzer's progress lines run long.
    [ "$status" -eq 0 ] || cat "$log"
    local executed rate
    executed="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
    echo "Fuzzed $target, inputs up to $max_len bytes: ${executed:-no} executions in $((SECONDS - started)) s (${rate:-?}/s)"
    return "$status"
}

# Three quarters of the time go to inputs of a few KB, which run many times faster than
# long ones and hold the seeds at the attribute and depth limits whole. The rest
# reaches past every limit, from the corpus that the first part grew: a state crosses
# the node limit within 80 KB; a preset file crosses the size limit at 1 MiB, its name
# before it.
small=4096
small_seconds=$((seconds * 3 / 4 > 0 ? seconds * 3 / 4 : 1))
large_seconds=$((seconds - small_seconds > 0 ? seconds - small_seconds : 1))

run ZorvaneStateFuzzer state "$small_seconds" "$small" "$seeds/state" "$ZORVANE_ROOT/tests/data/states"
run ZorvaneStateFuzzer state "$large_seconds" $((128 * 1024)) "$seeds/state" "$ZORVANE_ROOT/tests/data/states"
run ZorvanePresetFuzzer preset "$small_seconds" "$small" "$seeds/preset"
run ZorvanePresetFuzzer preset "$large_seconds" $((1024 * 1024 + 1024)) "$seeds/preset"
