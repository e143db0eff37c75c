#!/usr/bin/env bash
# Opens the Standalone in a virtual X display, takes a screenshot of its window and
# checks that it shows the panel: its grey ground, the plum knobs and bars, the black
# meter band and the blue arcs, each over a good share of the window.
#   window_test.sh STANDALONE SCREENSHOT.png
set -euo pipefail

app=$1
shot=$2

for tool in xvfb-run xwininfo import convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is missing (Debian packages xvfb, xauth, x11-utils, imagemagick)"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/inside.sh" <<'INSIDE'
set -euo pipefail
app=$1; shot=$2; work=$3
# A home of its own, so the Standalone's settings file is fresh and stays out of the user's.
HOME=$work "$app" >"$work/app.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true' EXIT
window_geometry()
{
    xwininfo -root -tree 2>/dev/null | awk '/"Gravelin": \("Gravelin"/ { print $(NF-1) }' | head -n 1
}
# The window may first map at a default size; wait for it to take the editor's.
geometry=""
for _ in $(seq 100); do
    geometry=$(window_geometry)
    [ -n "$geometry" ] && [ "${geometry%%x*}" -ge 420 ] && break
    sleep 0.1
done
[ -n "$geometry" ] || { echo "no Gravelin window appeared"; cat "$work/app.log"; exit 1; }
sleep 1.5 # the first frames, the fonts and the meter's timer
geometry=$(window_geometry)
import -window root -crop "$geometry" +repage "$shot"
echo "$geometry"
INSIDE

geometry=$(xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/inside.sh" "$app" "$shot" "$work" | tail -n 1)
echo "window $geometry, screenshot $shot"

share() # colour, fuzz: the fraction of the window's pixels near that colour
{
    convert "$shot" -alpha off -fuzz "$2" -fill white -opaque "$1" -fill black +opaque white \
        -colorspace gray -format '%[fx:mean]' info:
}

failed=0
check() # name, colour, fuzz, minimum share
{
    local value
    value=$(share "$2" "$3")
    if awk -v v="$value" -v m="$4" 'BEGIN { exit !(v >= m) }'; then
        echo "ok: $1 covers $value of the window (at least $4)"
    else
        echo "FAILED: $1 covers $value of the window, expected at least $4"
        failed=1
    fi
}

width=${geometry%%x*}
[ "$width" -ge 420 ] || { echo "FAILED: window only $width wide"; failed=1; }
check "grey ground" "#e8e9eb" "2%" 0.25
check "plum knobs and bars" "#3b032d" "3%" 0.05
check "black meter band" "#000000" "2%" 0.05
check "blue arcs and thumbs" "#3377c7" "3%" 0.01
check "light blue tracks" "#8cafd9" "3%" 0.015
exit $failed
