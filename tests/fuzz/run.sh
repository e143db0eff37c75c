#!/bin/sh
# Builds the state fuzzer with clang, libFuzzer, ASan and UBSan in a build dir
# of its own, then fuzzes restoring saved states for SECONDS seconds, starting
# from the golden blobs. Exits non-zero on any crash, leak or failed check.
set -eu
seconds=${1:?usage: tests/fuzz/run.sh SECONDS}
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
cmake --build "$build" --target gravelin_state_fuzzer

corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
cp "$root"/tests/data/*.bin "$corpus"/

"$build/tests/fuzz/gravelin_state_fuzzer" \
    -max_total_time="$seconds" \
    -max_len=4096 \
    -timeout=10 \
    -dict="$root/tests/fuzz/state.dict" \
    -artifact_prefix="$build/fuzz-crash-" \
    -print_final_stats=1 \
    "$corpus"
