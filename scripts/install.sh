#!/usr/bin/env bash
# Installs what the build needs, builds Zorvane in Release and installs Zorvane.vst3
# into ~/.vst3.
set -euo pipefail

ZORVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ZORVANE_ROOT/scripts/packages.sh"

zorvane_install_packages "${ZORVANE_PACKAGES[@]}"

build_dir="$ZORVANE_ROOT/build-release"
zorvane_configure "$build_dir" -DZORVANE_BUILD_TESTS=OFF -DZORVANE_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" --target Zorvane_VST3 -j "$(nproc)"

bundle="$build_dir/Zorvane_artefacts/Release/VST3/Zorvane.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Zorvane.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Zorvane.vst3"
