# Sourced by the package checks: counts checks and reports them like the Windows tests.
# shellcheck shell=bash

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck disable=SC2034  # read by the scripts that source this
lv2_uri=$(sed -n 's/^set(GRAVELIN_LV2_URI "\(.*\)")$/\1/p' "$repo/cmake/Identity.cmake")
check_prefix=$(basename "$0" .sh)
passed=0
failed=0

check() { # NAME COMMAND...: runs one check and counts it
    local name=$1
    shift
    if "$@"; then
        echo "$check_prefix: PASS $name"
        passed=$((passed + 1))
    else
        echo "$check_prefix: FAIL $name"
        failed=$((failed + 1))
    fi
}

finish() {
    echo "$check_prefix: $passed passed, $failed failed"
    [[ $failed -eq 0 ]]
}
