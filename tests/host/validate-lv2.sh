#!/bin/sh
# Validates the LV2 bundle's Turtle against the LV2 schemas that Debian's
# lv2-dev installs (its lv2_validate, i.e. sord_validate with every schema).
# JUCE 7.0.5's generator writes six errors of its own into every bundle; they
# are listed below and tolerated, and any other error fails.
set -eu
bundle=$1

known='Object not in range <http://lv2plug.in/ns/lv2core#ExtensionData> | https://ostrel-audio.net/plugins/gravelin:UI | http://lv2plug.in/ns/lv2core#extensionData | http://lv2plug.in/ns/extensions/ui#noUserResize
Object not in range <http://lv2plug.in/ns/lv2core#Feature> | https://ostrel-audio.net/plugins/gravelin:UI | http://lv2plug.in/ns/lv2core#optionalFeature | http://lv2plug.in/ns/ext/options#interface
Property <https://ostrel-audio.net/plugins/gravelin:Program> has no label | https://ostrel-audio.net/plugins/gravelin:Program
Subject not in domain <http://usefulinc.com/ns/doap#Project> | https://ostrel-audio.net/plugins/gravelin | http://usefulinc.com/ns/doap#maintainer
Subject not in domain <http://usefulinc.com/ns/doap#Project> | https://ostrel-audio.net/plugins/gravelin | http://usefulinc.com/ns/doap#release
Use of undefined property | https://ostrel-audio.net/plugins/gravelin:Program'

report=$(lv2_validate "$bundle"/*.ttl 2>&1) || true
summary=$(printf '%s\n' "$report" | grep '^Found ') || { printf '%s\n' "$report"; exit 1; }

# One line per error: its message and the IRIs of the statement it is about.
found=$(printf '%s\n' "$report" | awk '
    /^error: / { if (entry != "") print entry; entry = substr ($0, 8); next }
    /^Found / { next }
    /:\/\// { gsub (/^[ \t]+/, ""); entry = entry " | " $0 }
    END { if (entry != "") print entry }' | LC_ALL=C sort)

known_file=$(mktemp)
trap 'rm -f "$known_file"' EXIT
printf '%s\n' "$known" | LC_ALL=C sort > "$known_file"
unexpected=$(printf '%s\n' "$found" | LC_ALL=C comm -23 - "$known_file")

if [ -n "$unexpected" ]; then
    printf '%s\n\nErrors beyond the generator'"'"'s known six:\n%s\n' "$report" "$unexpected"
    exit 1
fi
echo "$summary (all of them known in JUCE 7.0.5's generated Turtle)"
