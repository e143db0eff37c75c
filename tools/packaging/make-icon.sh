#!/bin/bash
# Draws the application icon (packaging/linux/gravelin.png, 256 x 256) from the
# panel artwork: the dot mark in the top-left corner of resources/bgFull.svg, on
# a rounded tile in the panel's own colour. Run it again when the artwork changes.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
"$repo/tools/windows/install-packages.sh" librsvg2-bin

# The mark's dots are the circles of the artwork's accent colour (class cls-4).
dots=$(grep -o '<circle class="cls-4"[^>]*/>' "$repo/resources/bgFull.svg" | sed 's/class="cls-4"/fill="#d40067"/')
[[ -n "$dots" ]] || { echo "make-icon: no dot mark found in bgFull.svg" >&2; exit 1; }

svg=$(mktemp --suffix=.svg)
trap 'rm -f "$svg"' EXIT
cat > "$svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="16 0.5 44 44">
<rect x="16" y="0.5" width="44" height="44" rx="8" fill="#e8e9eb"/>
$dots
</svg>
SVG
rsvg-convert -w 256 -h 256 "$svg" -o "$repo/packaging/linux/gravelin.png"
