#!/bin/sh
# Builds the value-text fuzzer with clang, libFuzzer, ASan and UBSan (in the same build
# dir as the state fuzzer, so the shared code is built once), then fuzzes every
# parameter's text conversions for SECONDS seconds. Exits non-zero on any crash or
# failed check.
set -eu
seconds=${1:?usage: tools/ci/fuzz-texts.sh SECONDS}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${GRAVELIN_FUZZ_BUILD_DIR:-$root/build-fuzz}

sh "$root/tools/ci/fuzz-build.sh" gravelin_value_text_fuzzer

# Seeds: each parameter's own texts and a few a user might type.
corpus="$build/value-text-corpus"
mkdir -p "$corpus"
i=0
for text in 170 -3.5 12.3 "12.5 hz" off on 6db 12db 24db 48db abc nan 1e999; do
    p=0
    while [ $p -lt 11 ]; do
        printf "\\$(printf %03o $p)" > "$corpus/seed-$i-$p"
        printf %s "$text" | iconv -f UTF-8 -t UTF-16LE >> "$corpus/seed-$i-$p"
        p=$((p + 1))
    done
    i=$((i + 1))
done

UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tools/ci/ubsan-juce.supp" \
"$build/tests/reliability/gravelin_value_text_fuzzer" \
    -max_total_time="$seconds" \
    -max_len=260 \
    -timeout=10 \
    -artifact_prefix="$build/value-text-crash-" \
    -print_final_stats=1 \
    "$corpus"
