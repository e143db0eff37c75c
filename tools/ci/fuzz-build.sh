#!/bin/sh
# Configures and builds one fuzz target in the shared clang build dir (libFuzzer,
# ASan, UBSan), so the shared code is built once for every fuzzer.
# Usage: tools/ci/fuzz-build.sh TARGET; prints nothing on success.
set -eu
target=${1:?usage: tools/ci/fuzz-build.sh TARGET}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${GRAVELIN_FUZZ_BUILD_DIR:-$root/build-fuzz}

mkdir -p "$build"
launcher=""
if command -v ccache > /dev/null; then
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi
# shellcheck disable=SC2086
cmake -S "$root" -B "$build" -G Ninja $launcher \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -DGRAVELIN_SANITIZE=address \
    -DGRAVELIN_BUILD_BENCHMARKS=OFF > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target "$target"
