# Sourced by the check scripts: runs named checks, counts them and reports the tally.
# shellcheck shell=bash
# Each line starts with check_prefix: the sourcing script's name unless it set one.
check_prefix=${check_prefix:-$(basename "$0" .sh)}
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

finish() { # the tally; fails when any check did
    echo "$check_prefix: $passed passed, $failed failed"
    [[ $failed -eq 0 ]]
}
