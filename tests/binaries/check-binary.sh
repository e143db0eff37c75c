#!/bin/sh
# Reads a built binary as a loader on another machine sees it:
#
#   check-binary.sh KIND FILE
#
# KIND is vst3, lv2, vst2, standalone or program (Linux ELF files), or
# windows-vst3 or windows-vst2 (Windows DLLs, read with MinGW's objdump).
# Linux: it may need glibc's own libraries only (the Standalone also ALSA's),
# export its format's entry points only, and ask for no glibc symbol version
# above 2.35 (Ubuntu 22.04, Debian 12, Fedora 36). Windows: it exports its
# format's entry points only and imports only DLLs that every Windows has.
set -eu
kind=$1
file=$2
failed=0
fail() { printf 'FAIL: %s\n' "$1"; failed=1; }

glibc_libraries="libc.so.6 libm.so.6 libdl.so.2 libpthread.so.0 librt.so.1 ld-linux-x86-64.so.2"
newest_glibc=2.35
windows_dlls="kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll
comdlg32.dll comctl32.dll imm32.dll winmm.dll version.dll shlwapi.dll ws2_32.dll wininet.dll
msvcrt.dll dwmapi.dll dxgi.dll opengl32.dll crypt32.dll wsock32.dll"

needed=$glibc_libraries
case $kind in
    vst3) exports="GetPluginFactory ModuleEntry ModuleExit" ;;
    lv2) exports="lv2_descriptor lv2ui_descriptor" ;;
    # JUCE's wrapper also defines main, the name older Linux hosts look up.
    vst2) exports="VSTPluginMain main" ;;
    standalone) exports="" needed="$needed libasound.so.2" ;;
    program) exports="" ;;
    windows-vst3) exports="GetPluginFactory InitDll ExitDll" ;;
    windows-vst2) exports="VSTPluginMain" ;;
    *) echo "unknown kind: $kind" >&2; exit 2 ;;
esac

words() { printf '%s\n' $1 | awk NF | LC_ALL=C sort -u; }

# Prints the words of $1 that are not in $2, $3 naming what they are.
extra() {
    words "$1" > "$work/have"
    words "$2" > "$work/allowed"
    LC_ALL=C comm -23 "$work/have" "$work/allowed" | sed "s/^/$3 /"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check_exports() { # FOUND
    report=$( { extra "$1" "$exports" "exports"; extra "$exports" "$1" "misses the entry point"; } )
    [ -z "$report" ] || fail "$(basename "$file") $report"
    echo "exports: $(echo $1)"
}

check_elf() {
    found=$(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    report=$(extra "$found" "$needed" "needs")
    [ -z "$report" ] || fail "$(basename "$file") $report"
    echo "needs: $(echo $found)"

    # A program's table also holds the linker's section markers and glibc's
    # data that it copies in (stderr@GLIBC_2.2.5); neither is ours.
    found=$(nm -D --defined-only "$file" | awk '{ print $3 }' |
            grep -v -e '@GLIBC_' -e '^\(__bss_start\|_edata\|_end\|_init\|_fini\|_IO_stdin_used\)$' || true)
    check_exports "$found"

    versions=$(objdump -T "$file" | grep -o 'GLIBC_[0-9][0-9.]*' | sed 's/GLIBC_//' | sort -uV)
    highest=$(printf '%s\n' "$versions" | tail -n 1)
    above=$(printf '%s\n' $versions | awk -F. -v newest=$newest_glibc '
        BEGIN { split (newest, n) }
        $1 > n[1] || ($1 == n[1] && $2 > n[2])')
    [ -z "$above" ] || fail "$(basename "$file") needs glibc $(echo $above): $(objdump -T "$file" |
        grep -E "GLIBC_($(echo $above | tr ' ' '|'))[^.0-9]" | awk '{ print $NF }' | sort -u | tr '\n' ' ')"
    echo "glibc: up to $highest"
}

check_pe() {
    dump=$(x86_64-w64-mingw32-objdump -p "$file")
    # The export table's names, from its name pointer table.
    found=$(printf '%s\n' "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] //p')
    check_exports "$found"
    found=$(printf '%s\n' "$dump" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
    report=$(extra "$found" "$windows_dlls" "imports")
    [ -z "$report" ] || fail "$(basename "$file") $report"
    echo "imports: $(echo $found)"
}

case $kind in
    windows-*) check_pe ;;
    *) check_elf ;;
esac
exit $failed
