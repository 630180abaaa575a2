#!/usr/bin/env bash
# Configures the Windows build with Debian's MinGW-w64 cross compiler and JUCE package in
# build-windows/, and compiles the plug-in's own sources (every source of its shared-code
# target that lies in this repository, as CMake lists them) for Windows, so that a
# Linux-only target, header or call fails here and not on a Windows machine. Nothing is
# linked. Extra arguments go to CMake. Exits non-zero on any failure.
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

# CMake's file API reports the target's sources as the build compiles them, wherever in
# the tree they were added. It answers a query that is in place when CMake runs.
query_dir="$build_dir/.cmake/api/v1/query"
mkdir -p "$query_dir"
touch "$query_dir/codemodel-v2"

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

# The plug-in's own sources only: Debian's JUCE module sources, which the target compiles
# too, lack the codecs that JUCE's own bundle for Windows. The file API gives a source in
# this repository as a path relative to its root, and any other as an absolute one.
# Ninja makes the generated resource header before them.
reply_dir="$build_dir/.cmake/api/v1/reply"
shopt -s nullglob
indexes=("$reply_dir"/index-*.json)
shopt -u nullglob
if [ ${#indexes[@]} -eq 0 ]; then
    echo "CMake left no file API reply in $reply_dir" >&2
    exit 1
fi
# The newest index is the one this configure wrote.
codemodel="$reply_dir/$(jq -r '.reply["codemodel-v2"].jsonFile' "${indexes[-1]}")"
target_json="$(jq -r '.configurations[0].targets[] | select(.name == "Zorvane") | .jsonFile' "$codemodel")"
if [ -z "$target_json" ]; then
    echo "CMake reports no target Zorvane in $build_dir" >&2
    exit 1
fi
listed="$(jq -r '.sources[]
    | select(has("compileGroupIndex") and (.isGenerated | not) and (.path | startswith("/") | not))
    | .path' "$reply_dir/$target_json")"
sources=()
[ -z "$listed" ] || mapfile -t sources <<<"$listed"
if [ ${#sources[@]} -eq 0 ]; then
    echo "No sources of the plug-in found in $build_dir" >&2
    exit 1
fi

# Zorvane is made in the top-level CMakeLists.txt, so each object lies under its folder in
# the target's object folder; a source that CMake places elsewhere fails here rather than
# being skipped.
targets="$(ninja -C "$build_dir" -t targets all | sed 's/: [^:]*$//')"
objects=()
for source in "${sources[@]}"; do
    object="CMakeFiles/Zorvane.dir/$source.obj"
    if ! grep -qxF "$object" <<<"$targets"; then
        echo "No object target $object for the plug-in's source $source in $build_dir" >&2
        exit 1
    fi
    objects+=("$object")
done

echo "Compiling ${#objects[@]} sources for Windows"
ninja -C "$build_dir" -j "$(nproc)" "${objects[@]}"
