#!/bin/bash
# Writes the copyright notices and licences of the libraries compiled into the
# release binaries, taken from the Debian copyright files of what they were built from:
#
#   packaging/make-notices.sh [--debian HEAD] OUT COMPILER [LABEL=]FILE...
#
# FILE is a static archive (or a header) of a library: a path, or a name COMPILER
# finds (-print-file-name). It came from the Debian package that owns it (dpkg -S)
# or, for an archive tools/build-deps.sh made, from the Debian source package that
# CMake's install manifest leads to. Libraries with the same copyright file share
# one section. COMPILER's own runtime (libstdc++, libgcc), which the binaries link
# statically, is named with its licence exception. Without --debian, OUT is plain
# text; with it, a machine-readable Debian copyright file: HEAD, then a Files and a
# License paragraph per library. Fails on a FILE of unknown origin.
set -euo pipefail

head_file=
if [[ "${1:-}" == --debian ]]; then
    head_file=${2:?usage: make-notices.sh [--debian HEAD] OUT COMPILER [LABEL=]FILE...}
    shift 2
fi
out=${1:?usage: make-notices.sh [--debian HEAD] OUT COMPILER [LABEL=]FILE...}
compiler=${2:?usage: make-notices.sh [--debian HEAD] OUT COMPILER [LABEL=]FILE...}
shift 2

# FILE: prints its copyright file, its source package and where it came from, one a line.
origin() {
    local file=$1 owner package version manifest source
    if owner=$(dpkg -S "$file" 2> /dev/null); then
        package=${owner%%: *}
        version=$(dpkg-query -W -f '${source:Package}\n${Version}' "$package")
        printf '%s\n%s\n' "/usr/share/doc/${package%%:*}/copyright" "$(sed -n 1p <<< "$version")"
        echo "Debian package ${package%%:*} $(sed -n 2p <<< "$version")"
    elif manifest=$(grep -lxF "$file" "$(dirname "$file")"/../src/build-*/install_manifest.txt 2> /dev/null); then
        source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$(dirname "$manifest")/CMakeCache.txt")
        read -r package version < <(sed -n '1s/^\([^ ]*\) (\([^)]*\)).*/\1 \2/p' "$source/debian/changelog")
        printf '%s\n%s\n' "$source/debian/copyright" "$package"
        echo "built from the Debian source package $package $version"
    else
        echo "make-notices.sh: no Debian package or source holds $file" >&2
        return 1
    fi
}

declare -A title labels text source_of runtime
sections=()
add() { # IS_RUNTIME LABEL FILE
    local file info copyright source from key
    file=$3
    [[ "$file" == */* ]] || file=$("$compiler" -print-file-name="$file")
    file=$(realpath -e "$file")
    info=$(origin "$file")
    { read -r copyright; read -r source; read -r from; } <<< "$info"
    copyright=$(realpath -e "$copyright")
    key=$(sha256sum < "$copyright" | cut -c1-16)
    if [[ -z "${title[$key]:-}" ]]; then
        sections+=("$key")
        title[$key]=$(sed -n 's/^Upstream-Name: *//p' "$copyright" | sed -n 1p)
        [[ $1 == no ]] || title[$key]="GCC runtime libraries"
        [[ -n "${title[$key]}" ]] || title[$key]=$2
        text[$key]=$copyright
        source_of[$key]=$source
        runtime[$key]=$1
    fi
    labels[$key]+="  $2: $from"$'\n'
}

for library in libstdc++.a libgcc.a libgcc_eh.a; do
    add yes "$library" "$library"
done
for entry in "$@"; do
    label=${entry%%=*}
    [[ "$entry" == *=* ]] || label=$(basename "$entry")
    add no "$label" "${entry#*=}"
done

rule=$(printf '=%.0s' {1..78})
body() { # KEY: the section's licence text
    local key=$1
    if [[ ${runtime[$key]} == yes ]]; then
        grep -qi "GCC Runtime Library Exception" "${text[$key]}" ||
            { echo "make-notices.sh: ${text[$key]} states no runtime library exception" >&2; return 1; }
        echo "The GNU General Public License, version 3, with the GCC Runtime Library"
        echo "Exception, version 3.1: programs compiled with GCC may contain these libraries"
        echo "and be distributed on terms of their own, without this notice. The licence and"
        echo "the exception are in ${text[$key]} on Debian systems."
    else
        cat "${text[$key]}"
    fi
}

plain() {
    echo "Gravelin's binaries contain the libraries below, compiled in. Each one's copyright"
    echo "notice and licence follow as the Debian package it came from states them."
    for key in "${sections[@]}"; do
        printf '\n%s\n%s\n%s%s\n\n' "$rule" "${title[$key]}" "${labels[$key]}" "$rule"
        body "$key"
    done
}

# Debian's form: continuation lines one space in, blank lines as ".".
debian() {
    cat "$head_file"
    for key in "${sections[@]}"; do
        printf '\nFiles: embedded/%s/*\n' "${source_of[$key]}"
        echo "Copyright: as the licence text of ${title[$key]} below states"
        echo "License: ${source_of[$key]}"
        echo "Comment: ${title[$key]}, compiled into the binaries:"
        sed 's/^  / /' <<< "${labels[$key]%$'\n'}"
        printf '\nLicense: %s\n' "${source_of[$key]}"
        body "$key" | sed 's/^[[:space:]]*$/./; s/^/ /'
    done
}

mkdir -p "$(dirname "$out")"
if [[ -n "$head_file" ]]; then debian > "$out.tmp"; else plain > "$out.tmp"; fi
mv "$out.tmp" "$out"
