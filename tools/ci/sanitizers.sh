#!/bin/sh
# Sanitizer runs for CI, each in a build dir of its own with only the targets it needs:
#   build-asan: AddressSanitizer + UndefinedBehaviorSanitizer, the unit and stress suites
#               (the host and gui labels need the plug-in bundles, a second host build
#               of JUCE and a display, and are left to the ordinary build);
#   build-tsan: ThreadSanitizer, the thread stress scenario.
# Any sanitizer report fails the run.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${JOBS:-$(nproc)}

launcher=""
if command -v ccache > /dev/null; then
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi

configure() {
    # shellcheck disable=SC2086
    cmake -S "$root" -B "$1" -G Ninja $launcher \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g1 \
        -DGRAVELIN_SANITIZE="$2" \
        -DGRAVELIN_BUILD_BENCHMARKS=OFF > "$1/configure.log" 2>&1 || { cat "$1/configure.log"; exit 1; }
}

phase() {
    echo "== $1 ($(date -u +%H:%M:%S))"
}

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

asan="$root/build-asan"
mkdir -p "$asan"
phase "ASan+UBSan: configure and build"
configure "$asan" address
targets=$(ninja -C "$asan" -t targets all | sed -n 's/^\(gravelin_[a-z0-9_]*\(_tests\|_stress\)\): phony$/\1/p' \
    | grep -v -E '^gravelin_(host|vst3)_')
# shellcheck disable=SC2086
cmake --build "$asan" --parallel "$jobs" --target $targets
phase "ASan+UBSan: unit and stress suites"
ctest --test-dir "$asan" --label-regex '^(unit|stress)$' --output-on-failure --parallel "$jobs" --timeout 600

tsan="$root/build-tsan"
mkdir -p "$tsan"
phase "TSan: configure and build"
configure "$tsan" thread
cmake --build "$tsan" --parallel "$jobs" --target gravelin_thread_stress
phase "TSan: thread stress"
ctest --test-dir "$tsan" --label-regex '^stress$' --output-on-failure --timeout 600
phase "done"
