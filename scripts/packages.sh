# Sourced by install.sh, test.sh, fuzz.sh and check-windows.sh: installs the Debian
# packages that the build and the tests need, when any of them is missing.

ZORVANE_PACKAGES=(
    build-essential cmake pkg-config ccache
    juce-modules-source juce-tools
    libflac-dev libvorbis-dev libogg-dev
    libexpat1-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth
)

# The checked build (scripts/test-checked.sh) and the fuzz pass (scripts/fuzz.sh) are made
# with Clang, whose sanitizer and fuzzer runtimes come in a package of their own.
ZORVANE_CLANG_PACKAGES=(clang libclang-rt-14-dev)

# scripts/check-windows.sh compiles the plug-in for Windows with Debian's MinGW-w64
# cross compiler, and reads which sources to compile from CMake's JSON reply with jq;
# nothing else needs them.
ZORVANE_WINDOWS_CHECK_PACKAGES=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix ninja-build jq)

zorvane_install_packages()
{
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done

    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)

    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

zorvane_configure()
{
    local build_dir="$1"
    shift
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    cmake -S "$ZORVANE_ROOT" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@"
}
