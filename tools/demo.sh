#!/usr/bin/env bash
# Builds Release, installs the VST3, VST2 and LV2 plug-ins into ~/.vst3, ~/.vst and ~/.lv2,
# and renders the built-in demo bass line through the plug-in.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel "$(nproc)" --target Gravelin_VST3 Gravelin_VST Gravelin_LV2 Gravelin_Standalone gravelin-render
cmake --install build >/dev/null
echo "Installed: $HOME/.vst3/Gravelin.vst3, $HOME/.vst/Gravelin.so and $HOME/.lv2/Gravelin.lv2"

mkdir -p out
build/tools/render/gravelin-render --demo --set BOOST_ID=40 --set DRIVE_ID=60 out/gravelin-demo.wav
