#!/usr/bin/env bash
# Runs a command with Clang's AddressSanitizer runtime (UBSan's handlers included)
# loaded first, so that a host that is not itself instrumented, such as a validator,
# can load the plug-in of the checked build. Leaks are left to JUCE's leak detector:
# the runtime would report every leak of every process the command starts.
#   scripts/with-sanitizers.sh <host> build-checked/Zorvane_artefacts/Debug/VST3/Zorvane.vst3
set -euo pipefail

runtime="$(clang -print-file-name="libclang_rt.asan-$(uname -m).so")"
if [ ! -f "$runtime" ]; then
    echo "No AddressSanitizer runtime of Clang found; run scripts/test-checked.sh first" >&2
    exit 1
fi

ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" LD_PRELOAD="$runtime${LD_PRELOAD:+:$LD_PRELOAD}" exec "$@"
