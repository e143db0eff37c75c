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

# The libraries each platform's binaries link statically; FST joins them with the VST2.
# shellcheck disable=SC2034  # read by the scripts that source this
linux_libraries=(libpng libjpeg-turbo zlib FreeType brotli FLAC Vorbis libogg libstdc++ libgcc JUCE "VST3 SDK")
# shellcheck disable=SC2034
windows_libraries=(libpng libjpeg-turbo zlib mingw-w64 libwinpthread libstdc++ libgcc JUCE "VST3 SDK")

# The lines that name the libraries: the notices' section headers, or the Debian
# copyright file's Comment fields.
library_headers() { # FILE
    awk 'NR == 1 { debian = /^Format:/ }
         debian && /^Comment: / { inside = 1; print; next }
         debian && !/^ / { inside = 0 }
         !debian && /^=+$/ && length($0) == 78 { inside = !inside; next }
         inside' "$1"
}

names_every_library() { # FILE NAME...: each NAME in one of FILE's library headers
    local file=$1 headers name ok=0
    shift
    headers=$(library_headers "$file")
    for name in "$@"; do
        grep -qiF -- "$name" <<< "$headers" || { echo "$file names no $name"; ok=1; }
    done
    return $ok
}
