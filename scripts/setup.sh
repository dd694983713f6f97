#!/usr/bin/env bash
# Builds the plug-in (Release), installs the VST3 and LV2 for this user and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)"

ART=build/Hollowmarch_artefacts/Release
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Hollowmarch_v1-0.vst3" "$HOME/.lv2/Hollowmarch_v1-0.lv2"
cp -r "$ART/VST3/Hollowmarch_v1-0.vst3" "$HOME/.vst3/"
cp -r "$ART/LV2/Hollowmarch_v1-0.lv2" "$HOME/.lv2/"
mkdir -p "$HOME/.local/bin"
cp build/hollowmarch-render "$HOME/.local/bin/"

./scripts/main-job.sh
