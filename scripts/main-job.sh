#!/usr/bin/env bash
# The main job: a demo render through the default preset with the offline renderer, and a
# report of what was built and installed.
set -euo pipefail
cd "$(dirname "$0")/.."

RENDER=build/hollowmarch-render
mkdir -p demo
"$RENDER" --make-demo-input demo/demo-input.wav
"$RENDER" demo/demo-input.wav demo/demo-default-preset.wav

ART=build/Hollowmarch_artefacts/Release
echo "Hollowmarch built and installed:"
echo "  VST3:        $HOME/.vst3/Hollowmarch_v1-0.vst3"
echo "  LV2:         $HOME/.lv2/Hollowmarch_v1-0.lv2"
echo "  Standalone:  $(pwd)/$ART/Standalone/Hollowmarch_v1-0"
echo "  Renderer:    $HOME/.local/bin/hollowmarch-render"
echo "Demo render through the default preset:"
echo "  input:       $(pwd)/demo/demo-input.wav"
echo "  output:      $(pwd)/demo/demo-default-preset.wav"
