#!/bin/bash
# Builds static, position-independent libpng and libjpeg into a build-local prefix,
# from Debian's own source packages, fetched through a private apt configuration
# (the machine's /etc/apt is left alone):
#
#   tools/build-deps.sh [--windows] PREFIX
#
# Linux: Debian's libpng16.a and libjpeg.a are not position-independent (their
# error handlers reach stderr PC-relative), so a plug-in cannot link them.
# --windows: for MinGW-w64; Debian's JUCE drops its bundled PNG/JPEG code and
# Debian ships no MinGW builds of either.
#
# Leaves PREFIX/{include,lib}; does nothing when PREFIX/.done exists.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
toolchain=()
if [[ "${1:-}" == --windows ]]; then
    toolchain=(-DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchains/x86_64-w64-mingw32.cmake")
    shift
fi
prefix=$(realpath -m "${1:?usage: build-deps.sh [--windows] PREFIX}")

[[ -f "$prefix/.done" ]] && exit 0

work="$prefix/src"
apt_root="$prefix/apt"
rm -rf "$work" "$apt_root"
mkdir -p "$work" "$apt_root/sources.list.d" "$apt_root/lists/partial" "$apt_root/cache/archives/partial"

# Source entries for the same archives the machine uses for binaries.
for f in /etc/apt/sources.list.d/*.sources; do
    [[ -e "$f" ]] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt_root/sources.list.d/$(basename "$f")"
done
if [[ -f /etc/apt/sources.list ]]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > "$apt_root/sources.list.d/main.list"
fi

private_apt=(-o Dir::Etc::SourceList=/dev/null
             -o "Dir::Etc::SourceParts=$apt_root/sources.list.d"
             -o "Dir::State::Lists=$apt_root/lists"
             -o "Dir::Cache=$apt_root/cache"
             -o APT::Sandbox::User=root)
apt-get "${private_apt[@]}" -qq update
# The newest source first; if a mirror lacks it, the release's own version.
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
for pkg in libpng1.6 libjpeg-turbo; do
    (cd "$work" && { apt-get "${private_apt[@]}" -qq source "$pkg" > /dev/null 2>&1 ||
                     apt-get "${private_apt[@]}" -qq source "$pkg/$codename" > /dev/null; })
done

cmake_args=(-G Ninja "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)

png_src=$(find "$work" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
cmake -S "$png_src" -B "$work/build-png" "${cmake_args[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF > /dev/null
cmake --build "$work/build-png" --target install > /dev/null

jpeg_src=$(find "$work" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
cmake -S "$jpeg_src" -B "$work/build-jpeg" "${cmake_args[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF > /dev/null
cmake --build "$work/build-jpeg" --target install > /dev/null
# JUCE's loader defines JPEG_INTERNALS, which makes jpeglib.h include jpegint.h.
cp "$jpeg_src/jpegint.h" "$prefix/include/"

touch "$prefix/.done"
