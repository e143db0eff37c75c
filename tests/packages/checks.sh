# Sourced by the package checks: the check tally, and what the checks share.
# shellcheck shell=bash

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck disable=SC2034  # read by the scripts that source this
lv2_uri=$(sed -n 's/^set(GRAVELIN_LV2_URI "\(.*\)")$/\1/p' "$repo/cmake/Identity.cmake")
# shellcheck source=tools/ci/checks.sh
. "$repo/tools/ci/checks.sh"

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
