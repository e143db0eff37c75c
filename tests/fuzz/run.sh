#!/bin/sh
# Builds the state fuzzer with clang, libFuzzer, ASan and UBSan in the shared
# fuzz build dir, then fuzzes restoring saved states for SECONDS seconds, starting
# from the golden blobs. Exits non-zero on any crash, leak or failed check.
set -eu
seconds=${1:?usage: tests/fuzz/run.sh SECONDS}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${GRAVELIN_FUZZ_BUILD_DIR:-$root/build-fuzz}

sh "$root/tools/ci/fuzz-build.sh" gravelin_state_fuzzer

corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
cp "$root"/tests/data/*.bin "$corpus"/

UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tools/ci/ubsan-juce.supp" \
"$build/tests/fuzz/gravelin_state_fuzzer" \
    -max_total_time="$seconds" \
    -max_len=4096 \
    -timeout=10 \
    -dict="$root/tests/fuzz/state.dict" \
    -artifact_prefix="$build/fuzz-crash-" \
    -print_final_stats=1 \
    "$corpus"
