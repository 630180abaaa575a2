#!/usr/bin/env bash
# Configures the Windows build with Debian's MinGW-w64 cross compiler and JUCE package in
# build-windows/, and compiles the plug-in's own sources (processor/, dsp/, editor/) for
# Windows, so that a Linux-only target, header or call fails here and not on a Windows
# machine. Nothing is linked. Extra arguments go to CMake. Exits non-zero on any failure.
set -euo pipefail

ZORVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ZORVANE_ROOT/scripts/packages.sh"

zorvane_install_packages "${ZORVANE_PACKAGES[@]}" "${ZORVANE_WINDOWS_CHECK_PACKAGES[@]}"

build_dir="${ZORVANE_WINDOWS_BUILD_DIR:-$ZORVANE_ROOT/build-windows}"

# Debian has no expat built for Windows. Compiling needs its headers only and nothing is
# linked, so the configure gets a stand-in: the system's expat headers alone in a folder
# of their own (all of /usr/include would mix Linux's C library into the Windows code)
# and a library path that is never used.
expat_dir="$build_dir/expat-stand-in"
mkdir -p "$expat_dir/include"
cp /usr/include/expat.h /usr/include/expat_external.h "$expat_dir/include/"

# juceaide from the same package runs on this machine; the cross find looks for packages
# in the Windows sysroot only, so JUCE's is named.
zorvane_configure "$build_dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ZORVANE_ROOT/scripts/mingw-w64.cmake" \
    -DJUCE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake/JUCE-7.0.5" \
    -DEXPAT_INCLUDE_DIR="$expat_dir/include" \
    -DEXPAT_LIBRARY="$expat_dir/libexpat.a" \
    -DZORVANE_BUILD_TESTS=OFF \
    -DZORVANE_BUILD_BENCHMARKS=OFF \
    "$@"

# The plug-in's own objects only: Debian's JUCE module sources lack the codecs that
# JUCE's own bundle for Windows. Ninja makes the generated resource header before them.
mapfile -t objects < <(ninja -C "$build_dir" -t targets all |
    sed -n 's#^\(CMakeFiles/Zorvane\.dir/\(processor\|dsp\|editor\)/[^:]*\.obj\):.*#\1#p')
if [ ${#objects[@]} -eq 0 ]; then
    echo "No sources of the plug-in found in $build_dir" >&2
    exit 1
fi

echo "Compiling ${#objects[@]} sources for Windows"
ninja -C "$build_dir" -j "$(nproc)" "${objects[@]}"
