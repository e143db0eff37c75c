#!/bin/sh
# Sanitizer runs for CI, each in the build dir of its CMake preset, building only the
# targets its run needs:
#   asan (build-asan): AddressSanitizer + UndefinedBehaviorSanitizer, the unit and
#        stress suites (the host and gui labels need the plug-in bundles, a second host
#        build of JUCE and a display; they run in the ordinary build);
#   tsan (build-tsan): ThreadSanitizer, the thread stress scenario.
# Any sanitizer report fails the run; both runs go ahead either way.
set -eu
cd "$(dirname "$0")/../.."
jobs=${JOBS:-$(nproc)}

launcher=""
if command -v ccache > /dev/null; then
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi

configure() {
    mkdir -p "build-$1"
    # shellcheck disable=SC2086
    cmake --preset "$1" $launcher > "build-$1/configure.log" 2>&1 || { cat "build-$1/configure.log"; exit 1; }
}

phase() {
    echo "== $1 ($(date -u +%H:%M:%S))"
}

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tools/ci/ubsan-juce.supp"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

phase "ASan+UBSan: configure and build"
configure asan
targets=$(ninja -C build-asan -t targets all | sed -n 's/^\(gravelin_[a-z0-9_]*\(_tests\|_stress\)\): phony$/\1/p' \
    | grep -v -E '^gravelin_(host|vst3|installed)_')
# shellcheck disable=SC2086
cmake --build build-asan --parallel "$jobs" --target $targets
phase "ASan+UBSan: unit and stress suites"
status=0
ctest --test-dir build-asan --label-regex '^(unit|stress)$' --output-on-failure --parallel "$jobs" --timeout 600 || status=1

phase "TSan: configure and build"
configure tsan
cmake --build build-tsan --parallel "$jobs" --target gravelin_thread_stress
phase "TSan: thread stress"
ctest --test-dir build-tsan --label-regex '^stress$' --output-on-failure --timeout 600 || status=1
phase "done"
exit $status
